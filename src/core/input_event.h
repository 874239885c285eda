// One input event as the application-wide filters of the two large windows see it: a small
// record that each shell fills from its toolkit's or system's events.
#pragma once

namespace lv {

enum class InputKind {
  kOther,
  kKeyDown,
  kKeyUp,
  // A right-button press or double click, or a context-menu request.
  kRightButton,
  // A window-manager request to minimize, maximize, restore, move or close a window.
  kWindowCommand,
};

enum class Key { kOther, kN, kF5, kF9, kF11, kReturn, kEscape, kBack, kLeft, kRight };

struct InputEvent {
  InputKind kind = InputKind::kOther;
  Key key = Key::kOther;
  // The key was already down (a repeat of a held key).
  bool auto_repeat = false;
  // The key is going up (set for key releases only).
  bool released = false;
  bool ctrl_down = false;
  // The event is meant for a widget inside the window's own browser.
  bool target_in_browser = false;
};

}  // namespace lv
