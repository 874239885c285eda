// The game window's application-wide input filter.
#pragma once

#include <string_view>

#include "core/input_event.h"

namespace lv::game {

enum class GameAction {
  kNone,
  kRefreshGame,
  kHideToTray,
  kRestoreFromTray,
  kFullScreenKey,     // F11: into full screen or out of it
  kFullScreenEscape,  // Esc while the window covers the screen: out of full screen
};

struct GameFilterState {
  bool game_loaded = false;
  bool game_window_visible = false;
  // The window covers the screen (the page's full screen or F11's).
  bool full_screen = false;
  // The event is meant for the game window, which shows and has the keyboard. The filter
  // stays installed while the launcher shows again, and the launcher's keys are not the game's.
  bool window_active = false;
  // A modal box (the exit question) has the keyboard: its keys are its own.
  bool modal_open = false;
};

struct GameFilterDecision {
  // The event goes no further (the page does not see it).
  bool handled = false;
  GameAction action = GameAction::kNone;
  // Write kWindowCommandDebugLine.
  bool write_debug_line = false;
  friend bool operator==(const GameFilterDecision&, const GameFilterDecision&) = default;
};

inline constexpr std::u16string_view kWindowCommandDebugLine = u"调试";

// The game window's filter. Keys reach the page by the normal delivery, so only the window's
// own function keys are taken: F5 reloads, F9 hides to or restores from the tray once a game
// was started, F11 enters or leaves full screen. Enter always goes on to the page, and so does
// Escape unless the window covers the screen (then it leaves full screen, as in a browser);
// right clicks go on too (a game may use the right button). F5, F11 and Escape act only while
// the game window is active; F9 also while it is hidden (that is what it is for). No key acts
// while a modal box is open.
GameFilterDecision DecideGameInput(const InputEvent& event, const GameFilterState& state);

}  // namespace lv::game
