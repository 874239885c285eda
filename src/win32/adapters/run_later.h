// Work for the windows' thread once the current event has returned: queued, then run from the
// message loop in order. For answers that the browser interface promises "later" (never from
// inside the call that asked).
#pragma once

#include <functional>

namespace lv::win32 {

// Call on the windows' thread only.
void RunLater(std::function<void()> work);

}  // namespace lv::win32
