#include "core/game/exit_flow.h"

namespace lv::game {
namespace {

void TearDown(const ExitSteps& steps) {
  steps.navigate_blank();
  steps.hide_tray_icon();
  steps.stop_server();
}

}  // namespace

void RunExitFlow(const ExitSteps& steps) {
  if (!steps.confirm()) return;
  steps.stop_browser();
  steps.close_window();
  try {
    TearDown(steps);
  } catch (...) {
    // A tray icon that the system no longer knows fails the first time only: it is already
    // marked hidden when the second round comes.
    try {
      TearDown(steps);
    } catch (...) {
      // Leaving the process alive with no window would strand the player.
    }
  }
  steps.mark_destroying();
  steps.end_process();
}

bool ExitTimerTick(int& exit_ticks) {
  --exit_ticks;
  return exit_ticks == 0;
}

}  // namespace lv::game
