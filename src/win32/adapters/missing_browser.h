// What stands in a window's browser place when the system's browser cannot start (its runtime or
// its loader is missing): the client's dark page with a message that says what is needed, its
// download address, and a button that opens that address in the default browser. The windows go
// on around it: every call is taken and does nothing, no navigation is ever reported.
#pragma once

#include <string>

#include "win32/adapters/browser.h"
#include "win32/adapters/browser_notice.h"

namespace lv::win32 {

// Where players get the system's browser runtime.
inline constexpr char16_t kBrowserRuntimeAddress[] =
    u"https://developer.microsoft.com/microsoft-edge/webview2/";

// Gives `notice` the message of a missing browser runtime and its download button.
void ShowMissingRuntime(BrowserNotice& notice);

// What the cache clearing answers where no browser runtime runs.
inline constexpr char16_t kNoRuntimeToClear[] = u"WebView2 运行时未安装，没有可清除的缓存。";

// A browser that shows the message; `why` is written once as a debug line by the factory.
BrowserFactory MissingBrowsers(std::u16string why);

}  // namespace lv::win32
