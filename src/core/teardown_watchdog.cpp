/*
 * Runs a thread that sleeps until it is told the work is finished or the deadline passes, with a
 * mutex-guarded flag deciding which.
 */
#include "core/teardown_watchdog.h"

#include <utility>

namespace lv::shutdown {

std::u16string TeardownOverrunLine(std::chrono::milliseconds bound) {
  std::u16string line = u"Exit: browser storage not written within ";
  for (char c : std::to_string(bound.count())) line += static_cast<char16_t>(c);
  line += u" ms, leaving without it";
  return line;
}

TeardownWatchdog::TeardownWatchdog(std::chrono::milliseconds bound,
                                   std::function<void()> on_overrun) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  thread_ = std::thread([this, deadline, on_overrun = std::move(on_overrun)] {
    std::unique_lock lock(mutex_);
    // Checking the flag covers spurious wake-ups and a Finished() that came before the wait began.
    if (changed_.wait_until(lock, deadline, [this] { return finished_; })) return;
    // Released first so that Finished() does not block while the callback runs.
    lock.unlock();
    if (on_overrun) on_overrun();
  });
}

TeardownWatchdog::~TeardownWatchdog() {
  // Without this the join would last until the deadline.
  Finished();
  thread_.join();
}

void TeardownWatchdog::Finished() {
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  changed_.notify_all();
}

}  // namespace lv::shutdown
