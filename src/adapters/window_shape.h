// A window's shape in the screen's own pixels. A shape set through the toolkit is made of logical
// pixels and scaled to the screen rectangle by rectangle, each rounded on its own: at a
// fractional scale (125 %, 150 %) that leaves odd rows and columns of the key colour along the
// cut, and at any scale above 100 % the cut can only follow whole logical pixels. On X11 this sets
// the window's bounding shape from a region in device pixels instead.
#pragma once

#include <QRegion>

class QWindow;

namespace lv {

// Sets the shape of the window's native surface to `device_region` (device pixels, relative to
// the window). True when it was set; false where the platform offers no such shape (not X11, no
// shape extension, no native window yet), where the toolkit's logical shape stays as it is.
bool SetDeviceShape(QWindow* window, const QRegion& device_region);

}  // namespace lv
