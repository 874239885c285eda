// Where a point of the launcher counts as: its artwork moves the window, its right and bottom
// 2-pixel strips are sizing borders (the fixed size keeps them from sizing anything).
#pragma once

namespace lv::launcher {

enum class LauncherHit {
  kOutside,  // not the launcher's: left to the default handling
  kTitleBar,
  kRight,
  kBottom,
  kBottomRight,
};

// A point in screen coordinates, which may be negative on monitors left of or above the
// primary one.
struct ScreenPoint {
  int x = 0;
  int y = 0;
};

// The first that applies: bottom-right corner, right border, bottom border, inside the window
// (both edges included), else outside. Coordinates are the screen's; size is the outer one.
LauncherHit LauncherHitTest(ScreenPoint point, int left, int top, int width, int height);

}  // namespace lv::launcher
