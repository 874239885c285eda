// The shipped Windows program: the client with the system's browser behind its windows.
#include <windows.h>

#include "win32/app/startup.h"
#if LV_SYSTEM_BROWSER
#include "win32/adapters/webview2_browser.h"
#else
#include "win32/adapters/missing_browser.h"
#endif

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*command_line*/,
                    int show_command) {
#if LV_SYSTEM_BROWSER
  return lv::win32::RunClient(instance, show_command, lv::win32::SystemBrowsers());
#else
  return lv::win32::RunClient(instance, show_command,
                              lv::win32::MissingBrowsers(u"Browser: this build has none"));
#endif
}
