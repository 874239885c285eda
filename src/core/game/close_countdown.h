// The close-countdown window's seconds counter.
#pragma once

#include <string>

namespace lv::game {

struct CountdownTick {
  bool end_process = false;
  // The number to show (format "%i"), when the process goes on.
  std::string label;
};

// One tick: at 0 or below the process ends; otherwise show the value, then count down.
CountdownTick CloseTipTick(int& close_tip_seconds);

}  // namespace lv::game
