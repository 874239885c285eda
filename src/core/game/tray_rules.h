// The game's tray: hiding and restoring, the sound while hidden, the restore key, and where
// the game window goes when the player hides it and where balloons go, on desktops with
// or without a notification area. Asked again at every hide and every balloon: a tray host can
// come or go while the game runs.
#pragma once

#include <string>
#include <string_view>

namespace lv::game {

// Hiding to the tray only acts on a visible window (and only then shows the balloon).
bool ShouldHideToTray(bool window_visible);

// Bringing the window back from the tray: show it if hidden; a minimized window comes back in
// the system's maximized state, not in its earlier size.
struct TrayRestore {
  bool show = false;
  bool set_maximized_state = false;
  friend bool operator==(const TrayRestore&, const TrayRestore&) = default;
};
TrayRestore DecideRestoreFromTray(bool window_visible, bool window_minimized);

// The game page's sound as the player chose it in the tray's menu; both kept across runs.
struct GameSoundChoice {
  bool muted = false;
  // Hiding into the tray silences the game until it comes back: a quick way to quiet it.
  bool mute_while_hidden = true;
  friend bool operator==(const GameSoundChoice&, const GameSoundChoice&) = default;
};
// Whether the page is silent now; hiding never changes the player's own choice.
bool GamePageMuted(const GameSoundChoice& choice, bool window_hidden);

// The texts of the hide-to-tray balloon.
inline constexpr std::u16string_view kHiddenBalloonTitle = u"游戏已经最小化";
inline constexpr std::u16string_view kHiddenBalloonText = u"恢复请双击右下角游戏图标。";

// While a game was started and none of the program's windows is shown, the program keeps F9
// for itself (the window system gives keys only to shown windows), so that F9 can still bring
// the game back from the tray.
bool KeepRestoreKey(bool game_loaded, bool any_window_shown);

enum class HideWay {
  kHideToTray,  // hidden; the tray icon (double click) or F9 brings it back
  kMinimize,    // no tray to come back from: minimized, so the taskbar brings it back
};

enum class BalloonWay {
  kTray,          // the tray icon's balloon
  kNotification,  // a desktop notification (no tray to carry the balloon)
  kNone,          // neither: the words are dropped
};

struct DesktopOffer {
  bool tray_available = false;
  bool notification_service = false;
};

struct HideDecision {
  HideWay way = HideWay::kHideToTray;
  BalloonWay balloon = BalloonWay::kTray;
  friend bool operator==(const HideDecision&, const HideDecision&) = default;
};

// The hide request on a visible window.
HideDecision DecideHide(const DesktopOffer& desktop);

// A balloon asked for by the control protocol.
BalloonWay DecideBalloonWay(const DesktopOffer& desktop);

// Where the game's tray icon is in its life: shown from the start of a game until the player
// goes back to the launcher (or the game ends). Balloons belong to that icon.
enum class GameIcon { kShown, kHidden };

// The same two decisions with the icon's state: while the player is back at the launcher the
// icon is hidden and no balloon goes out, neither from the tray nor as a desktop notification
// (which would otherwise stand in for a tray that is missing), so a page left running in the
// hidden game window cannot talk to the player over the launcher. The hide itself still
// happens.
HideDecision DecideHide(const DesktopOffer& desktop, GameIcon icon);
BalloonWay DecideBalloonWay(const DesktopOffer& desktop, GameIcon icon);

// Which kind of notification area hosts the game's icon: the embedded tray of the X display, a
// StatusNotifier host on the session bus (Plasma, the SteamOS desktop, GNOME with its
// AppIndicator extension), or the notification area of the Windows taskbar.
enum class TrayHost { kEmbedded, kStatusNotifier, kNotificationArea };

// What the player did to the icon, as the host reports it.
enum class TrayClick { kSingle, kDouble, kMiddle, kContextMenu };

// Whether that brings the game back: each host's own way to say "open". A StatusNotifier host
// sends a plain click and never a double click; on the embedded tray a single click is no
// request, so a double click is (its first click arrives as a single click as well); the same
// holds in the taskbar's notification area, whose right button opens the icon's menu.
bool ClickRestoresGame(TrayHost host, TrayClick click);

// The hide balloon's text: the tray version tells to double-click the tray icon, which a
// minimized window has not got.
inline constexpr std::u16string_view kMinimizedBalloonText = u"恢复请点击任务栏上的游戏窗口。";
std::u16string_view HiddenBalloonText(HideWay way);

// A notification body from balloon text (already plain): servers that read markup in bodies get
// &, < and > escaped so the text shows as written.
std::u16string NotificationBody(std::u16string_view text, bool server_reads_markup);

}  // namespace lv::game
