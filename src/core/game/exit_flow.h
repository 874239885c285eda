// The game window's way out, as a sequence over the calls the window supplies, and the
// countdown ticks of its (never enabled) exit timer.
#pragma once

#include <functional>

namespace lv::game {

struct ExitSteps {
  // Asks the player; false leaves everything as it was.
  std::function<bool()> confirm;
  std::function<void()> stop_browser;
  std::function<void()> close_window;
  std::function<void()> navigate_blank;
  std::function<void()> hide_tray_icon;
  std::function<void()> stop_server;
  std::function<void()> mark_destroying;
  // Ends the process; in the program it does not return.
  std::function<void()> end_process;
};

// Runs the exit flow. Stopping the browser and closing the window may throw to the caller
// (nothing has been torn down then). A failure while blanking the page, hiding the tray icon
// or stopping the server skips the rest of those three, which are then run once more; if that
// second round fails too the process still ends, as every other way out does.
void RunExitFlow(const ExitSteps& steps);

// The exit timer's tick: counts down and answers true when the countdown window is due (the
// timer then stops).
bool ExitTimerTick(int& exit_ticks);

}  // namespace lv::game
