// The launcher's skin as it shows: its pictures and the shape they give its window.
#pragma once

#include <QImage>
#include <QRegion>

#include "launcher/launcher_shape.h"

namespace lv::launcher {

struct LauncherSkin {
  QImage background;
  QImage notice;
  // The logical pixels the pictures keep of the window; the visible child windows come on top.
  QRegion shape;
};

// The pictures painted at layout.scale, and their shape as the build worked it out.
LauncherSkin MakeLauncherSkin(const SkinLayout& layout);

}  // namespace lv::launcher
