/*
 * Checks which input the game window keeps for itself and which it lets through, by feeding single
 * events and a snapshot of the window's state to one decision function. A decision holds whether
 * the event is kept from the page, the action to run and whether the debug line is written. The
 * keys depend on the state: a modal box switches them off, and most of them need the game window
 * to be active.
 */
#include "core/game/game_input_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace lv;
using namespace lv::game;

// Builds a fresh press; tests that need a release or an auto-repeat change the returned event
// afterwards.
InputEvent KeyDown(Key key, bool ctrl = false) {
  InputEvent m;
  m.kind = InputKind::kKeyDown;
  m.key = key;
  m.ctrl_down = ctrl;
  return m;
}

TEST(GameFilter, FunctionKeysAndWhatPassesThrough) {
  struct Case {
    const char* what;
    InputEvent message;
    GameFilterState state;
    GameFilterDecision expected;
  };
  // {game loaded, game window visible, full screen, window active, modal box open}
  const GameFilterState loaded_visible{true, true, false, true};
  // The fields left out here keep their defaults. F9 has to restore from this state, since a
  // hidden window cannot be the active one.
  const GameFilterState loaded_hidden{true, false};
  // No game is loaded, yet the window is shown and active, which is enough for F5 but would not be
  // for F9.
  const GameFilterState not_loaded_active{false, true, false, true};
  const GameFilterState not_loaded{false, false};
  const GameFilterState full_screen{true, true, true, true};
  // Back at the launcher: the game's filter is still installed, its window hidden.
  const GameFilterState over_launcher{true, false, false, false};
  // Shown, but another of the program's windows has the keyboard.
  const GameFilterState visible_inactive{true, true, false, false};
  // Differs from full_screen only in the active flag, so the Escape row that uses it shows that
  // full screen alone does not claim the key.
  const GameFilterState full_screen_inactive{true, true, true, false};
  // The exit question is open over the game window (also over its full screen).
  const GameFilterState question{true, true, false, false, true};
  // Escape has to pass through here although the window is in full screen, otherwise the question
  // could not be answered with it.
  const GameFilterState question_full_screen{true, true, true, false, true};
  // Releases pass even for keys whose press is kept, so one keystroke runs its action once, on the
  // way down.
  InputEvent f9_up = KeyDown(Key::kF9);
  f9_up.kind = InputKind::kKeyUp;
  f9_up.released = true;
  InputEvent f5_up = KeyDown(Key::kF5);
  f5_up.kind = InputKind::kKeyUp;
  f5_up.released = true;
  InputEvent right;
  right.kind = InputKind::kRightButton;
  right.target_in_browser = true;
  InputEvent command;
  command.kind = InputKind::kWindowCommand;
  // A held key sends repeated presses. They are still kept from the page but carry no action,
  // otherwise full screen would flip back and forth until the key is let go.
  InputEvent f11_held = KeyDown(Key::kF11);
  f11_held.auto_repeat = true;
  // F9 is the exception to the active-window rule: with a game loaded and its window hidden it
  // restores even over the launcher, as there is no game window that could have the keyboard. A
  // window command is the only event here that sets the third value, and it is still passed on.
  const Case cases[] = {
      {"F5 reloads", KeyDown(Key::kF5), loaded_visible, {true, GameAction::kRefreshGame, false}},
      {"F5 also before a game",
       KeyDown(Key::kF5),
       not_loaded_active,
       {true, GameAction::kRefreshGame, false}},
      {"F9 hides a visible window",
       KeyDown(Key::kF9),
       loaded_visible,
       {true, GameAction::kHideToTray, false}},
      {"F9 restores a hidden one",
       KeyDown(Key::kF9),
       loaded_hidden,
       {true, GameAction::kRestoreFromTray, false}},
      {"F9 before any game does nothing",
       KeyDown(Key::kF9),
       not_loaded,
       {false, GameAction::kNone, false}},
      {"Enter reaches the page",
       KeyDown(Key::kReturn),
       loaded_visible,
       {false, GameAction::kNone, false}},
      {"Escape reaches the page",
       KeyDown(Key::kEscape),
       loaded_visible,
       {false, GameAction::kNone, false}},
      {"Escape leaves full screen and stays with the window",
       KeyDown(Key::kEscape),
       full_screen,
       {true, GameAction::kFullScreenEscape, false}},
      {"F11 enters or leaves full screen",
       KeyDown(Key::kF11),
       loaded_visible,
       {true, GameAction::kFullScreenKey, false}},
      {"F11 in full screen",
       KeyDown(Key::kF11),
       full_screen,
       {true, GameAction::kFullScreenKey, false}},
      {"a held F11 flips nothing", f11_held, full_screen, {true, GameAction::kNone, false}},
      {"other keys reach the page",
       KeyDown(Key::kLeft),
       loaded_visible,
       {false, GameAction::kNone, false}},
      {"Ctrl+N is not singled out",
       KeyDown(Key::kN, true),
       loaded_visible,
       {false, GameAction::kNone, false}},
      {"F9 release passes", f9_up, loaded_visible, {false, GameAction::kNone, false}},
      {"F5 release passes", f5_up, loaded_visible, {false, GameAction::kNone, false}},
      {"right clicks reach the game page",
       right,
       loaded_visible,
       {false, GameAction::kNone, false}},
      {"window-manager request writes the line",
       command,
       loaded_visible,
       {false, GameAction::kNone, true}},
      {"also while hidden", command, loaded_hidden, {false, GameAction::kNone, true}},
      // The game's keys belong to the game window only while it has the keyboard.
      {"F11 over the launcher is the launcher's",
       KeyDown(Key::kF11),
       over_launcher,
       {false, GameAction::kNone, false}},
      {"F5 over the launcher is the launcher's",
       KeyDown(Key::kF5),
       over_launcher,
       {false, GameAction::kNone, false}},
      {"Escape over the launcher is the launcher's",
       KeyDown(Key::kEscape),
       over_launcher,
       {false, GameAction::kNone, false}},
      {"F9 over the launcher still brings the game back",
       KeyDown(Key::kF9),
       over_launcher,
       {true, GameAction::kRestoreFromTray, false}},
      {"F11 for another window while the game shows",
       KeyDown(Key::kF11),
       visible_inactive,
       {false, GameAction::kNone, false}},
      {"Escape for another window leaves full screen alone",
       KeyDown(Key::kEscape),
       full_screen_inactive,
       {false, GameAction::kNone, false}},
      {"F11 under the exit question",
       KeyDown(Key::kF11),
       question,
       {false, GameAction::kNone, false}},
      {"F5 under the exit question",
       KeyDown(Key::kF5),
       question,
       {false, GameAction::kNone, false}},
      {"F9 under the exit question",
       KeyDown(Key::kF9),
       question,
       {false, GameAction::kNone, false}},
      {"Escape answers the exit question, also in full screen",
       KeyDown(Key::kEscape),
       question_full_screen,
       {false, GameAction::kNone, false}},
      {"a modal box wins over an active game window",
       KeyDown(Key::kF11),
       GameFilterState{true, true, false, true, true},
       {false, GameAction::kNone, false}},
  };
  for (const auto& c : cases) {
    // Names the row in a failure message, since all rows share the same expectation line.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DecideGameInput(c.message, c.state), c.expected);
  }
  // The escapes stand for two Chinese characters, so the expected text does not depend on the
  // encoding of this source.
  EXPECT_EQ(kWindowCommandDebugLine, u"\u8c03\u8bd5");
}

}  // namespace
