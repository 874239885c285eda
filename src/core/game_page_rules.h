// Decisions of the game window around its page and its tray icon.
#pragma once

#include <string_view>

namespace lv::game {

// A game address asks for the maximized window when it holds "windowsize=max" anywhere
// (letter case matters).
bool AddressRequestsMaximized(std::u16string_view address);

// The reload key leaves the blank page, and any address that merely mentions it, alone.
bool ShouldRefreshOnKey(std::u16string_view location);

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

}  // namespace lv::game
