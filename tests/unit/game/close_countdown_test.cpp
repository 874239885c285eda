/*
 * Each tick labels the seconds left and takes one off the caller's counter; a counter at zero ends
 * the process instead.
 */
#include "core/game/close_countdown.h"

#include <gtest/gtest.h>

namespace lv::game {
namespace {

TEST(CloseCountdown, ShowsSevenDownToOneThenEndsOnTheEighthTick) {
  int seconds = 7;
  for (int expected = 7; expected >= 1; --expected) {
    const CountdownTick tick = CloseTipTick(seconds);
    EXPECT_FALSE(tick.end_process);
    EXPECT_EQ(tick.label, std::to_string(expected));
  }
  EXPECT_EQ(seconds, 0);
  EXPECT_TRUE(CloseTipTick(seconds).end_process);
  // A counter already below zero also ends the process at once and is left unchanged.
  int negative = -3;
  EXPECT_TRUE(CloseTipTick(negative).end_process);
  EXPECT_EQ(negative, -3);
}

}  // namespace
}  // namespace lv::game
