// What a window of the Windows shell asks of its embedded browser, and what the browser tells
// it. The windows know only this interface: the shipped program puts the system's browser
// behind it, the window tests a scripted browser of their own. Every call and every event runs
// on the window's thread.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace lv::win32 {

// A navigation that the browser is about to start.
struct NavigationStart {
  // Exactly as the browser reports it (a hand-off address included).
  std::u16string address;
  // The top-level document navigates (false: a frame, nested ones included).
  bool top_level = true;
  // The navigation can still be cancelled (answered by the event's return value).
  bool cancellable = true;
};

// What the browser reports. Empty functions are not called.
struct BrowserEvents {
  // Every navigation of the top-level document and of every frame, before it starts. True
  // cancels it (where it can be cancelled).
  std::function<bool(const NavigationStart& navigation)> navigation_starting;
  // A navigation of the top-level document or of a frame reached its target: its address.
  std::function<void(const std::u16string& address)> address_reached;
  // A load of the top-level document ended, successfully or not.
  std::function<void(bool ok)> load_finished;
  // A document of the page or of a frame finished loading.
  std::function<void()> document_loaded;
  // The page asked to cover the screen (true) or to give it back (false).
  std::function<void(bool on)> full_screen_requested;
  // The page's renderer ended (crashed or killed): the page is gone until it is loaded again.
  std::function<void()> renderer_ended;
  // The top-level document's page interface sent a message; `sender` is the address of the
  // sending document as the browser reports it.
  std::function<void(const std::u16string& sender, const std::u16string& message)> page_message;
  // A key pressed while the page has the keyboard, before the page sees it: the virtual-key
  // code and whether it is a repeat. True stops it there.
  std::function<bool(UINT virtual_key, bool repeat, bool released)> key_pressed;
};

class Browser {
 public:
  virtual ~Browser() = default;

  // Starts loading an address, a hand-off address included (reported, then cancelled by the
  // window). A script address ("javascript:...") is never opened.
  virtual void Open(std::u16string_view address) = 0;
  // The blank page, "about:blank".
  virtual void Blank() = 0;
  virtual void Stop() = 0;
  virtual void Reload() = 0;
  // The current page's address, "about:blank" on the blank page.
  virtual std::u16string CurrentAddress() const = 0;
  // Runs a script in the current top-level document; result and failures are ignored.
  virtual void RunScript(std::u16string_view script) = 0;
  // Reads document.title of the top-level document (empty when the page has none) and hands it
  // to `done` later, on the window's thread.
  virtual void RequestDocumentTitle(std::function<void(const std::u16string& title)> done) = 0;
  virtual void SetMuted(bool muted) = 0;
  // Whether a right click over the page opens the browser's own menu (on at first).
  virtual void SetContextMenus(bool enabled) = 0;
  // Asks the page to leave its full screen; it answers with full_screen_requested(false).
  virtual void LeavePageFullScreen() = 0;
  // Clears the browsing data except the cookies; `done(true)` when it is done, `done(false)`
  // with `why` when this browser cannot (nothing is half-done then).
  virtual void ClearCacheKeepingCookies(
      std::function<void(bool ok, const std::u16string& why)> done) = 0;
  // Sends a message (JSON text) to the top-level document's page interface.
  virtual void PostPageMessage(std::u16string_view json) = 0;

  // The browser's place in its parent window's client area, and whether it shows.
  virtual void SetPlace(const RECT& place) = 0;
  virtual void SetVisible(bool visible) = 0;
  // Gives the page the keyboard.
  virtual void Focus() = 0;
};

// Makes the browser for a window: a child of `parent`, hidden until SetVisible, reporting to
// `events` (which outlive it). Never null: a browser that cannot start shows why in its place.
using BrowserFactory =
    std::function<std::unique_ptr<Browser>(HWND parent, const BrowserEvents& events)>;

}  // namespace lv::win32
