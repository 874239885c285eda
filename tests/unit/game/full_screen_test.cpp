/*
 * Checks the full-screen decision as a pure table: the current state and an event give the next
 * state, the step for the window and a flag. The twelve rows pair each of the three states with
 * each of the four events, so a new state or event needs its own rows.
 */
#include "core/game/full_screen.h"

#include <gtest/gtest.h>

namespace {

using namespace lv::game;

TEST(FullScreen, EveryStateAndEvent) {
  using Ev = FullScreenEvent;
  using St = FullScreenStep;
  struct Case {
    FullScreen now;
    Ev event;
    FullScreenDecision expected;
  };
  // The flag is true just where a key causes a step. Asking the page to leave keeps kByPage; only
  // the later kPageLeaves moves to kOff. After F11, a page that enters and leaves goes kByKey,
  // kByPage, kOff, so the window does not fall back to F11's full screen.
  const Case cases[] = {
      // As the player arranged the window.
      {FullScreen::kOff, Ev::kPageEnters, {FullScreen::kByPage, St::kEnter, false}},
      {FullScreen::kOff, Ev::kPageLeaves, {FullScreen::kOff, St::kNone, false}},
      {FullScreen::kOff, Ev::kToggleKey, {FullScreen::kByKey, St::kEnter, true}},
      {FullScreen::kOff, Ev::kEscapeKey, {FullScreen::kOff, St::kNone, false}},
      // The page's full screen ends through the page, whatever asks for it.
      {FullScreen::kByPage, Ev::kPageEnters, {FullScreen::kByPage, St::kNone, false}},
      {FullScreen::kByPage, Ev::kPageLeaves, {FullScreen::kOff, St::kLeave, false}},
      {FullScreen::kByPage, Ev::kToggleKey, {FullScreen::kByPage, St::kAskPageToLeave, true}},
      {FullScreen::kByPage, Ev::kEscapeKey, {FullScreen::kByPage, St::kAskPageToLeave, true}},
      // F11's: the window already covers the screen when the page asks too.
      {FullScreen::kByKey, Ev::kPageEnters, {FullScreen::kByPage, St::kNone, false}},
      {FullScreen::kByKey, Ev::kPageLeaves, {FullScreen::kByKey, St::kNone, false}},
      {FullScreen::kByKey, Ev::kToggleKey, {FullScreen::kOff, St::kLeave, true}},
      {FullScreen::kByKey, Ev::kEscapeKey, {FullScreen::kOff, St::kLeave, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "state " << static_cast<int>(c.now) << ", event " << static_cast<int>(c.event));
    EXPECT_EQ(DecideFullScreen(c.now, c.event), c.expected);
  }
}

}  // namespace
