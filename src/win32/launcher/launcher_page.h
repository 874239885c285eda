// The launcher's start-page browser in the Windows shell: the black panel in the browser's place
// with the browser in it (larger than the panel, which cuts off where its scroll bars would be),
// the first blank page dressed as the loading page before the start page, and the hand-off of
// the page's game address (core/launcher/page_handoff.h) for the top-level document and frames.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "win32/adapters/browser.h"

namespace lv::win32 {

class LauncherPage {
 public:
  // What the hand-off and the page's reports ask of the launcher window.
  struct WindowSteps {
    std::function<void()> stop_server;
    std::function<void()> hide_launcher;
    std::function<void(const std::u16string& game_address)> hand_off;
    std::function<void(const std::u16string& text)> set_address_box;
  };

  static constexpr RECT kPanelPlace{485, 195, 485 + 605, 195 + 365};

  // Registers the panel's window class once per process; throws when it cannot.
  static void RegisterClasses(HINSTANCE instance);

  // The panel as a child of `window` and the browser in it, shown. Throws when the panel
  // cannot be made.
  LauncherPage(HWND window, const BrowserFactory& browsers, int channel,
               std::string_view start_page_host, WindowSteps steps);
  ~LauncherPage();
  LauncherPage(const LauncherPage&) = delete;
  LauncherPage& operator=(const LauncherPage&) = delete;

  // The window whose descendants show the page (the filter's "inside the browser").
  HWND Host() const { return panel_; }
  Browser& PageBrowser() { return *browser_; }

  // The blank page, which becomes the loading page once it is there.
  void OpenFirstBlankPage();
  // The channel's start page with a new "ver" (seeded by the time), or the blank page in debug
  // mode; after the first blank page once that is there, so as not to cancel it.
  void LoadStartPage();
  // The debug address box's text, by the typed-address rules.
  void OpenTyped(std::u16string_view text);
  // A "jumpto" address (judged by the server already).
  void Open(std::u16string_view address);
  // Keys of the page while the launcher's filter is the installed one.
  bool LauncherFilterInstalled() const { return launcher_filter_installed_; }

 private:
  static LRESULT CALLBACK PanelProc(HWND panel, UINT message, WPARAM wparam, LPARAM lparam);
  bool OnNavigationStarting(const NavigationStart& navigation);
  void OnAddressReached(const std::u16string& address);
  void RunPageSteps(const std::u16string& address);
  void OpenWaitingPage();

  int channel_;
  // The start page's host in code page 936, as the hand-off compares it.
  std::string host_bytes_;
  std::string start_page_host_;
  WindowSteps steps_;
  HWND panel_ = nullptr;
  bool first_blank_page_ = true;
  // The page asked for while the first blank page is still on its way.
  std::optional<std::u16string> waiting_;
  // A hand-off run when its navigation started: the report of the same navigation reaching its
  // target (where it could not be cancelled) hands off nothing again.
  std::optional<std::u16string> handed_off_at_start_;
  // The game window's filter takes over from the first hand-off on.
  bool launcher_filter_installed_ = true;
  // Outlives the browser, which reports to it.
  BrowserEvents events_;
  std::unique_ptr<Browser> browser_;
};

}  // namespace lv::win32
