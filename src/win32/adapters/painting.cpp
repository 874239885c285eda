/*
 * Two drawing helpers: one gives back a moved copy of a rectangle, the other lets a callback paint
 * on a memory bitmap and copies the result to the window in one step.
 */
#include "win32/adapters/painting.h"

namespace lv::win32 {

RECT Offset(RECT rect, int dx, int dy) {
  OffsetRect(&rect, dx, dy);
  return rect;
}

void PaintThroughBuffer(HWND window, const std::function<void(HDC dc)>& paint) {
  PAINTSTRUCT paint_struct;
  HDC dc = BeginPaint(window, &paint_struct);
  RECT client{};
  GetClientRect(window, &client);
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP surface = CreateCompatibleBitmap(dc, client.right, client.bottom);
  HGDIOBJ old = SelectObject(memory, surface);
  paint(memory);
  BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
  // A bitmap cannot be deleted while it is selected into a device context.
  SelectObject(memory, old);
  DeleteObject(surface);
  DeleteDC(memory);
  EndPaint(window, &paint_struct);
}

}  // namespace lv::win32
