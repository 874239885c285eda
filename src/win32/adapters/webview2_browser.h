// The shipped program's browsers: the system's browser runtime behind every window, sharing one
// environment. Where the runtime or its loader is missing, each browser's place shows the
// missing-browser message and the rest of the program works.
#pragma once

#include "win32/adapters/browser.h"

namespace lv::win32 {

// COM must be initialised on the windows' thread before the first browser is made.
BrowserFactory SystemBrowsers();

}  // namespace lv::win32
