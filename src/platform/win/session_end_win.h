// Windows' ways of ending a running program from outside: the end of the user's session
// (WM_QUERYENDSESSION and WM_ENDSESSION, sent to every top-level window) and a console's
// close, Ctrl+C, Ctrl+Break, logoff or shutdown (a console control handler, called on a thread
// of its own). In both cases Windows may end the process as soon as the notification returns,
// so the program's teardown, which writes the browser's stores, has to be over by then:
//   - WM_ENDSESSION for a session that really ends runs end_now at once, on the thread of the
//     watcher's window (the user-interface thread), before the message returns;
//   - a console event posts end_now to that thread and waits for it, at most `bound`, so that a
//     stuck user-interface thread does not hold the console's close.
// end_now runs at most once per watcher. One watcher per process at a time.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>

namespace lv::platform {

class SessionEndWatch {
 public:
  // Makes a hidden top-level window on the calling thread and installs the console handler.
  SessionEndWatch(std::function<void()> end_now, std::chrono::milliseconds bound);
  ~SessionEndWatch();
  SessionEndWatch(const SessionEndWatch&) = delete;
  SessionEndWatch& operator=(const SessionEndWatch&) = delete;

  // False when the window could not be made.
  bool ok() const { return window_ != nullptr; }
  // The hidden window that receives the session messages.
  HWND window() const { return window_; }

  // The console control handler as the system calls it (on its own thread).
  static BOOL WINAPI OnConsoleEvent(DWORD type);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void EndNow();

  std::function<void()> endNow_;
  std::chrono::milliseconds bound_;
  HWND window_ = nullptr;
  // Set once end_now has returned; console handlers wait for it.
  HANDLE ended_ = nullptr;
  bool ran_ = false;
  bool console_handler_ = false;
};

}  // namespace lv::platform
