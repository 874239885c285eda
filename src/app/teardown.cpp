#include "app/teardown.h"

#include <cstdlib>

#include "core/teardown_watchdog.h"
#include "platform/debug_output.h"

namespace lv::app {

void TearDown(const std::function<void()>& tear_down) {
  lv::shutdown::TeardownWatchdog watchdog(lv::shutdown::kTeardownBound, [] {
    lv::DebugOutput(lv::shutdown::TeardownOverrunLine(lv::shutdown::kTeardownBound));
    // The line waits in the debug queue; the process ends right after.
    lv::FlushDebugOutput();
    // Nothing else may run: the user-interface thread is stuck inside the engine.
    std::_Exit(0);
  });
  tear_down();
  watchdog.Finished();
}

}  // namespace lv::app
