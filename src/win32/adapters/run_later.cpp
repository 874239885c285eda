#include "win32/adapters/run_later.h"

#include <windows.h>

#include <deque>
#include <utility>

#include "win32/adapters/exception_box.h"

namespace lv::win32 {
namespace {

constexpr UINT kRunQueued = WM_APP + 1;

std::deque<std::function<void()>>& Queue() {
  static std::deque<std::function<void()>> queue;
  return queue;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != kRunQueued) return DefWindowProcW(window, message, wparam, lparam);
  // One piece per message: work that queues more work runs after what is queued already.
  if (!Queue().empty()) {
    auto work = std::move(Queue().front());
    Queue().pop_front();
    // An event handler's failure is reported as everywhere else, and the loop goes on.
    try {
      if (work) work();
    } catch (...) {
      ShowExceptionBox(nullptr, CurrentExceptionText());
    }
  }
  return 0;
}

HWND Window() {
  static const HWND window = [] {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = &WindowProc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"LanternvaleRunLater";
    RegisterClassExW(&window_class);
    return CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  }();
  return window;
}

}  // namespace

void RunLater(std::function<void()> work) {
  Queue().push_back(std::move(work));
  PostMessageW(Window(), kRunQueued, 0, 0);
}

}  // namespace lv::win32
