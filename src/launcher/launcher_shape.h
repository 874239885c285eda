// The launcher's skin layout and the shape its pictures give the window: the logical pixels
// where the pictures cover at least half (see core/launcher/colour_key_cut.h). The shape depends
// only on the pictures the program carries, so the build works it out (baker/launcher_shape_baker)
// and the program reads it; this file also serves that build step, so it needs no skin resources.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>

#include "core/launcher/launcher_layout.h"

namespace lv::launcher {
// The colour key: the window's surface, cut out wherever no picture stays over it.
inline constexpr QRgb kLauncherKey = qRgb(255, 0, 255);

// Sizes and places in logical pixels.
struct SkinLayout {
  QSize window;
  QRect background;
  QRect notice;
  // The colour of the window's own surface, which is cut out wherever it would show.
  QColor key;
  // The pictures' painting, from skins::PictureScale.
  int scale = 1;
};

// The launcher's own layout (core/launcher/launcher_layout.h), with its pictures painted at
// `scale` (1 or 2).
SkinLayout LauncherSkinLayout(int scale);

// The pictures as they show where the window system draws the screen itself: each pixel either
// clear (cut out) or kept, a kept edge in the picture's own colour at full strength, so that the
// key colour beneath never blends into what is seen. Each keeps its device pixel ratio.
struct KeyedPictures {
  QImage background;
  QImage notice;
};
KeyedPictures PicturesOverKey(const SkinLayout& layout, const QImage& background,
                              const QImage& notice);

// The window's shape from its pictures (each at its own device pixel ratio): the logical pixels
// where any device pixel stays by the pictures' coverage.
QRegion ShapeOfPictures(const SkinLayout& layout, const QImage& background, const QImage& notice);

// A shape as the program carries it: the magic "LVRS", the rectangle count, then each
// rectangle's x, y, width and height, all 32-bit little-endian integers.
QByteArray PackShape(const QRegion& shape);

// The shape of a surface that the pictures were painted on, in the surface's own pixels:
// premultiplied, transparent where nothing was painted; cut by the same coverage rule.
QRegion DeviceShapeOf(QImage surface);
// An empty region when the bytes are no such shape.
QRegion UnpackShape(const QByteArray& file);

}  // namespace lv::launcher
