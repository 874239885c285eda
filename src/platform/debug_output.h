// The debugger output channel: one wide line per call. On Linux a line goes to standard error,
// on Windows to the debug-string call. Tests install a capturing sink.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace lv {

using DebugSink = std::function<void(std::u16string_view line)>;

// How many lines wait for the system channel at most; more are dropped and counted.
inline constexpr std::size_t kDebugQueueMax = 1024;

// Writes one line. Safe from any thread and never blocks on the channel: lines for the system
// channel wait in a bounded queue that one writer thread empties (within kGatherTime of the
// first waiting line), so a standard error nobody reads (a full pipe) costs lines, not a
// server thread. When lines were dropped, the writer says how many after the lines that were
// waiting. An installed sink is called at once.
void DebugOutput(std::u16string_view line);

// Waits until the queue is empty and its last line written, or the timeout has passed; true
// when everything was written. Also runs when the process exits normally, for half a second.
bool FlushDebugOutput(std::chrono::milliseconds timeout = std::chrono::milliseconds(500));

// A second channel for the lines that go to the system's (the support log): the writer thread
// hands it each batch before the system channel; an exception from it costs that batch only.
// Not called while a sink is installed. An empty function removes it.
using DebugLogChannel = std::function<void(const std::deque<std::u16string>& lines)>;
void SetDebugLogChannel(DebugLogChannel channel);

// Replaces the sink (an empty function restores the system's channel) and returns the old one.
DebugSink SetDebugSink(DebugSink sink);

// How long the writer thread gathers lines before it writes them; a flush does not wait for it.
inline constexpr std::chrono::milliseconds kGatherTime{10};

// The system's own channel (standard error here, the debug-string call on Windows); blocks
// while the channel does.
void SystemDebugOutput(std::u16string_view line);
// The lines in order, at once where the channel allows it.
void SystemDebugOutput(const std::deque<std::u16string>& lines);

}  // namespace lv
