// Geometry of the game window: its size in the two window modes, the layout of its title bar
// and browser panel, the browser's overhang, and the hit test of its two-pixel frame.
#pragma once

namespace lv::game {

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The normal window is this share of the work area. Kept in single precision on purpose: the
// products below come out one pixel short of nine tenths for sides that are multiples of ten.
inline constexpr float kNormalScale = 0.9f;

// side x scale, computed in double from the single-precision scale and truncated toward zero.
int ScaledSide(int side, float scale);

// Size of the window at construction and in the normal mode.
Size NormalSize(Size work_area, float scale);

// Top-left corner of the normal window: centred in a work-area-sized rectangle that starts at
// the screen origin, from the size the window actually took.
Point CenteredOrigin(Size work_area, Size window);

// A request for a window mode: the normal window, the maximized one, the other one of the two,
// or neither (only the browser is resized).
enum class ModeRequest { kNormal, kMaximized, kToggle, kBrowserOnly };
enum class ModeChange { kNone, kNormal, kMaximized };
ModeChange DecideWindowMode(ModeRequest request, bool maximized);

// The window's size and mode flag after a mode request; for kNone nothing changes.
struct ModePlan {
  ModeChange change = ModeChange::kNone;
  bool maximized = false;
  Size size;
};
ModePlan PlanWindowMode(ModeRequest request, bool maximized, Size work_area, float scale);
// Where the planned window goes, from the size it actually took (read back after resizing).
Point PlannedOrigin(const ModePlan& plan, Size work_area, Size actual);

// The browser is placed at -2,-3 inside its panel and made larger than the panel so that the
// panel clips its outermost pixels: by this much after a mode change, and after any other resize.
inline constexpr Point kBrowserOffset{-2, -3};
inline constexpr int kBrowserGrowthAfterModeChange = 4;
inline constexpr int kBrowserGrowthAfterResize = 6;
Size BrowserSize(Size panel, int growth);

// Child placement for a client area: the title bar (Panel1) with the stretched texture
// (Image1) and the button strip (Panel3) at its right end, and the browser panel (Panel2).
inline constexpr int kPadding = 2;
inline constexpr int kTitleBarHeight = 45;
inline constexpr int kButtonStripWidth = 422;
struct Layout {
  Rect title_bar;      // in the window
  Rect title_image;    // in the title bar
  Rect button_strip;   // in the title bar
  Rect browser_panel;  // in the window
};
Layout ComputeLayout(Size client);

// Answers of the frame hit test.
enum class HitArea {
  kInherited,  // not answered here: the point belongs to the window's ordinary handling
  kTitleBar,
  kLeft,
  kRight,
  kTop,
  kTopLeft,
  kTopRight,
  kBottom,
  kBottomLeft,
  kBottomRight,
};

// Hit test of a screen point against the window rectangle (screen coordinates, which may be
// negative on monitors left of or above the primary one). Only answered while not maximized.
HitArea HitTest(Rect window, Point screen, bool maximized);

struct Edges {
  bool left = false;
  bool top = false;
  bool right = false;
  bool bottom = false;
  bool any() const { return left || top || right || bottom; }
  friend bool operator==(const Edges&, const Edges&) = default;
};
// The edges that a press on that area resizes (none for the caption and the inherited answer).
Edges ResizeEdges(HitArea area);

// The rectangle after dragging the given edges by (dx, dy) from `start`, for desktops where the
// window system cannot run the resize itself. The opposite edges stay put; no side goes below
// `minimum`.
Rect ResizeRect(Rect start, Edges edges, Point delta, Size minimum);

}  // namespace lv::game
