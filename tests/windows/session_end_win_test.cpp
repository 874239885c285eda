// The session-end watcher with real window messages and its console handler called as the
// system calls it, from a thread of its own, while this thread runs a message loop.
#include "platform/win/session_end_win.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;
using lv::platform::SessionEndWatch;

// Dispatches this thread's messages until done() holds or the time is up.
template <typename Done>
bool PumpUntil(Done done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(5);
  }
  return true;
}

TEST(SessionEndWatch, TheSessionsEndRunsTheTeardownBeforeTheMessageReturns) {
  int ended = 0;
  SessionEndWatch watch([&] { ++ended; }, 2000ms);
  ASSERT_TRUE(watch.ok());
  EXPECT_EQ(SendMessageW(watch.window(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
  EXPECT_EQ(ended, 0);
  // A cancelled end: the program goes on.
  SendMessageW(watch.window(), WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
  EXPECT_EQ(ended, 0);
  SendMessageW(watch.window(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
  EXPECT_EQ(ended, 1);
  SendMessageW(watch.window(), WM_ENDSESSION, TRUE, 0);
  EXPECT_EQ(ended, 1);
}

TEST(SessionEndWatch, AConsoleCloseWaitsForTheTeardownOnTheWindowsThread) {
  const DWORD ui_thread = GetCurrentThreadId();
  std::atomic<DWORD> ran_on{0};
  std::atomic<bool> handler_returned{false};
  std::atomic<bool> returned_during_teardown{false};
  SessionEndWatch watch(
      [&] {
        Sleep(200);
        returned_during_teardown = handler_returned.load();
        ran_on = GetCurrentThreadId();
      },
      5000ms);
  ASSERT_TRUE(watch.ok());
  BOOL handled = FALSE;
  std::thread console([&] {
    handled = SessionEndWatch::OnConsoleEvent(CTRL_CLOSE_EVENT);
    handler_returned = true;
  });
  EXPECT_TRUE(PumpUntil([&] { return handler_returned.load(); }, 10000ms));
  console.join();
  EXPECT_EQ(handled, TRUE);
  EXPECT_EQ(ran_on.load(), ui_thread);
  EXPECT_FALSE(returned_during_teardown.load());
}

TEST(SessionEndWatch, AStuckWindowThreadHoldsTheConsoleCloseOnlyForTheBound) {
  std::atomic<int> ended{0};
  SessionEndWatch watch([&] { ++ended; }, 300ms);
  ASSERT_TRUE(watch.ok());
  // This thread dispatches nothing meanwhile, as a hung user-interface thread would.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(SessionEndWatch::OnConsoleEvent(CTRL_C_EVENT), TRUE);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, 250ms);
  EXPECT_LT(waited, 5s);
  EXPECT_EQ(ended.load(), 0);
}

TEST(SessionEndWatch, OtherConsoleEventsAndNoWatcherAreLeftToTheSystem) {
  EXPECT_EQ(SessionEndWatch::OnConsoleEvent(CTRL_C_EVENT), FALSE);
  SessionEndWatch watch([] {}, 100ms);
  ASSERT_TRUE(watch.ok());
  EXPECT_EQ(SessionEndWatch::OnConsoleEvent(0x1234), FALSE);
}

}  // namespace
