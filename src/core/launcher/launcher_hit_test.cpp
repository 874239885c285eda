/*
 * Tests the right and bottom bands before the whole rectangle, because points in those bands can
 * also lie inside it and would otherwise answer as title bar.
 */
#include "core/launcher/launcher_hit_test.h"

namespace lv::launcher {

LauncherHit LauncherHitTest(ScreenPoint p, int left, int top, int width, int height) {
  const bool right = p.x >= left + width - 2;
  const bool bottom = p.y >= top + height - 2;
  if (right && bottom) return LauncherHit::kBottomRight;
  if (right) return LauncherHit::kRight;
  if (bottom) return LauncherHit::kBottom;
  if (left <= p.x && p.x <= left + width && top <= p.y && p.y <= top + height)
    return LauncherHit::kTitleBar;
  return LauncherHit::kOutside;
}

}  // namespace lv::launcher
