/*
 * Converts between a point and its packed form, and sorts a point into a part of the window by
 * comparing it with the outer rectangle.
 */
#include "core/launcher_hit_test.h"

namespace lv::launcher {

std::uint32_t PackPoint(int x, int y) {
  // Narrowing to 16 bits first keeps a negative x out of y's half: (-1, 2) packs to 0x0002FFFF.
  return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
         static_cast<std::uint32_t>(static_cast<std::uint16_t>(x));
}

ScreenPoint UnpackPoint(std::uint32_t packed) {
  // Going through the signed type brings the sign back: 0xFFFF becomes -1.
  return {static_cast<std::int16_t>(static_cast<std::uint16_t>(packed & 0xFFFFu)),
          static_cast<std::int16_t>(static_cast<std::uint16_t>(packed >> 16))};
}

LauncherHit LauncherHitTest(ScreenPoint p, int left, int top, int width, int height) {
  // With left 100 and width 1127 the strip starts at x 1225.
  const bool right = p.x >= left + width - 2;
  const bool bottom = p.y >= top + height - 2;
  if (right && bottom) return LauncherHit::kBottomRight;
  if (right) return LauncherHit::kRight;
  if (bottom) return LauncherHit::kBottom;
  if (left <= p.x && p.x <= left + width && top <= p.y && p.y <= top + height)
    return LauncherHit::kCaption;
  return LauncherHit::kDefault;
}

}  // namespace lv::launcher
