/*
 * Sends the region's rectangles over the toolkit's own X11 connection as the window's bounding
 * shape, after a chain of checks that return false before anything has changed.
 */
#include "adapters/window_shape.h"

#include <QGuiApplication>
#include <QWindow>
#include <vector>

#ifdef LV_HAVE_XCB_SHAPE
#include <xcb/shape.h>
#include <xcb/xcb.h>
#endif

namespace lv {

bool SetDeviceShape(QWindow* window, const QRegion& device_region) {
#ifdef LV_HAVE_XCB_SHAPE
  // winId() below would create a native window that does not exist yet, so its absence ends the
  // call here. An empty region is turned away because a shape without rectangles would hide the
  // whole window.
  if (window == nullptr || window->handle() == nullptr || device_region.isEmpty()) return false;
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
  auto* app = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = app != nullptr ? app->connection() : nullptr;
  if (c == nullptr) return false;
  const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
  if (shape == nullptr || shape->present == 0) return false;
  std::vector<xcb_rectangle_t> rects;
  rects.reserve(static_cast<std::size_t>(device_region.rectCount()));
  for (const QRect& r : device_region) {
    rects.push_back({static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()),
                     static_cast<uint16_t>(r.width()), static_cast<uint16_t>(r.height())});
  }
  // SET replaces an earlier shape instead of adding to it; UNSORTED promises the server nothing
  // about the rectangles' order.
  xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED,
                       static_cast<xcb_window_t>(window->winId()), 0, 0,
                       static_cast<uint32_t>(rects.size()), rects.data());
  xcb_flush(c);
  return true;
#else
  (void)window;
  (void)device_region;
  return false;
#endif
}

}  // namespace lv
