// The game window's way out: the question, then the logic's steps (core/game/exit_flow.h) over
// the window's browser, tray icon and server, and the program's end.
#include "core/game/exit_flow.h"
#include "win32/game/game_server.h"
#include "win32/game/game_tray.h"
#include "win32/game/game_window.h"

namespace lv::win32 {

void GameWindow::OnCloseClicked() {
  // One question at a time (the tray's menu stays open to the player while it shows).
  if (ending_ || question_open_) return;
  lv::game::ExitSteps steps;
  steps.confirm = [this] {
    question_open_ = true;
    const int answer = MessageBoxW(window_, L"亲，确定要退出游戏吗？", L"呜呜呜。。。", MB_YESNO);
    question_open_ = false;
    return answer == IDYES;
  };
  steps.stop_browser = [this] { browser_->Stop(); };
  // Not the main window: closing only hides it.
  steps.close_window = [this] { ShowWindow(window_, SW_HIDE); };
  steps.navigate_blank = [this] { browser_->Blank(); };
  steps.hide_tray_icon = [this] { tray_->SetIconVisible(false); };
  steps.stop_server = [this] { server_->Stop(); };
  // Nothing may react any more while the program ends: no key, click or page event.
  steps.mark_destroying = [this] {
    ending_ = true;
    filters_.Install({});
  };
  // Start-up ends the loop and tears the program down once, with exit code 0.
  steps.end_process = [this] {
    if (events_.end_program) events_.end_program();
  };
  lv::game::RunExitFlow(steps);
}

}  // namespace lv::win32
