// Where a point of the launcher counts as: its artwork moves the window, its right and bottom
// 2-pixel strips are sizing borders (the fixed size keeps them from sizing anything).
#pragma once

#include <cstdint>

namespace lv::launcher {

// The answers, with the window system's hit-test codes.
enum class LauncherHit : int {
  kDefault = 0,  // left to the default processing
  kCaption = 2,
  kRight = 11,
  kBottom = 15,
  kBottomRight = 17,
};

struct ScreenPoint {
  int x = 0;
  int y = 0;
};

// The cursor position packed as the window message carries it: x in the low 16 bits, y in the
// high 16 bits, each a signed 16-bit number (so monitors left of or above the primary work).
std::uint32_t PackPoint(int x, int y);
ScreenPoint UnpackPoint(std::uint32_t packed);

// The first that applies: bottom-right corner, right border, bottom border, inside the window
// (both edges included), else the default. Coordinates are the screen's; size is the outer one.
LauncherHit LauncherHitTest(ScreenPoint point, int left, int top, int width, int height);
inline LauncherHit LauncherHitTest(std::uint32_t packed, int left, int top, int width, int height) {
  return LauncherHitTest(UnpackPoint(packed), left, top, width, height);
}

}  // namespace lv::launcher
