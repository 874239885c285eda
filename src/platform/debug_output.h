// The debugger output channel: one wide line per call. On Linux a line goes to standard error,
// on Windows to the debug-string call. Tests install a capturing sink.
#pragma once

#include <functional>
#include <string_view>

namespace lv {

using DebugSink = std::function<void(std::u16string_view line)>;

// Writes one line. Safe from any thread; lines never interleave.
void DebugOutput(std::u16string_view line);

// Replaces the sink (an empty function restores the system's channel) and returns the old one.
DebugSink SetDebugSink(DebugSink sink);

// The system's own channel (standard error here, the debug-string call on Windows).
void SystemDebugOutput(std::u16string_view line);

}  // namespace lv
