/*
 * Makes a factory holding one shared environment, which every browser it makes receives; the
 * environment lasts until the factory's copies and those browsers let go.
 */
#include "win32/adapters/webview2_browser.h"

#include <memory>

#include "win32/adapters/browser_environment.h"
#include "win32/adapters/system_browser.h"

namespace lv::win32 {

BrowserFactory SystemBrowsers() {
  auto environment = std::make_shared<BrowserEnvironment>();
  return [environment](HWND parent, const BrowserEvents& events) -> std::unique_ptr<Browser> {
    return std::make_unique<SystemBrowser>(parent, events, environment);
  };
}

}  // namespace lv::win32
