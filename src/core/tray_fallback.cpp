/*
 * Maps what the desktop offers, and whether the game's icon is shown, to a way of hiding and a way
 * of showing balloons. Nothing is remembered between calls, so the answer is as current as the
 * offer passed in.
 */
#include "core/tray_fallback.h"

#include "core/game_page_rules.h"

namespace lv::game {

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
  // The icon affects the balloon alone: without a tray but with notifications, a hidden icon still
  // gives kMinimize, now paired with kNone.
  return {DecideHide(desktop).way, DecideBalloonWay(desktop, icon)};
}

std::u16string_view HiddenBalloonText(HideWay way) {
  return way == HideWay::kHideToTray ? kHiddenBalloonText : kMinimizedBalloonText;
}

std::u16string NotificationBody(std::u16string_view text, bool server_reads_markup) {
  if (!server_reads_markup) return std::u16string(text);
  std::u16string body;
  body.reserve(text.size());
  // One pass over the input, so the ampersands of inserted entities are not escaped again.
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
    case TrayHost::kEmbedded: return click == TrayClick::kDouble;
  }
  return false;
}

}  // namespace lv::game
