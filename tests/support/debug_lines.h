// What the server tests wait on: a condition polled until a deadline, and the debug lines
// written meanwhile.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/debug_output.h"

namespace lvtest {

// False when `condition` still fails after `deadline`.
inline bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Records every debug line, from any thread, for as long as it lives.
class DebugLines {
 public:
  DebugLines() {
    previous_ = lv::SetDebugSink([this](std::u16string_view line) {
      std::lock_guard lock(mutex_);
      lines_.emplace_back(line);
    });
  }
  ~DebugLines() { lv::SetDebugSink(previous_); }
  DebugLines(const DebugLines&) = delete;
  DebugLines& operator=(const DebugLines&) = delete;

  std::vector<std::u16string> All() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  std::size_t Count() const {
    std::lock_guard lock(mutex_);
    return lines_.size();
  }
  std::size_t CountStarting(std::u16string_view prefix) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& line : lines_) n += line.starts_with(prefix);
    return n;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::u16string> lines_;
  lv::DebugSink previous_;
};

}  // namespace lvtest
