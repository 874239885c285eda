// The game window in the Windows shell: a borderless top-level window that hosts the game page,
// with its own skinned title bar (GameTitleBar), two window modes (90 % of the work area,
// centred, or all of it, core/game/game_window_geometry.h), the page's and F11's full screen,
// the application-wide filter of the game's keys, the tray icon (GameTray), the control server
// (GameServer) and the way out with its question. Every decision is the logic's, as in the Qt
// game window.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/game/full_screen.h"
#include "core/game/game_input_rules.h"
#include "core/game/game_window_geometry.h"
#include "core/protocol/port_probe.h"
#include "win32/adapters/browser.h"
#include "win32/adapters/input_filter.h"
#include "win32/game/game_full_screen.h"

namespace lv::win32 {

class GameServer;
class GameTitleBar;
class GameTray;

struct GameWindowEvents {
  // The change-server button: the window and its tray icon are hidden already.
  std::function<void()> change_server;
  // The exit flow's last step.
  std::function<void()> end_program;
};

struct GameWindowSettings {
  // The first port the control server tries.
  std::uint16_t server_port = lv::protocol::kGamePortStart;
};

class GameWindow {
 public:
  // Registers the window classes once per process; throws when it cannot.
  static void RegisterClasses(HINSTANCE instance);

  // Builds the window (hidden), sized from the work area, with its controls, browser and tray.
  // `filters` and `browsers` outlive the window. Throws when the window or its skin cannot be
  // made. COM must be initialised on this thread.
  GameWindow(HINSTANCE instance, InputFilterSlot& filters, const BrowserFactory& browsers,
             GameWindowEvents events, const GameWindowSettings& settings = {});
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Shown as it is (StartGame places it), in front.
  void Show();
  // Takes over from the launcher: the game's filter, the game address, the window mode by the
  // address, the tray icon and the control server. May be called again after a return to the
  // launcher.
  void StartGame(int channel, const std::u16string& address);
  HWND Handle() const { return window_; }

 private:
  static constexpr UINT kBalloonMessage = WM_APP + 1;
  static constexpr UINT_PTR kBalloonTimer = 1;

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void CreateControls(HINSTANCE instance, const BrowserFactory& browsers);
  void WireBrowserEvents();
  void OnCommand(int command);

  // Layout and window modes.
  void LayOutChildren();
  void SetBrowserGrowth(int growth);
  void ApplyWindowMode(lv::game::ModeRequest request);
  void SetWindowSize(int width, int height);
  RECT TitleBarOnScreen() const;
  // The title bar's double click (left button only) toggles the mode.
  void OnTitleBarDoubleClick(POINT screen);

  // Full screen.
  void OnFullScreenEvent(lv::game::FullScreenEvent event);

  // The game page.
  void OnDocumentLoaded();
  // The reload key: reloads unless the browser shows the blank page.
  void RefreshGame();
  void OnChangeServerClicked();

  // The application-wide filter and the browser's keys.
  bool FilterMessage(const MSG& message);
  bool DecideInput(const lv::InputEvent& input);
  lv::game::GameFilterState FilterState() const;
  void ApplyDecision(const lv::game::GameFilterDecision& decision);

  // The close button and the tray menu's exit: the question, then the way out.
  void OnCloseClicked();

  InputFilterSlot& filters_;
  GameWindowEvents events_;
  GameWindowSettings settings_;
  HWND window_ = nullptr;
  // Outlives the browser, which reports to it.
  BrowserEvents browser_events_;
  std::unique_ptr<GameTitleBar> title_bar_;
  HWND browser_panel_ = nullptr;
  std::unique_ptr<Browser> browser_;
  std::unique_ptr<GameTray> tray_;

  lv::game::Size work_area_;
  float scale_ = lv::game::kNormalScale;
  bool maximized_ = false;
  int channel_ = 0;
  lv::game::FullScreen full_screen_ = lv::game::FullScreen::kOff;
  FullScreenPlace full_screen_place_;
  // The exit question shows: its keys are its own.
  bool question_open_ = false;
  // The way out has begun: nothing reacts any more.
  bool ending_ = false;
  // A press where the hit test moves the window, not yet followed by a motion: the system's
  // move starts at the first motion, so that a click or double click never enters it (the
  // window manager would take the pointer and swallow the double click).
  bool move_armed_ = false;
  POINT move_press_{};
  // The child that had the keyboard when the window was last left.
  HWND last_focus_ = nullptr;
  // Last, so that it stops (and its threads end) before anything else of the window goes.
  std::unique_ptr<GameServer> server_;
};

}  // namespace lv::win32
