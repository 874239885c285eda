/*
 * Registers a window class from a few look settings and turns a real failure into an exception.
 */
#include "win32/adapters/owned_window.h"

#include <stdexcept>
#include <string>

namespace lv::win32 {
namespace {

// The program icon's resource id (lanternvale.rc).
constexpr WORD kIconId = 1;

}  // namespace

void RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure,
                         const char* whose, WindowClassLook look) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = look.style;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  // MAKEINTRESOURCEW gives a wide resource name whether or not UNICODE is defined, as LoadCursorW
  // needs.
  window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
  window_class.hbrBackground = look.background;
  if (look.program_icon) {
    window_class.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconId));
    // LoadIconW gives the standard large size; the small icon is loaded at the system's own small
    // size instead of being scaled down from it.
    window_class.hIconSm = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(kIconId), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                   GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  }
  window_class.lpszClassName = name;
  // For a class that exists already, the first registration's procedure and look stay in force.
  // GetLastError has to be read directly after the failed call.
  if (RegisterClassExW(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    throw std::runtime_error(std::string(whose) + " window class cannot be registered");
}

}  // namespace lv::win32
