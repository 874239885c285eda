// The game window's part of the application-wide input: the game's keys, decided by the logic
// (core/game/game_input_rules.h) for the queued messages and for the keys the page reports.
#include "core/game/game_input_rules.h"
#include "platform/debug_output.h"
#include "win32/game/game_tray.h"
#include "win32/game/game_window.h"

namespace lv::win32 {

bool GameWindow::FilterMessage(const MSG& message) {
  if (ending_) return false;
  const lv::InputEvent input = InputEventOf(message, browser_panel_);
  if (input.kind == lv::InputKind::kOther) return false;
  return DecideInput(input);
}

bool GameWindow::DecideInput(const lv::InputEvent& input) {
  const lv::game::GameFilterDecision decision = lv::game::DecideGameInput(input, FilterState());
  ApplyDecision(decision);
  return decision.handled;
}

lv::game::GameFilterState GameWindow::FilterState() const {
  lv::game::GameFilterState state;
  state.game_loaded = tray_->GameRunning();
  state.game_window_visible = IsWindowVisible(window_) != FALSE;
  state.full_screen = full_screen_ != lv::game::FullScreen::kOff;
  // The filter stays installed while the launcher shows again: its keys are not the game's.
  state.window_active = state.game_window_visible && GetForegroundWindow() == window_;
  state.modal_open = question_open_;
  return state;
}

void GameWindow::ApplyDecision(const lv::game::GameFilterDecision& decision) {
  if (decision.write_debug_line) lv::DebugOutput(lv::game::kWindowCommandDebugLine);
  switch (decision.action) {
    case lv::game::GameAction::kRefreshGame: RefreshGame(); break;
    case lv::game::GameAction::kHideToTray: tray_->HideToTray(); break;
    case lv::game::GameAction::kRestoreFromTray: tray_->RestoreFromTray(); break;
    case lv::game::GameAction::kFullScreenKey:
      OnFullScreenEvent(lv::game::FullScreenEvent::kToggleKey);
      break;
    case lv::game::GameAction::kFullScreenEscape:
      OnFullScreenEvent(lv::game::FullScreenEvent::kEscapeKey);
      break;
    case lv::game::GameAction::kNone: break;
  }
}

}  // namespace lv::win32
