/*
 * Turns the portable hit test's area into the HT code by which Windows moves or resizes the
 * window. A point which that test leaves open is tried against the title bar's rectangle, then
 * left to the system.
 */
#include "win32/game/game_window_frame.h"

#include "core/game/game_window_geometry.h"

namespace lv::win32 {

using lv::game::HitArea;

std::optional<LRESULT> GameFrameHitTest(const RECT& window, POINT screen, bool maximized,
                                        const RECT& title_bar) {
  // HitTest gets position and size, not edges: a window from x 100 to 500 goes in as 400 wide.
  switch (lv::game::HitTest(
      {window.left, window.top, window.right - window.left, window.bottom - window.top},
      {screen.x, screen.y}, maximized)) {
    case HitArea::kTitleBar: return HTCAPTION;
    case HitArea::kLeft: return HTLEFT;
    case HitArea::kRight: return HTRIGHT;
    case HitArea::kTop: return HTTOP;
    case HitArea::kTopLeft: return HTTOPLEFT;
    case HitArea::kTopRight: return HTTOPRIGHT;
    case HitArea::kBottom: return HTBOTTOM;
    case HitArea::kBottomLeft: return HTBOTTOMLEFT;
    case HitArea::kBottomRight: return HTBOTTOMRIGHT;
    case HitArea::kInherited: break;
  }
  // The title bar's artwork below the top rows: a press there moves the window as well.
  if (!maximized && PtInRect(&title_bar, screen) != FALSE) return HTCAPTION;
  return std::nullopt;
}

}  // namespace lv::win32
