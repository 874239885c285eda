// The launcher's skin pictures and the shape they give its window: the logical pixels that stay
// once whatever shows exactly the key colour is cut out.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>

namespace lv::launcher {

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

struct LauncherSkin {
  QImage background;
  QImage notice;
  // The logical pixels the pictures keep of the window; the visible child windows come on top.
  QRegion shape;
};

LauncherSkin MakeLauncherSkin(const SkinLayout& layout);

}  // namespace lv::launcher
