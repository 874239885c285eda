/*
 * Runs the watchdog against real time with short bounds and counts how often its overrun callback
 * fires. A teardown that calls Finished, or whose watchdog goes out of scope, must leave the count
 * at zero. One that does neither must raise it to exactly one, from another thread.
 */
#include "core/teardown_watchdog.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;
using lv::shutdown::TeardownWatchdog;

TEST(TeardownWatchdog, ATeardownThatFinishesInTimeIsLeftAlone) {
  std::atomic<int> overruns = 0;
  {
    TeardownWatchdog watchdog(200ms, [&] { ++overruns; });
    std::this_thread::sleep_for(20ms);
    watchdog.Finished();
    // Well past the bound: a finished teardown is not cut short afterwards either.
    std::this_thread::sleep_for(400ms);
  }
  EXPECT_EQ(overruns, 0);
}

TEST(TeardownWatchdog, AStuckTeardownIsCutOffOnceAtTheBound) {
  std::atomic<int> overruns = 0;
  std::atomic<std::thread::id> overrun_thread;
  const auto start = std::chrono::steady_clock::now();
  std::chrono::steady_clock::duration cut_after{};
  {
    TeardownWatchdog watchdog(150ms, [&] {
      cut_after = std::chrono::steady_clock::now() - start;
      overrun_thread = std::this_thread::get_id();
      // Raised last, because the waiting loop ends on it: cut_after is a plain duration, and this
      // atomic increment is what makes it visible to the test thread.
      ++overruns;
    });
    // The stuck teardown, on this thread; the cut comes from the watchdog's own.
    while (overruns == 0 && std::chrono::steady_clock::now() - start < 10s)
      std::this_thread::sleep_for(5ms);
    // Two more bounds' worth of time, in which a repeated cut would show.
    std::this_thread::sleep_for(300ms);
  }
  EXPECT_EQ(overruns, 1);
  EXPECT_GE(cut_after, 150ms);
  EXPECT_NE(overrun_thread.load(), std::this_thread::get_id());
}

TEST(TeardownWatchdog, DestroyingItCountsAsFinished) {
  std::atomic<int> overruns = 0;
  {
    TeardownWatchdog watchdog(100ms, [&] { ++overruns; });
  }
  std::this_thread::sleep_for(250ms);
  EXPECT_EQ(overruns, 0);
}

TEST(TeardownWatchdog, TheLineNamesTheBound) {
  EXPECT_EQ(lv::shutdown::TeardownOverrunLine(3000ms),
            u"Exit: browser storage not written within 3000 ms, leaving without it");
}

}  // namespace
