#include "win32/widgets/colour_panel.h"

namespace lv::win32 {
namespace {

constexpr wchar_t kClassName[] = L"LanternvalePanel";

LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client{};
      GetClientRect(window, &client);
      const auto colour = static_cast<COLORREF>(GetWindowLongPtrW(window, GWLP_USERDATA));
      HBRUSH brush = CreateSolidBrush(colour);
      FillRect(reinterpret_cast<HDC>(wparam), &client, brush);
      DeleteObject(brush);
      return 1;
    }
    case WM_COMMAND:
      // The panel is only a holder: its children speak to the window it lies in.
      return SendMessageW(GetParent(window), message, wparam, lparam);
    default: break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

bool RegisterColourPanelClass(HINSTANCE instance) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = PanelProc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
  window_class.lpszClassName = kClassName;
  return RegisterClassExW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CreateColourPanel(HWND parent, const RECT& place, COLORREF colour) {
  HWND panel = CreateWindowExW(
      WS_EX_CONTROLPARENT, kClassName, L"",
      WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, place.left, place.top,
      place.right - place.left, place.bottom - place.top, parent, nullptr,
      reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
  if (panel != nullptr) SetWindowLongPtrW(panel, GWLP_USERDATA, static_cast<LONG_PTR>(colour));
  return panel;
}

}  // namespace lv::win32
