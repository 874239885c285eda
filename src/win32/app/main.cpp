// The Windows shell's start-up: COM for the imaging component, the launcher, one message loop.
// Every way out (the loop's end, a failure while the windows are made) goes through the same
// teardown and returns exit code 0; a failure is reported first in the exception box.
#include <windows.h>

#include <objbase.h>

#include "platform/debug_output.h"
#include "win32/adapters/exception_box.h"
#include "win32/launcher/launcher_window.h"

namespace {

// COM on this thread for as long as the windows live.
class ComApartment {
 public:
  ComApartment() : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComApartment() {
    if (ok_) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool ok_;
};

void RunMessageLoop(HWND main_window) {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Tab and Shift+Tab move between the launcher's buttons.
    if (IsWindow(main_window) && IsDialogMessageW(main_window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void Run(HINSTANCE instance, int show_command) {
  ComApartment com;
  lv::win32::LauncherWindow::RegisterClasses(instance);
  lv::win32::LauncherWindow launcher(instance);
  launcher.Show(show_command);
  RunMessageLoop(launcher.Handle());
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*command_line*/,
                    int show_command) {
  try {
    Run(instance, show_command);
  } catch (...) {
    lv::win32::ShowExceptionBox(nullptr, lv::win32::CurrentExceptionText());
  }
  // The one teardown: the windows and their server are gone by here; the debug lines that
  // still wait reach the channel.
  lv::FlushDebugOutput();
  return 0;
}
