/*
 * Checks how a screen point is sorted into title bar, right edge, bottom edge, corner or outside,
 * given the window's origin and size. One table of points is run against a window on the primary
 * monitor and one at negative coordinates.
 */
#include "core/launcher/launcher_hit_test.h"

#include <gtest/gtest.h>

namespace lv::launcher {
namespace {

TEST(LauncherHitTest, Table) {
  struct Case {
    int left, top, x, y;
    LauncherHit hit;
  };
  // The edge zones are the last two columns and rows. With left 100, x = 1224 is still title bar
  // and x = 1225 is kRight; with top 50, y = 668 is title bar and y = 669 is kBottom.
  const int w = 1127, h = 621;
  const Case cases[] = {
      // window at 100, 50
      {100, 50, 100, 50, LauncherHit::kTitleBar},
      {100, 50, 600, 300, LauncherHit::kTitleBar},
      {100, 50, 100 + w - 3, 50 + h - 3, LauncherHit::kTitleBar},
      {100, 50, 100 + w - 2, 300, LauncherHit::kRight},
      {100, 50, 100 + w + 40, 300, LauncherHit::kRight},  // rule order: right before inside
      {100, 50, 600, 50 + h - 2, LauncherHit::kBottom},
      {100, 50, 100 + w - 2, 50 + h - 2, LauncherHit::kBottomRight},
      {100, 50, 99, 300, LauncherHit::kOutside},
      {100, 50, 600, 49, LauncherHit::kOutside},
      // window on a monitor left of and above the primary one
      {-1500, -700, -1500, -700, LauncherHit::kTitleBar},
      {-1500, -700, -1000, -300, LauncherHit::kTitleBar},
      {-1500, -700, -1501, -300, LauncherHit::kOutside},
      {-1500, -700, -1500 + w - 1, -300, LauncherHit::kRight},
      {-1500, -700, -1000, -700 + h - 1, LauncherHit::kBottom},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LauncherHitTest({c.x, c.y}, c.left, c.top, w, h), c.hit)
        << "window " << c.left << "," << c.top << " point " << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace lv::launcher
