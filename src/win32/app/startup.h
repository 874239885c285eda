// The Windows shell's start-up, shared by the shipped program and the window tests' program
// (which differ only in the browser behind the windows): COM, the windows in their order, one
// message loop with the installed input filter, and one teardown on every way out.
#pragma once

#include <windows.h>

#include "win32/adapters/browser.h"

namespace lv::win32 {

// Runs the client until it ends; always returns exit code 0. A failure while the windows are
// made is reported in the exception box first.
int RunClient(HINSTANCE instance, int show_command, const BrowserFactory& browsers);

}  // namespace lv::win32
