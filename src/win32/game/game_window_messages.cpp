// The game window's window procedure: what the system tells it, routed to the window's parts.
#include <windowsx.h>

#include "win32/adapters/exception_box.h"
#include "win32/adapters/owned_window.h"
#include "win32/game/game_server.h"
#include "win32/game/game_tray.h"
#include "win32/game/game_window.h"
#include "win32/game/game_window_frame.h"

namespace lv::win32 {
namespace {

// The smallest window its edges can leave: the title bar's button strip plus the frame.
constexpr POINT kMinimumSize{lv::game::kButtonStripWidth + 2 * lv::game::kPadding,
                             lv::game::kTitleBarHeight + 2 * lv::game::kPadding};

POINT ScreenPointOf(LPARAM lparam) { return {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}; }

}  // namespace

LRESULT GameWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_NCHITTEST: {
      RECT outer{};
      GetWindowRect(window_, &outer);
      // Signed: a window on a monitor left of or above the primary one has negative points.
      if (const auto answer =
              GameFrameHitTest(outer, ScreenPointOf(lparam), maximized_, TitleBarOnScreen()))
        return *answer;
      break;
    }
    case WM_NCLBUTTONDOWN:
      if (wparam == HTCAPTION) {
        move_armed_ = true;
        move_press_ = ScreenPointOf(lparam);
        SetCapture(window_);
        return 0;
      }
      break;
    case WM_MOUSEMOVE:
      if (move_armed_) {
        POINT now = ScreenPointOf(lparam);
        ClientToScreen(window_, &now);
        const bool pressed = (wparam & MK_LBUTTON) != 0;
        if (!pressed || now.x != move_press_.x || now.y != move_press_.y) {
          move_armed_ = false;
          ReleaseCapture();
          if (pressed) {
            // The way so far by hand, then the system's move from the pointer's place on.
            RECT outer{};
            GetWindowRect(window_, &outer);
            SetWindowPos(window_, nullptr, outer.left + now.x - move_press_.x,
                         outer.top + now.y - move_press_.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            DefWindowProcW(window_, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(now.x, now.y));
          }
        }
        return 0;
      }
      break;
    case WM_LBUTTONUP:
      if (move_armed_) {
        move_armed_ = false;
        ReleaseCapture();
        return 0;
      }
      break;
    case WM_CAPTURECHANGED: move_armed_ = false; break;
    case WM_NCLBUTTONDBLCLK:
      // A double click where the hit test moves the window; the other buttons' double clicks
      // arrive as messages of their own and do nothing.
      if (wparam == HTCAPTION) {
        OnTitleBarDoubleClick(ScreenPointOf(lparam));
        return 0;
      }
      break;
    case WM_LBUTTONDBLCLK: {
      // The same in the maximized mode, where the title bar is the window's client area.
      POINT point = ScreenPointOf(lparam);
      ClientToScreen(window_, &point);
      OnTitleBarDoubleClick(point);
      return 0;
    }
    case WM_CONTEXTMENU:
      // No system menu from the title bar.
      if (reinterpret_cast<HWND>(wparam) == window_) return 0;
      break;
    case WM_GETMINMAXINFO:
      reinterpret_cast<MINMAXINFO*>(lparam)->ptMinTrackSize = kMinimumSize;
      return 0;
    case WM_SIZE:
      if (wparam != SIZE_MINIMIZED) {
        LayOutChildren();
        SetBrowserGrowth(lv::game::kBrowserGrowthAfterResize);
      }
      return 0;
    case WM_WINDOWPOSCHANGED: {
      // Shown or hidden, by whichever way: the page's sound follows (core/game/tray_rules.h).
      const auto* place = reinterpret_cast<const WINDOWPOS*>(lparam);
      if ((place->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) != 0 && tray_ && browser_)
        browser_->SetMuted(tray_->PageMuted());
      break;
    }
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        last_focus_ = focus != nullptr && IsChild(window_, focus) ? focus : nullptr;
      } else if (last_focus_ != nullptr && IsWindow(last_focus_) && IsChild(window_, last_focus_)) {
        SetFocus(last_focus_);
      } else if (browser_) {
        // The page has the keyboard first.
        browser_->Focus();
      }
      return 0;
    case WM_COMMAND:
      if (HIWORD(wparam) == BN_CLICKED && !ending_) OnCommand(LOWORD(wparam));
      return 0;
    case WM_CLOSE:
      // Not the main window: closing only hides it, the tray icon brings it back.
      ShowWindow(window_, SW_HIDE);
      return 0;
    case WM_TIMER:
      if (wparam == kBalloonTimer && server_) server_->OnBalloonTimer();
      return 0;
    case kBalloonMessage:
      if (server_) server_->DeliverBalloons();
      return 0;
    default: break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

LRESULT CALLBACK GameWindow::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return RouteToOwner<GameWindow, &GameWindow::window_, &GameWindow::Handle>(window, message,
                                                                             wparam, lparam);
}

}  // namespace lv::win32
