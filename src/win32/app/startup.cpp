#include "win32/app/startup.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <objbase.h>
#include <string>

#include "core/teardown_watchdog.h"
#include "platform/debug_output.h"
#include "platform/win/session_end_win.h"
#include "win32/adapters/exception_box.h"
#include "win32/adapters/input_filter.h"
#include "win32/countdown/close_countdown_window.h"
#include "win32/game/game_window.h"
#include "win32/launcher/launcher_window.h"

namespace lv::win32 {
namespace {

// COM on this thread for as long as the windows live.
class ComApartment {
 public:
  ComApartment() : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComApartment() {
    if (ok_) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool ok_;
};

void RunMessageLoop(const InputFilterSlot& filters) {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (filters.Filter(message)) continue;
    // Tab and Shift+Tab move between the controls of the window that has the keyboard.
    HWND top = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (top && IsDialogMessageW(top, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// The three windows, made in their order and gone in the reverse one.
struct Windows {
  std::unique_ptr<LauncherWindow> launcher;
  std::unique_ptr<GameWindow> game;
  std::unique_ptr<CloseCountdownWindow> countdown;

  // The one teardown: the servers stop with their windows, the browsers' stores are written.
  void TearDown() {
    countdown.reset();
    game.reset();
    launcher.reset();
  }
};

// The launcher (the main window), then the game window and the close-countdown window, both
// hidden. Start-up is the one place that knows more than one window: the launcher's hand-off
// shows the game, the game's change-server brings the launcher back.
void Run(HINSTANCE instance, int show_command, const BrowserFactory& browsers) {
  ComApartment com;
  InputFilterSlot filters;
  Windows windows;
  // Windows may end the process as soon as it has said that the session ends or the console
  // closes, so the teardown runs right there and the process ends after it.
  lv::platform::SessionEndWatch session_end(
      [&windows] {
        windows.TearDown();
        lv::FlushDebugOutput();
        std::exit(0);
      },
      lv::shutdown::kTeardownBound + std::chrono::seconds(1));
  LauncherWindow::RegisterClasses(instance);
  GameWindow::RegisterClasses(instance);
  const LauncherSettings launcher_settings;
  windows.launcher = std::make_unique<LauncherWindow>(
      instance, filters, browsers,
      LauncherEvents{.hand_off =
                         [&](const std::u16string& game_address, bool by_publisher_page) {
                           windows.game->Show();
                           windows.game->StartGame(launcher_settings.channel, game_address,
                                                   by_publisher_page);
                         }},
      launcher_settings);
  windows.game = std::make_unique<GameWindow>(
      instance, filters, browsers,
      GameWindowEvents{.change_server = [&] { windows.launcher->ShowWithStartPage(); },
                       // The loop ends and the one teardown below runs.
                       .end_program = [] { PostQuitMessage(0); }});
  windows.countdown = std::make_unique<CloseCountdownWindow>(instance);
  windows.launcher->Show(show_command);
  RunMessageLoop(filters);
  windows.TearDown();
}

}  // namespace

int RunClient(HINSTANCE instance, int show_command, const BrowserFactory& browsers) {
  try {
    Run(instance, show_command, browsers);
  } catch (...) {
    ShowExceptionBox(nullptr, CurrentExceptionText());
  }
  // The one teardown: the windows and their servers are gone by here; the debug lines that
  // still wait reach the channel.
  lv::FlushDebugOutput();
  return 0;
}

}  // namespace lv::win32
