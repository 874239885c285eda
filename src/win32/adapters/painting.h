// Drawing steps that the shell's windows share.
#pragma once

#include <windows.h>

#include <functional>

namespace lv::win32 {

RECT Offset(RECT rect, int dx, int dy);

// Paints the window's client area (inside WM_PAINT) through one off-screen bitmap, so that its
// pictures never show half drawn; `paint` draws with the client area's corner at the origin.
void PaintThroughBuffer(HWND window, const std::function<void(HDC dc)>& paint);

}  // namespace lv::win32
