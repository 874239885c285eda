// The window tests' Windows program: the shipped client with the scripted browser behind its
// windows.
#include <windows.h>

#include "scripted/scripted_browser.h"
#include "win32/app/startup.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*command_line*/,
                    int show_command) {
  return lv::win32::RunClient(instance, show_command, lv::win32::testing::ScriptedBrowsers());
}
