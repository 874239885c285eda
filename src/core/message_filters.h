// The application-wide input filters of the two large windows, decided on a small message
// record that the window layer fills from the toolkit's events.
#pragma once

#include <string_view>

namespace lv::filters {

enum class MessageKind {
  kOther,
  kKeyDown,
  kKeyUp,
  // A right-button press or double click, or a context-menu request.
  kRightButton,
  // A window-manager request to minimize, maximize, restore, move or close a window.
  kSystemCommand,
};

enum class Key { kOther, kN, kF5, kF9, kF11, kReturn, kEscape, kBack, kLeft, kRight };

struct Message {
  MessageKind kind = MessageKind::kOther;
  Key key = Key::kOther;
  // The key was already down (a repeat of a held key).
  bool auto_repeat = false;
  // The key is going up (set for key releases only).
  bool released = false;
  bool ctrl_down = false;
  // The message is meant for a widget inside the window's own browser.
  bool target_in_browser = false;
};

// The launcher's filter: true when the message must go no further. Ctrl+N key-downs are
// swallowed wherever the focus is (held keys too), right-button messages only over the
// launcher's browser.
bool LauncherFilterHandles(const Message& message);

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
  // The message is meant for the game window, which shows and has the keyboard. The filter
  // stays installed while the launcher shows again, and the launcher's keys are not the game's.
  bool window_active = false;
  // A modal box (the exit question) has the keyboard: its keys are its own.
  bool modal_open = false;
};

struct GameFilterDecision {
  // The message goes no further (the page does not see it).
  bool handled = false;
  GameAction action = GameAction::kNone;
  // Write kSystemCommandDebugLine.
  bool write_debug_line = false;
  friend bool operator==(const GameFilterDecision&, const GameFilterDecision&) = default;
};

inline constexpr std::u16string_view kSystemCommandDebugLine = u"调试";

// The game window's filter. Keys reach the page by the normal delivery, so only the window's
// own function keys are taken: F5 reloads, F9 hides to or restores from the tray once a game
// was started, F11 enters or leaves full screen. Enter always goes on to the page, and so does
// Escape unless the window covers the screen (then it leaves full screen, as in a browser);
// right clicks go on too (a game may use the right button). F5, F11 and Escape act only while
// the game window is active; F9 also while it is hidden (that is what it is for). No key acts
// while a modal box is open.
GameFilterDecision DecideGameMessage(const Message& message, const GameFilterState& state);

// While a game was started and none of the program's windows is shown, the program keeps F9
// for itself (the window system gives keys only to shown windows), so that F9 can still bring
// the game back from the tray.
bool KeepRestoreKey(bool game_loaded, bool any_window_shown);

}  // namespace lv::filters
