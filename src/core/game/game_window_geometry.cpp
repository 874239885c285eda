/*
 * Pure arithmetic for placing, laying out and resizing a window; no state is kept between calls. A
 * mode request becomes a ModePlan, and once the window has been resized, its real size goes to
 * PlannedOrigin, because a centred position depends on the size actually taken. ComputeLayout then
 * splits the client area, and BrowserSize enlarges the resulting panel's size. For the frame,
 * HitTest names the area under a point, ResizeEdges turns that into edges, and ResizeRect moves
 * them.
 */
#include "core/game/game_window_geometry.h"

#include <algorithm>

namespace lv::game {

// 0.9f is slightly below nine tenths, so 1920 gives 1727.99995 and the result is 1727. Multiplying
// in float would round to 1728 first.
int ScaledSide(int side, float scale) {
  // static_cast to int truncates toward zero, as the window size assignment does.
  return static_cast<int>(static_cast<double>(side) * static_cast<double>(scale));
}

Size NormalSize(Size work_area, float scale) {
  return {ScaledSide(work_area.width, scale), ScaledSide(work_area.height, scale)};
}

// An odd remainder loses its half pixel: 1920 - 1727 = 193 gives 96. A window larger than the area
// gets a negative origin.
Point CenteredOrigin(Size work_area, Size window) {
  return {static_cast<int>((work_area.width - window.width) * 0.5),
          static_cast<int>((work_area.height - window.height) * 0.5)};
}

ModeChange DecideWindowMode(ModeRequest request, bool maximized) {
  switch (request) {
    case ModeRequest::kNormal: return ModeChange::kNormal;
    case ModeRequest::kMaximized: return ModeChange::kMaximized;
    case ModeRequest::kToggle: return maximized ? ModeChange::kNormal : ModeChange::kMaximized;
    case ModeRequest::kBrowserOnly: break;
  }
  return ModeChange::kNone;
}

// On kNone the size stays 0 x 0, so check change before applying it.
ModePlan PlanWindowMode(ModeRequest request, bool maximized, Size work_area, float scale) {
  ModePlan plan;
  plan.change = DecideWindowMode(request, maximized);
  switch (plan.change) {
    case ModeChange::kNormal: plan.size = NormalSize(work_area, scale); break;
    case ModeChange::kMaximized:
      plan.maximized = true;
      plan.size = work_area;
      break;
    case ModeChange::kNone: plan.maximized = maximized; break;
  }
  return plan;
}

Point PlannedOrigin(const ModePlan& plan, Size work_area, Size actual) {
  if (plan.change == ModeChange::kNormal) return CenteredOrigin(work_area, actual);
  return {0, 0};
}

Size BrowserSize(Size panel, int growth) { return {panel.width + growth, panel.height + growth}; }

// A client of 1000 x 700 gives a 996 x 45 title bar, the strip at 574 inside it, and a 996 x 651
// panel starting at row 47.
Layout ComputeLayout(Size client) {
  Layout l;
  const int inner_width = std::max(0, client.width - 2 * kPadding);
  // A short client squeezes the title bar first: height 30 leaves it 26 and the panel 0, never a
  // negative height.
  const int title_height = std::min(kTitleBarHeight, std::max(0, client.height - 2 * kPadding));
  l.title_bar = {kPadding, kPadding, inner_width, title_height};
  // The strip keeps its width and clings to the right end; the texture takes what is left.
  const int strip_width = std::min(kButtonStripWidth, inner_width);
  l.button_strip = {inner_width - strip_width, 0, strip_width, title_height};
  l.title_image = {0, 0, inner_width - strip_width, title_height};
  const int panel_top = kPadding + title_height;
  l.browser_panel = {kPadding, panel_top, inner_width,
                     std::max(0, client.height - kPadding - panel_top)};
  return l;
}

// Corners come before plain edges, since a corner point also satisfies both edge tests; the title
// bar comes last because its band overlaps the frame.
HitArea HitTest(Rect w, Point p, bool maximized) {
  if (maximized) return HitArea::kInherited;
  const int l = w.left, t = w.top, r = w.left + w.width, b = w.top + w.height;
  const int x = p.x, y = p.y;
  if (x >= r - 2 && y >= b - 2) return HitArea::kBottomRight;
  if (x <= l + 2 && y >= b - 2) return HitArea::kBottomLeft;
  if (x <= l + 2 && y <= t + 2) return HitArea::kTopLeft;
  if (x >= r - 2 && y <= t + 2) return HitArea::kTopRight;
  if (x >= r - 2) return HitArea::kRight;
  if (y >= b - 2) return HitArea::kBottom;
  if (l <= x && x <= l + 2) return HitArea::kLeft;
  // One pixel below the top edge: the topmost row between the corners moves the window.
  if (t < y && y <= t + 2) return HitArea::kTop;
  if (l <= x && x <= r && t <= y && y <= t + 30) return HitArea::kTitleBar;
  return HitArea::kInherited;
}

// The braces follow the member order of Edges: left, top, right, bottom.
Edges ResizeEdges(HitArea area) {
  switch (area) {
    case HitArea::kLeft: return {true, false, false, false};
    case HitArea::kRight: return {false, false, true, false};
    case HitArea::kTop: return {false, true, false, false};
    case HitArea::kBottom: return {false, false, false, true};
    case HitArea::kTopLeft: return {true, true, false, false};
    case HitArea::kTopRight: return {false, true, true, false};
    case HitArea::kBottomLeft: return {true, false, false, true};
    case HitArea::kBottomRight: return {false, false, true, true};
    case HitArea::kTitleBar:
    case HitArea::kInherited: break;
  }
  return {};
}

// Works on edge positions, so clamping one never shifts its opposite. With left 100, width 300 and
// minimum 200, dragging the left edge by 150 stops at 200, and the right edge stays at 400.
Rect ResizeRect(Rect start, Edges edges, Point delta, Size minimum) {
  int left = start.left, top = start.top;
  int right = start.left + start.width, bottom = start.top + start.height;
  if (edges.left) left = std::min(left + delta.x, right - minimum.width);
  if (edges.right) right = std::max(right + delta.x, left + minimum.width);
  if (edges.top) top = std::min(top + delta.y, bottom - minimum.height);
  if (edges.bottom) bottom = std::max(bottom + delta.y, top + minimum.height);
  return {left, top, right - left, bottom - top};
}

}  // namespace lv::game
