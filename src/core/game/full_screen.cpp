#include "core/game/full_screen.h"

namespace lv::game {

FullScreenDecision DecideFullScreen(FullScreen now, FullScreenEvent event) {
  using Step = FullScreenStep;
  switch (event) {
    case FullScreenEvent::kPageEnters:
      // Over a full screen of the key's, the window already covers the screen.
      return {FullScreen::kByPage, now == FullScreen::kOff ? Step::kEnter : Step::kNone, false};
    case FullScreenEvent::kPageLeaves:
      // Only the page's own full screen ends with the page's leave.
      if (now == FullScreen::kByPage) return {FullScreen::kOff, Step::kLeave, false};
      return {now, Step::kNone, false};
    case FullScreenEvent::kToggleKey:
      switch (now) {
        case FullScreen::kOff: return {FullScreen::kByKey, Step::kEnter, true};
        case FullScreen::kByPage: return {now, Step::kAskPageToLeave, true};
        case FullScreen::kByKey: return {FullScreen::kOff, Step::kLeave, true};
      }
      break;
    case FullScreenEvent::kEscapeKey:
      switch (now) {
        // Esc belongs to the page while the window is as the player arranged it.
        case FullScreen::kOff: return {now, Step::kNone, false};
        case FullScreen::kByPage: return {now, Step::kAskPageToLeave, true};
        case FullScreen::kByKey: return {FullScreen::kOff, Step::kLeave, true};
      }
      break;
  }
  return {now, Step::kNone, false};
}

}  // namespace lv::game
