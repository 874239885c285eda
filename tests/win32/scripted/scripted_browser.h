// A browser of the window tests' own behind the Windows shell's browser interface: a child
// window that paints the address it shows, loads nothing, and plays the pages' part from a
// script file (LV_SCRIPTED_BROWSER), logging every call and event (LV_SCRIPTED_BROWSER_LOG) so
// that a test can follow the whole road from outside. Never part of the shipped program.
#pragma once

#include "win32/adapters/browser.h"

namespace lv::win32::testing {

// The factory that start-up takes; reads the script once, at the first browser.
BrowserFactory ScriptedBrowsers();

}  // namespace lv::win32::testing
