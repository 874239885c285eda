#include "win32/game/game_full_screen.h"

namespace lv::win32 {

void FullScreenPlace::Cover(HWND window) {
  before_ = {};
  before_.length = sizeof before_;
  held_ = GetWindowPlacement(window, &before_) != FALSE;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) return;
  // The system's own maximized state would keep the window to the work area.
  if (IsZoomed(window)) ShowWindow(window, SW_RESTORE);
  const RECT& whole = monitor.rcMonitor;
  SetWindowPos(window, HWND_TOP, whole.left, whole.top, whole.right - whole.left,
               whole.bottom - whole.top, 0);
}

void FullScreenPlace::GiveBack(HWND window) {
  if (!held_) return;
  held_ = false;
  WINDOWPLACEMENT back = before_;
  if (IsWindowVisible(window) == FALSE) back.showCmd = SW_HIDE;
  SetWindowPlacement(window, &back);
}

}  // namespace lv::win32
