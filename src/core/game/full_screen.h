// The game window's full screen: a game's own full-screen button (the page asks the engine), or
// F11 from the player. Full screen covers the whole screen without the title bar; leaving gives
// back the window's place, size and state as they were before.
#pragma once

namespace lv::game {

enum class FullScreen {
  kOff,
  kByPage,  // the page's request: it ends through the page (its own exit, Esc or F11)
  kByKey,   // F11: the whole page without the title bar; F11 or Esc ends it
};

enum class FullScreenEvent {
  kPageEnters,  // the page asks to enter (an element of it fills the view)
  kPageLeaves,  // the page has left (its own exit, or the engine's answer to kAskPageToLeave)
  kToggleKey,   // F11
  kEscapeKey,   // Esc
};

enum class FullScreenStep {
  kNone,
  kEnter,           // remember the window's place, size and state, then cover the screen
  kLeave,           // give back what was remembered
  kAskPageToLeave,  // the engine ends the page's full screen and then reports kPageLeaves
};

struct FullScreenDecision {
  FullScreen next = FullScreen::kOff;
  FullScreenStep step = FullScreenStep::kNone;
  // The key goes no further (a full screen that a key ends keeps that key from the page).
  bool key_taken = false;
  friend bool operator==(const FullScreenDecision&, const FullScreenDecision&) = default;
};

FullScreenDecision DecideFullScreen(FullScreen now, FullScreenEvent event);

}  // namespace lv::game
