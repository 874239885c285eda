#include "core/game/close_countdown.h"

namespace lv::game {

CountdownTick CloseTipTick(int& close_tip_seconds) {
  if (close_tip_seconds <= 0) return {true, {}};
  CountdownTick tick{false, std::to_string(close_tip_seconds)};
  --close_tip_seconds;
  return tick;
}

}  // namespace lv::game
