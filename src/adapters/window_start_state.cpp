/*
 * Reads the window's WM_HINTS back from the X server, changes the initial state alone where it is
 * not normal, and writes the property back at its old length, so that the other hints survive.
 */
#include "adapters/window_start_state.h"

#include <QGuiApplication>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#ifdef LV_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace lv {

void ClearIconicStart(QWidget* window) {
#ifdef LV_HAVE_XCB
  auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = app ? app->connection() : nullptr;
  // winId() would create a native window for a widget that has none yet.
  if (c == nullptr || window == nullptr || !window->testAttribute(Qt::WA_WState_Created)) return;
  const auto id = static_cast<xcb_window_t>(window->winId());
  // WM_HINTS: nine 32-bit fields; flags first, initial_state third (StateHint = 1 << 1).
  constexpr uint32_t kStateHint = 1U << 1;
  constexpr uint32_t kNormalState = 1;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9), nullptr);
  if (reply == nullptr) return;
  uint32_t hints[9] = {};
  const int length = xcb_get_property_value_length(reply);
  // initial_state ends at byte 12, so a shorter property is left alone. One of 8 fields gives 32
  // bytes and goes back as 32 / 4 = 8 fields.
  if (reply->format == 32 && length >= 3 * 4) {
    std::memcpy(hints, xcb_get_property_value(reply),
                static_cast<std::size_t>(std::min(length, 9 * 4)));
    if ((hints[0] & kStateHint) != 0 && hints[2] != kNormalState) {
      hints[2] = kNormalState;
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                          static_cast<uint32_t>(length / 4), hints);
      xcb_flush(c);
    }
  }
  std::free(reply);
#else
  (void)window;
#endif
}

}  // namespace lv
