/*
 * Checks which input events the launcher's filter swallows and which it lets through. Events are
 * built by hand, each differing from a swallowed one in a single respect where possible, so a
 * failure points at the condition that broke.
 */
#include "core/launcher/launcher_input_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace lv;
using lv::launcher::LauncherFilterHandles;

// Fields not set here keep the InputEvent defaults, so tests override only what they vary.
InputEvent KeyDown(Key key, bool ctrl = false) {
  InputEvent m;
  m.kind = InputKind::kKeyDown;
  m.key = key;
  m.ctrl_down = ctrl;
  return m;
}

TEST(LauncherFilter, SwallowsCtrlNAndRightClicksOverTheBrowser) {
  EXPECT_TRUE(LauncherFilterHandles(KeyDown(Key::kN, true)));
  InputEvent held = KeyDown(Key::kN, true);
  held.auto_repeat = true;
  EXPECT_TRUE(LauncherFilterHandles(held));
  InputEvent outside = KeyDown(Key::kN, true);
  outside.target_in_browser = false;
  EXPECT_TRUE(LauncherFilterHandles(outside));  // wherever the focus is

  EXPECT_FALSE(LauncherFilterHandles(KeyDown(Key::kN)));
  EXPECT_FALSE(LauncherFilterHandles(KeyDown(Key::kF5, true)));
  InputEvent up = KeyDown(Key::kN, true);
  up.kind = InputKind::kKeyUp;
  up.released = true;
  EXPECT_FALSE(LauncherFilterHandles(up));
  // The released flag counts apart from the kind: a key-down event that carries it is let through
  // too.
  InputEvent released_down = KeyDown(Key::kN, true);
  released_down.released = true;
  EXPECT_FALSE(LauncherFilterHandles(released_down));

  InputEvent right;
  right.kind = InputKind::kRightButton;
  right.target_in_browser = true;
  EXPECT_TRUE(LauncherFilterHandles(right));
  right.target_in_browser = false;
  EXPECT_FALSE(LauncherFilterHandles(right));

  // Being over the browser is not enough by itself; the kind must be a right click.
  InputEvent command;
  command.kind = InputKind::kWindowCommand;
  command.target_in_browser = true;
  EXPECT_FALSE(LauncherFilterHandles(command));
}

}  // namespace
