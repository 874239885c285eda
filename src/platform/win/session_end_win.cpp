/*
 * Runs one callback when the Windows session ends or the console is interrupted or closed. Session
 * messages reach the hidden window directly; the console handler, which the system calls on a
 * thread of its own, finds the watcher through g_watch and posts to that window. Both routes meet
 * in EndNow on the thread that created the watcher, so that thread must dispatch messages.
 */
#include "platform/win/session_end_win.h"

#include <atomic>
#include <utility>

namespace lv::platform {
namespace {

constexpr wchar_t kWindowClass[] = L"LanternvaleSessionEnd";
// Posted by the console handler to the watcher's window.
constexpr UINT kConsoleEnd = WM_APP + 1;

std::atomic<SessionEndWatch*> g_watch{nullptr};

}  // namespace

SessionEndWatch::SessionEndWatch(std::function<void()> end_now, std::chrono::milliseconds bound)
    : endNow_(std::move(end_now)), bound_(bound) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &SessionEndWatch::WindowProc;
  window_class.hInstance = instance;
  window_class.lpszClassName = kWindowClass;
  // A second watcher finds the class already there.
  RegisterClassExW(&window_class);
  // Manual reset: once set it stays set, so a later console event does not wait.
  ended_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Top-level (not message-only): the session messages go to top-level windows only. Never shown.
  window_ = CreateWindowExW(0, kWindowClass, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                            instance, nullptr);
  if (window_ == nullptr) return;
  // Messages sent during window creation come before this pointer is stored; WindowProc leaves
  // those to DefWindowProcW.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  g_watch = this;
  console_handler_ = SetConsoleCtrlHandler(&SessionEndWatch::OnConsoleEvent, TRUE) != 0;
}

SessionEndWatch::~SessionEndWatch() {
  if (console_handler_) SetConsoleCtrlHandler(&SessionEndWatch::OnConsoleEvent, FALSE);
  SessionEndWatch* self = this;
  // Clears the global only while it still names this watcher, so a newer one stays registered.
  g_watch.compare_exchange_strong(self, nullptr);
  if (window_ != nullptr) DestroyWindow(window_);
  // A console handler still waiting is let go.
  if (ended_ != nullptr) {
    SetEvent(ended_);
    CloseHandle(ended_);
  }
}

BOOL WINAPI SessionEndWatch::OnConsoleEvent(DWORD type) {
  switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: break;
    default: return FALSE;
  }
  SessionEndWatch* watch = g_watch;
  // FALSE hands the event on to the next handler.
  if (watch == nullptr || !PostMessageW(watch->window_, kConsoleEnd, 0, 0)) return FALSE;
  // For close, logoff and shutdown the process ends once the handler returns, so it holds on until
  // EndNow sets the event or the bound runs out.
  WaitForSingleObject(watch->ended_, static_cast<DWORD>(watch->bound_.count()));
  return TRUE;
}

LRESULT CALLBACK SessionEndWatch::WindowProc(HWND window, UINT message, WPARAM wparam,
                                             LPARAM lparam) {
  auto* watch = reinterpret_cast<SessionEndWatch*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (watch != nullptr) {
    switch (message) {
      // Only agrees to the end; the session may still be kept, so the work waits for
      // WM_ENDSESSION.
      case WM_QUERYENDSESSION: return TRUE;
      case WM_ENDSESSION:
        // FALSE: the session end was cancelled and the program goes on.
        if (wparam != FALSE) watch->EndNow();
        return 0;
      case kConsoleEnd: watch->EndNow(); return 0;
      default: break;
    }
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void SessionEndWatch::EndNow() {
  if (!ran_) {
    // Set before the call, so a message dispatched while the callback runs cannot start it again.
    ran_ = true;
    if (endNow_) endNow_();
  }
  SetEvent(ended_);
}

}  // namespace lv::platform
