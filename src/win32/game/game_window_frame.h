// The game window's answer to the system's hit test. Its two-pixel frame and its top rows are
// the only pixels of the window that no child covers; over them the logic's hit test decides
// (edges and corners resize, the top rows move). The title bar lets the pointer through over its
// artwork and its title, and those points move the window too. In the maximized mode nothing
// moves or resizes it.
#pragma once

#include <windows.h>

#include <optional>

namespace lv::win32 {

// The answer for `screen` (screen coordinates, negative left of or above the primary monitor)
// on a window at `window`; `title_bar` is the title bar's place on the screen (empty while it is
// hidden). Nullopt: the system's own answer.
std::optional<LRESULT> GameFrameHitTest(const RECT& window, POINT screen, bool maximized,
                                        const RECT& title_bar);

}  // namespace lv::win32
