// The launcher's application-wide input filter.
#pragma once

#include "core/input_event.h"

namespace lv::launcher {

// True when the event must go no further. Ctrl+N key-downs are swallowed wherever the focus is
// (held keys too), right-button events only over the launcher's browser.
bool LauncherFilterHandles(const InputEvent& event);

}  // namespace lv::launcher
