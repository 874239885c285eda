#include "core/game/game_window_geometry.h"

#include <gtest/gtest.h>
#include <ostream>

namespace lv::game {
std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << r.width << "x" << r.height << " at " << r.left << "," << r.top;
}
std::ostream& operator<<(std::ostream& os, HitArea a) {
  return os << "hit " << static_cast<int>(a);
}
}  // namespace lv::game

namespace {

using namespace lv::game;

TEST(GameWindowGeometry, SingleScaleTruncatesBelowNineTenths) {
  // The single-precision 0.9 is a little below 0.9: multiples of ten lose a pixel.
  EXPECT_EQ(ScaledSide(1920, kNormalScale), 1727);
  EXPECT_EQ(ScaledSide(1040, kNormalScale), 935);
  EXPECT_EQ(ScaledSide(1000, kNormalScale), 899);
  EXPECT_EQ(ScaledSide(1366, kNormalScale), 1229);
  EXPECT_EQ(ScaledSide(728, kNormalScale), 655);
  EXPECT_EQ(ScaledSide(1001, kNormalScale), 900);
  EXPECT_EQ(ScaledSide(0, kNormalScale), 0);
}

// Applies a mode request the way the window does, assuming it takes the planned size.
struct After {
  bool maximized;
  Rect rect;
};
After Apply(ModeRequest mode, bool maximized, Rect current, Size work) {
  ModePlan plan = PlanWindowMode(mode, maximized, work, kNormalScale);
  if (plan.change == ModeChange::kNone) return {plan.maximized, current};
  Point origin = PlannedOrigin(plan, work, plan.size);
  return {plan.maximized, {origin.x, origin.y, plan.size.width, plan.size.height}};
}

TEST(GameWindowGeometry, WindowModesOverWorkAreas) {
  const Rect dragged{300, 200, 1000, 700};
  struct Case {
    Size work;
    ModeRequest mode;
    bool maximized_before;
    bool maximized_after;
    Rect expected;
  };
  const Case cases[] = {
      {{1920, 1040}, ModeRequest::kNormal, false, false, {96, 52, 1727, 935}},
      {{1920, 1040}, ModeRequest::kNormal, true, false, {96, 52, 1727, 935}},
      {{1920, 1040}, ModeRequest::kMaximized, false, true, {0, 0, 1920, 1040}},
      {{1920, 1040}, ModeRequest::kToggle, false, true, {0, 0, 1920, 1040}},
      {{1920, 1040}, ModeRequest::kToggle, true, false, {96, 52, 1727, 935}},
      {{1366, 728}, ModeRequest::kNormal, false, false, {68, 36, 1229, 655}},
      {{1366, 728}, ModeRequest::kMaximized, true, true, {0, 0, 1366, 728}},
      {{1366, 728}, ModeRequest::kToggle, true, false, {68, 36, 1229, 655}},
      {{1280, 984}, ModeRequest::kNormal, false, false, {64, 49, 1151, 885}},
      // The browser-only request leaves size, place and the mode flag alone, maximized or not.
      {{1920, 1040}, ModeRequest::kBrowserOnly, false, false, dragged},
      {{1920, 1040}, ModeRequest::kBrowserOnly, true, true, dragged},
  };
  for (const auto& c : cases) {
    After a = Apply(c.mode, c.maximized_before, dragged, c.work);
    EXPECT_EQ(a.maximized, c.maximized_after)
        << "mode " << static_cast<int>(c.mode) << " on " << c.work.width;
    EXPECT_EQ(a.rect, c.expected) << "mode " << static_cast<int>(c.mode) << " on " << c.work.width;
  }
}

TEST(GameWindowGeometry, ToggleTwiceReturnsToCentredNormal) {
  const Size work{1920, 1040};
  After a = Apply(ModeRequest::kToggle, false, {5, 7, 800, 600}, work);
  a = Apply(ModeRequest::kToggle, a.maximized, a.rect, work);
  EXPECT_FALSE(a.maximized);
  EXPECT_EQ(a.rect, (Rect{96, 52, 1727, 935}));
}

TEST(GameWindowGeometry, CentringUsesTheSizeTheWindowTookAndTruncatesTowardZero) {
  EXPECT_EQ(CenteredOrigin({1920, 1040}, {1727, 935}), (Point{96, 52}));
  // A window that could not shrink as far as asked is centred by its real size.
  EXPECT_EQ(CenteredOrigin({1920, 1040}, {1801, 941}), (Point{59, 49}));
  // Larger than the work area: -1.5 becomes -1, not -2.
  EXPECT_EQ(CenteredOrigin({100, 100}, {103, 105}), (Point{-1, -2}));
}

TEST(GameWindowGeometry, BrowserOverhangsItsPanel) {
  EXPECT_EQ(BrowserSize({1204, 651}, kBrowserGrowthAfterModeChange), (Size{1208, 655}));
  EXPECT_EQ(BrowserSize({1204, 651}, kBrowserGrowthAfterResize), (Size{1210, 657}));
}

TEST(GameWindowGeometry, LayoutKeepsTitlePiecesAndButtonStripAtTheRightEnd) {
  // The design size of the window.
  Layout l = ComputeLayout({1208, 700});
  EXPECT_EQ(l.title_bar, (Rect{2, 2, 1204, 45}));
  EXPECT_EQ(l.title_image, (Rect{0, 0, 782, 45}));
  EXPECT_EQ(l.button_strip, (Rect{782, 0, 422, 45}));
  EXPECT_EQ(l.browser_panel, (Rect{2, 47, 1204, 651}));
  // The normal window on a 1920 x 1040 work area.
  l = ComputeLayout({1727, 935});
  EXPECT_EQ(l.title_bar, (Rect{2, 2, 1723, 45}));
  EXPECT_EQ(l.title_image, (Rect{0, 0, 1301, 45}));
  EXPECT_EQ(l.button_strip, (Rect{1301, 0, 422, 45}));
  EXPECT_EQ(l.browser_panel, (Rect{2, 47, 1723, 886}));
  // Squeezed smaller than its pieces: nothing gets a negative size.
  l = ComputeLayout({300, 30});
  EXPECT_EQ(l.button_strip, (Rect{0, 0, 296, 26}));
  EXPECT_EQ(l.title_image.width, 0);
  EXPECT_EQ(l.browser_panel.height, 0);
}

TEST(GameWindowGeometry, HitTestRowsOnPrimaryAndNegativeMonitors) {
  const Rect windows[] = {
      {96, 52, 1727, 935},       // centred on the primary monitor
      {-1800, -900, 1229, 655},  // on a monitor left of and above the primary one
      {-1000, 10, 800, 600},     // straddling the origin
  };
  for (const Rect& w : windows) {
    const int L = w.left, T = w.top, W = w.width, H = w.height;
    struct Case {
      Point p;
      HitArea expected;
    };
    const Case cases[] = {
        {{L, T}, HitArea::kTopLeft},
        {{L + 2, T + 2}, HitArea::kTopLeft},
        {{L + W - 1, T + H - 1}, HitArea::kBottomRight},
        {{L + W - 2, T + H - 2}, HitArea::kBottomRight},
        {{L, T + H - 1}, HitArea::kBottomLeft},
        {{L + W - 1, T}, HitArea::kTopRight},
        {{L + W - 1, T + 300}, HitArea::kRight},
        {{L + W - 2, T + 10}, HitArea::kRight},
        {{L + 300, T + H - 1}, HitArea::kBottom},
        {{L, T + 300}, HitArea::kLeft},
        {{L + 1, T + 10}, HitArea::kLeft},
        {{L + 100, T}, HitArea::kTitleBar},  // the topmost row moves, it does not resize
        {{L + 100, T + 1}, HitArea::kTop},
        {{L + 100, T + 2}, HitArea::kTop},
        {{L + 100, T + 30}, HitArea::kTitleBar},
        {{L + 100, T + 31}, HitArea::kInherited},
        {{L + W - 3, T + 300}, HitArea::kInherited},
        {{L + 3, T + H - 3}, HitArea::kInherited},
    };
    for (const auto& c : cases) {
      EXPECT_EQ(HitTest(w, c.p, false), c.expected)
          << "point " << c.p.x - L << "," << c.p.y - T << " of " << w;
      EXPECT_EQ(HitTest(w, c.p, true), HitArea::kInherited) << "maximized, " << w;
    }
  }
}

TEST(GameWindowGeometry, ResizeEdgesAndManualResize) {
  EXPECT_EQ(ResizeEdges(HitArea::kTopLeft), (Edges{true, true, false, false}));
  EXPECT_EQ(ResizeEdges(HitArea::kBottomRight), (Edges{false, false, true, true}));
  EXPECT_EQ(ResizeEdges(HitArea::kTop), (Edges{false, true, false, false}));
  EXPECT_FALSE(ResizeEdges(HitArea::kTitleBar).any());
  EXPECT_FALSE(ResizeEdges(HitArea::kInherited).any());

  const Rect start{100, 100, 800, 600};
  const Size minimum{200, 100};
  EXPECT_EQ(ResizeRect(start, ResizeEdges(HitArea::kBottomRight), {50, -20}, minimum),
            (Rect{100, 100, 850, 580}));
  // Left and top edges move the origin and keep the opposite edges in place.
  EXPECT_EQ(ResizeRect(start, ResizeEdges(HitArea::kTopLeft), {-30, 40}, minimum),
            (Rect{70, 140, 830, 560}));
  // Dragged past the minimum, the moving edge stops there.
  EXPECT_EQ(ResizeRect(start, ResizeEdges(HitArea::kLeft), {700, 0}, minimum),
            (Rect{700, 100, 200, 600}));
  EXPECT_EQ(ResizeRect(start, ResizeEdges(HitArea::kBottom), {0, -900}, minimum),
            (Rect{100, 100, 800, 100}));
}

}  // namespace
