// Bounds the program's last step, the ordered teardown that writes the browser's stores to
// disk: an engine that does not finish in time must not keep the process alive.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace lv::shutdown {

// How long the teardown may take before the process ends without it.
inline constexpr std::chrono::milliseconds kTeardownBound{3000};

// The debug line written when the teardown ran over its bound.
std::u16string TeardownOverrunLine(std::chrono::milliseconds bound);

class TeardownWatchdog {
 public:
  // Starts counting. Unless Finished() comes first, on_overrun runs once, on the watchdog's own
  // thread, when bound has passed (in the program it writes the debug line and ends the process).
  TeardownWatchdog(std::chrono::milliseconds bound, std::function<void()> on_overrun);
  // Same as Finished(), then waits for the watchdog's thread.
  ~TeardownWatchdog();
  TeardownWatchdog(const TeardownWatchdog&) = delete;
  TeardownWatchdog& operator=(const TeardownWatchdog&) = delete;

  // The teardown is over; on_overrun will not run unless it already has.
  void Finished();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool finished_ = false;
  std::thread thread_;
};

}  // namespace lv::shutdown
