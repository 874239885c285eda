// The shipped Windows program: the client with the system's browser behind its windows.
#include <windows.h>

#include "win32/adapters/missing_browser.h"
#include "win32/app/startup.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*command_line*/,
                    int show_command) {
  return lv::win32::RunClient(instance, show_command,
                              lv::win32::MissingBrowsers(u"Browser: this build has none"));
}
