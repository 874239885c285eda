// The launcher's skin layout and the shape its pictures give the window: the logical pixels
// that stay once whatever shows exactly the key colour is cut out. The shape depends only on
// the pictures the program carries, so the build works it out (baker/launcher_shape_baker) and
// the program reads it; this file also serves that build step, so it needs no skin resources.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>

namespace lv::launcher {

inline constexpr int kLauncherWidth = 1127;
inline constexpr int kLauncherHeight = 621;
// The colour key: every pixel of exactly this colour is cut out of the window.
inline constexpr QRgb kLauncherKey = qRgb(255, 0, 255);

// Sizes and places in logical pixels.
struct SkinLayout {
  QSize window;
  QRect background;
  QRect notice;
  // Every pixel of exactly this colour is cut out.
  QColor key;
  // The pictures' painting, from skins::PictureScale.
  int scale = 1;
};

// The launcher's own layout, with its pictures painted at `scale` (1 or 2).
SkinLayout LauncherSkinLayout(int scale);

// The window's surface as it shows, the key colour with the pictures over it (each at its own
// device pixel ratio), cut where it is still exactly the key colour; in logical pixels.
QRegion ShapeOfPictures(const SkinLayout& layout, const QImage& background, const QImage& notice);

// A shape as the program carries it: the magic "LVRS", the rectangle count, then each
// rectangle's x, y, width and height, all 32-bit little-endian integers.
QByteArray PackShape(const QRegion& shape);
// An empty region when the bytes are no such shape.
QRegion UnpackShape(const QByteArray& file);

}  // namespace lv::launcher
