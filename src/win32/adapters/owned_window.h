// The window procedure of a window that an object of ours owns: the object arrives with
// WM_NCCREATE (the creation's parameter), is told its window at once and handles every message
// from then on, each inside a guard: a message that fails shows its exception in the exception
// box, and the window goes on.
#pragma once

#include <windows.h>

#include "win32/adapters/exception_box.h"

namespace lv::win32 {

struct WindowClassLook {
  UINT style = 0;
  // The program's icon (a top-level window's, for its caption and the taskbar).
  bool program_icon = false;
  HBRUSH background = nullptr;
};

// Registers a window class of ours with the arrow cursor; registering it again is no error.
// Throws, saying whose class (`whose`) it is, when the system refuses it.
void RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure,
                         const char* whose, WindowClassLook look = {});

// `window` is the owner's member that holds its window, `handle` the member that handles a
// message; both are named where the owner's own procedure calls this, so they may be private.
template <typename Owner, HWND Owner::*window, LRESULT (Owner::*handle)(UINT, WPARAM, LPARAM)>
LRESULT RouteToOwner(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* owner = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    owner->*window = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
  }
  auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Before WM_NCCREATE, and once the owner has let go of its window, nothing is the owner's.
  if (owner == nullptr || owner->*window != hwnd)
    return DefWindowProcW(hwnd, message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    // The window's last message: the owner lets go of it.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    owner->*window = nullptr;
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
  try {
    return (owner->*handle)(message, wparam, lparam);
  } catch (...) {
    ShowExceptionBox(hwnd, CurrentExceptionText());
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

}  // namespace lv::win32
