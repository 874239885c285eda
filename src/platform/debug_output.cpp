#include "platform/debug_output.h"

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace lv {
namespace {

std::mutex& SinkMutex() {
  static std::mutex mutex;
  return mutex;
}

DebugSink& Sink() {
  static DebugSink sink;
  return sink;
}

// The lines on their way to the system channel. Never destroyed: the writer thread may still
// be inside a blocked write while the process exits.
struct LineQueue {
  std::mutex mutex;
  std::condition_variable wake;     // lines arrived
  std::condition_variable drained;  // the writer caught up
  std::condition_variable hurry;    // a flush waits
  int flushing = 0;                 // how many flushes wait
  std::deque<std::u16string> lines;
  std::size_t dropped = 0;
  bool writing = false;
  bool writer_started = false;
  std::shared_ptr<const DebugLogChannel> log;
};

LineQueue& Queue() {
  static LineQueue* queue = new LineQueue();
  return *queue;
}

std::u16string DroppedLine(std::size_t count) {
  std::u16string line = u"Debug output dropped\uFF1A";
  for (char c : std::to_string(count)) line.push_back(static_cast<char16_t>(c));
  line += u" lines";
  return line;
}

void RunWriter() {
  LineQueue& queue = Queue();
  std::unique_lock lock(queue.mutex);
  for (;;) {
    queue.wake.wait(lock, [&] { return !queue.lines.empty() || queue.dropped > 0; });
    // Lines come in bursts (a connection's opening and closing lines): gathered for a moment,
    // a burst costs this thread one wake-up and one write instead of one for each line. A
    // flush ends the moment early.
    queue.hurry.wait_for(lock, kGatherTime, [&] { return queue.flushing > 0; });
    std::deque<std::u16string> lines;
    lines.swap(queue.lines);
    const std::size_t dropped = std::exchange(queue.dropped, 0);
    const std::shared_ptr<const DebugLogChannel> log = queue.log;
    queue.writing = true;
    lock.unlock();
    try {
      // The lines that did not fit came after the ones taken here.
      if (dropped > 0) lines.push_back(DroppedLine(dropped));
      // The file first: a standard error nobody drains (a full pipe) must not keep the lines
      // from the log that exists for exactly that player.
      if (log) {
        try {
          (*log)(lines);
        } catch (...) {
        }
      }
      SystemDebugOutput(lines);
    } catch (...) {
      // No memory to convert or join them: these lines are lost, the writer is not.
    }
    lock.lock();
    queue.writing = false;
    if (queue.lines.empty() && queue.dropped == 0) queue.drained.notify_all();
  }
}

void FlushAtExit() { FlushDebugOutput(); }

void Enqueue(std::u16string_view line) {
  LineQueue& queue = Queue();
  std::lock_guard lock(queue.mutex);
  if (!queue.writer_started) {
    try {
      std::thread(RunWriter).detach();
      queue.writer_started = true;
      std::atexit(FlushAtExit);
    } catch (...) {
      // No thread now: this line is lost, the next one tries again.
      return;
    }
  }
  if (queue.lines.size() >= kDebugQueueMax) {
    ++queue.dropped;
  } else {
    try {
      queue.lines.emplace_back(line);
    } catch (...) {
      ++queue.dropped;
    }
  }
  queue.wake.notify_one();
}

}  // namespace

void DebugOutput(std::u16string_view line) {
  {
    std::lock_guard lock(SinkMutex());
    if (Sink()) {
      Sink()(line);
      return;
    }
  }
  Enqueue(line);
}

bool FlushDebugOutput(std::chrono::milliseconds timeout) {
  LineQueue& queue = Queue();
  std::unique_lock lock(queue.mutex);
  ++queue.flushing;
  queue.hurry.notify_all();
  const bool written = queue.drained.wait_for(lock, timeout, [&] {
    return (queue.lines.empty() && queue.dropped == 0 && !queue.writing) || !queue.writer_started;
  });
  --queue.flushing;
  return written;
}

void SetDebugLogChannel(DebugLogChannel channel) {
  auto shared = channel ? std::make_shared<const DebugLogChannel>(std::move(channel)) : nullptr;
  LineQueue& queue = Queue();
  std::lock_guard lock(queue.mutex);
  queue.log = std::move(shared);
}

DebugSink SetDebugSink(DebugSink sink) {
  std::lock_guard lock(SinkMutex());
  return std::exchange(Sink(), std::move(sink));
}

}  // namespace lv
