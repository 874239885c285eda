// The browser adapter's test carrier: two plain windows (one as the launcher, one as the game
// window) with the shipped system browser in each, one environment between them, each event
// logged (LV_PROBE_LOG) and answered as a window would: hand-off addresses cancelled, F9 taken
// by the window, the launcher's page interface wired to the shared judge. With the stand-in
// runtime beside it the test follows every path of the adapter; with no loader, or the real
// loader and no runtime, it shows the missing-browser message in both windows.
#include <windows.h>

#include <cstdio>
#include <deque>
#include <fstream>
#include <memory>
#include <string>

#include "core/page/outside_address.h"
#include "lanternvale/build_config.h"
#include "platform/code_page.h"
#include "platform/debug_output.h"
#include "win32/adapters/page_interface.h"
#include "win32/adapters/webview2_browser.h"

namespace {

using namespace lv::win32;

void Log(const std::u16string& line) {
  static std::ofstream file = [] {
    char path[MAX_PATH];
    std::ofstream opened;
    if (GetEnvironmentVariableA("LV_PROBE_LOG", path, MAX_PATH)) {
      opened.open(path, std::ios::app | std::ios::binary);
    }
    return opened;
  }();
  file << lv::codepage::ToUtf8(line) << '\n';
  file.flush();
}

std::u16string Number(long long value) { return lv::codepage::FromUtf8(std::to_string(value)); }

LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

class ProbeWindow {
 public:
  ProbeWindow(const BrowserFactory& browsers, std::u16string name, int left, bool with_interface)
      : name_(std::move(name)) {
    window_ =
        CreateWindowExW(0, L"LanternvaleBrowserProbe",
                        (L"Browser probe " + std::wstring(name_.begin(), name_.end())).c_str(),
                        WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, left, 40, 640, 480, nullptr, nullptr,
                        GetModuleHandleW(nullptr), nullptr);
    if (with_interface) {
      PageInterfaceWiring wiring;
      wiring.window = lv::page::Window::kLauncher;
      wiring.hosts = BuildPublisherHosts(lv::config::kStartPageHost);
      wiring.client_count = [] { return std::size_t{3}; };
      wiring.jump_to = [this](const std::u16string& address, const std::u16string& from) {
        Log(name_ + u" jump_to " + address + u" from " + from);
      };
      interface_ = std::make_unique<PageInterface>(std::move(wiring));
    }
    events_.navigation_starting = [this](const NavigationStart& start) {
      const bool cancel = lv::page::IsHandOffAddress(start.address);
      Log(name_ + u" starting " + start.address + (start.top_level ? u" top" : u" frame") +
          (cancel ? u" cancelled" : u""));
      return cancel;
    };
    events_.address_reached = [this](const std::u16string& address) {
      Log(name_ + u" reached " + address);
    };
    events_.load_finished = [this](bool ok) {
      Log(name_ + u" load_finished " + (ok ? u"1" : u"0"));
      if (on_first_load_) {
        auto action = std::move(on_first_load_);
        on_first_load_ = nullptr;
        action();
      }
    };
    events_.document_loaded = [this] { Log(name_ + u" document_loaded"); };
    events_.full_screen_requested = [this](bool on) {
      Log(name_ + u" full_screen " + (on ? u"1" : u"0"));
    };
    events_.renderer_ended = [this] { Log(name_ + u" renderer_ended"); };
    if (interface_) {
      events_.page_message = [this](const std::u16string& sender, const std::u16string& message) {
        Log(name_ + u" page_message " + sender + u" " + message);
        interface_->OnPageMessage(*browser_, sender, message);
      };
    }
    events_.key_pressed = [this](UINT key, bool repeat, bool released) {
      Log(name_ + u" key " + Number(key) + (released ? u" up" : u" down") +
          (repeat ? u" repeat" : u""));
      return key == VK_F9;
    };
    browser_ = browsers(window_, events_);
    // As the launcher does while its filter is installed.
    if (interface_) browser_->SetContextMenus(false);
    RECT client;
    GetClientRect(window_, &client);
    InflateRect(&client, -8, -8);
    browser_->SetPlace(client);
  }
  ~ProbeWindow() {
    browser_.reset();
    DestroyWindow(window_);
  }

  void Show() {
    ShowWindow(window_, SW_SHOWNORMAL);
    browser_->SetVisible(true);
  }
  Browser& browser() { return *browser_; }
  void OnFirstLoad(std::function<void()> action) { on_first_load_ = std::move(action); }
  const std::u16string& name() const { return name_; }

 private:
  std::u16string name_;
  HWND window_ = nullptr;
  BrowserEvents events_;
  std::unique_ptr<PageInterface> interface_;
  std::unique_ptr<Browser> browser_;
  std::function<void()> on_first_load_;
};

std::u16string StartAddress() {
  return u"http://" + lv::codepage::FromUtf8(std::string(lv::config::kStartPageHost)) +
         u"/start?channel=32";
}

}  // namespace

// The debug lines as the program writes them, also into <LV_PROBE_LOG>.debug (from the debug
// output's own thread), since Wine shows none of the debug-string call here.
void CopyDebugLines() {
  char path[MAX_PATH];
  if (!GetEnvironmentVariableA("LV_PROBE_LOG", path, MAX_PATH)) return;
  auto file = std::make_shared<std::ofstream>(std::string(path) + ".debug",
                                              std::ios::app | std::ios::binary);
  lv::SetDebugLogChannel([file](const std::deque<std::u16string>& lines) {
    for (const auto& line : lines) *file << lv::codepage::ToUtf8(line) << '\n';
    file->flush();
  });
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  CopyDebugLines();
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = &ProbeProc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = L"LanternvaleBrowserProbe";
  RegisterClassExW(&window_class);
  {
    const BrowserFactory browsers = SystemBrowsers();
    ProbeWindow launcher(browsers, u"launcher", 20, true);
    // Made while its window is hidden, shown later, as the game window's is.
    ProbeWindow game(browsers, u"game", 680, false);
    launcher.Show();
    launcher.browser().Blank();
    // The game window shows once the launcher's blank page is there, or after a while when no
    // page ever comes (no runtime).
    bool game_shown = false;
    auto show_game = [&] {
      if (game_shown) return;
      game_shown = true;
      game.Show();
    };
    static std::function<void()> on_timer;
    on_timer = show_game;
    SetTimer(nullptr, 0, 3000, [](HWND, UINT, UINT_PTR, DWORD) { on_timer(); });
    launcher.OnFirstLoad([&] {
      show_game();
      launcher.browser().Open(StartAddress());
      launcher.OnFirstLoad([&] {
        Browser& browser = launcher.browser();
        browser.Open(u" javascript:alert(1)");
        browser.Open(u"client://loadgame|http://127.0.0.1:18580/game?windowsize=max");
        browser.RequestDocumentTitle(
            [](const std::u16string& title) { Log(u"launcher title " + title); });
        browser.ClearCacheKeepingCookies([](bool ok, const std::u16string& why) {
          Log(u"launcher cleared " + std::u16string(ok ? u"1" : u"0") + u" " + why);
        });
        browser.SetMuted(true);
        browser.Focus();
        game.browser().Open(u"http://127.0.0.1:18580/game?from=probe");
        Log(u"launcher current " + browser.CurrentAddress());
      });
    });
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  CoUninitialize();
  return 0;
}
