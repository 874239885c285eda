/*
 * Stateless decisions on hiding, restoring, muting and balloons, each made from the flags passed
 * in. The forms without an icon look only at what the desktop offers; the forms taking a GameIcon
 * build on them and can only withdraw the balloon, leaving the way of hiding unchanged.
 */
#include "core/game/tray_rules.h"

namespace lv::game {

bool ShouldHideToTray(bool window_visible) { return window_visible; }

// The two answers are independent: a window that is hidden and minimized gets both.
TrayRestore DecideRestoreFromTray(bool window_visible, bool window_minimized) {
  return {!window_visible, window_minimized};
}

bool GamePageMuted(const GameSoundChoice& choice, bool window_hidden) {
  return choice.muted || (choice.mute_while_hidden && window_hidden);
}

bool KeepRestoreKey(bool game_loaded, bool any_window_shown) {
  return game_loaded && !any_window_shown;
}

// The tray wins when both are offered, so a balloon goes out one way only.
BalloonWay DecideBalloonWay(const DesktopOffer& desktop) {
  if (desktop.tray_available) return BalloonWay::kTray;
  if (desktop.notification_service) return BalloonWay::kNotification;
  return BalloonWay::kNone;
}

HideDecision DecideHide(const DesktopOffer& desktop) {
  return {desktop.tray_available ? HideWay::kHideToTray : HideWay::kMinimize,
          DecideBalloonWay(desktop)};
}

BalloonWay DecideBalloonWay(const DesktopOffer& desktop, GameIcon icon) {
  return icon == GameIcon::kShown ? DecideBalloonWay(desktop) : BalloonWay::kNone;
}

HideDecision DecideHide(const DesktopOffer& desktop, GameIcon icon) {
  return {DecideHide(desktop).way, DecideBalloonWay(desktop, icon)};
}

std::u16string_view HiddenBalloonText(HideWay way) {
  return way == HideWay::kHideToTray ? kHiddenBalloonText : kMinimizedBalloonText;
}

// Each source character is examined once, so the & of an inserted entity is not escaped again: a<b
// becomes a&lt;b. The reserved size is only a starting point, as escaping lengthens the text.
std::u16string NotificationBody(std::u16string_view text, bool server_reads_markup) {
  if (!server_reads_markup) return std::u16string(text);
  std::u16string body;
  body.reserve(text.size());
  for (const char16_t c : text) {
    switch (c) {
      case u'&': body += u"&amp;"; break;
      case u'<': body += u"&lt;"; break;
      case u'>': body += u"&gt;"; break;
      default: body += c;
    }
  }
  return body;
}

bool ClickRestoresGame(TrayHost host, TrayClick click) {
  switch (host) {
    case TrayHost::kStatusNotifier: return click == TrayClick::kSingle;
    case TrayHost::kEmbedded:
    case TrayHost::kNotificationArea: return click == TrayClick::kDouble;
  }
  return false;
}

}  // namespace lv::game
