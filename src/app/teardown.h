// The program's last step on every way out: the windows (and with them every page) go first,
// then the browser profile (and the wait until the engine has closed its stores' files), then
// the application object, which shuts the engine down (start-up declares them in the reverse
// order, so that ending their lifetimes tears them down in this one). In that order the engine
// writes out what the pages stored (cookies, local storage) instead of losing whatever it had
// not yet written in its periodic batches. Bounded in time: an engine that hangs here does not
// keep the process alive.
#pragma once

#include <functional>

namespace lv::app {

// Runs tear_down. If that takes longer than the bound, one debug line is written and the
// process ends with exit code 0 from the watchdog's thread.
void TearDown(const std::function<void()>& tear_down);

}  // namespace lv::app
