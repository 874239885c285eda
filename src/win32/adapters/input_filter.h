// The Windows shell's application-wide input filter: the message loop hands every message it
// takes from the queue to the one installed filter before translating and dispatching it, and
// the filters read each message as the shared input record that the logic's rules take.
#pragma once

#include <windows.h>

#include <functional>
#include <utility>

#include "core/input_event.h"

namespace lv::win32 {

// The input record of a queued message. Key downs and ups (system keys included), the
// right-button messages and posted system commands; kOther for everything else.
// `browser_host`: the window whose descendants show the page (null: none), for the
// "inside the browser" test.
lv::InputEvent InputEventOf(const MSG& message, HWND browser_host);

// The input record of a key that the browser reports while its page has the keyboard (the
// page's own window is not ours, so the key never passes the message loop).
lv::InputEvent InputEventOfBrowserKey(UINT virtual_key, bool repeat, bool released);

// Holds the filter that is installed now; installing another replaces it.
class InputFilterSlot {
 public:
  // True: the message goes no further.
  using FilterFunction = std::function<bool(const MSG& message)>;

  void Install(FilterFunction filter) { filter_ = std::move(filter); }
  bool Filter(const MSG& message) const { return filter_ && filter_(message); }

 private:
  FilterFunction filter_;
};

}  // namespace lv::win32
