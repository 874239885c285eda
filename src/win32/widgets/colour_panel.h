// A plain child window filled with one colour, which holds other children: it clips them to
// itself (a browser larger than its panel loses its outermost pixels) and passes their
// WM_COMMAND notifications on to its own parent.
#pragma once

#include <windows.h>

namespace lv::win32 {

// Registers the window class once per process; true when it is registered.
bool RegisterColourPanelClass(HINSTANCE instance);

// A visible child of `parent` at `place`, filled with `colour`; null when it cannot be made.
HWND CreateColourPanel(HWND parent, const RECT& place, COLORREF colour);

}  // namespace lv::win32
