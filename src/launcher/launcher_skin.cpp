#include "launcher/launcher_skin.h"

#include <QPainter>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/skin_scale.h"
#include "skins/skins.h"

namespace lv::launcher {

LauncherSkin MakeLauncherSkin(const SkinLayout& layout) {
  LauncherSkin skin;
  skin.background = skins::TakeImage(QStringLiteral("launcher/background"), layout.scale);
  skin.notice = skins::TakeImage(QStringLiteral("launcher/notice"), layout.scale);
  // The window's surface as it shows: the key colour with the pictures over it; whatever is
  // still exactly the key colour is cut out. The surface is opaque, so it is painted without
  // alpha: no conversion before the colour test. It is painted as densely as the pictures are
  // (twice the size on a high-density screen) and then brought back to the logical pixels that
  // the window's shape is made of.
  QImage surface(layout.window * layout.scale, QImage::Format_RGB32);
  surface.setDevicePixelRatio(layout.scale);
  surface.fill(layout.key);
  {
    QPainter painter(&surface);
    for (const auto& [image, place] :
         {std::pair{&skin.background, layout.background}, std::pair{&skin.notice, layout.notice}}) {
      if (image->isNull()) continue;
      painter.setClipRect(place);
      painter.drawImage(place.topLeft(), *image);
    }
  }
  const QRgb key = layout.key.rgb();
  const auto width = static_cast<std::size_t>(surface.width());
  std::vector<std::uint8_t> cut(width * static_cast<std::size_t>(surface.height()));
  for (int y = 0; y < surface.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(surface.constScanLine(y));
    std::uint8_t* out = &cut[static_cast<std::size_t>(y) * width];
    for (std::size_t x = 0; x < width; ++x) out[x] = line[x] == key ? 1 : 0;
  }
  const int logical_width = layout.window.width();
  const int logical_height = layout.window.height();
  const std::vector<skins::ShapeRect> kept =
      skins::KeptRectangles(skins::LogicalCut(cut, logical_width, logical_height, layout.scale),
                            logical_width, logical_height);
  std::vector<QRect> rects;
  rects.reserve(kept.size());
  for (const skins::ShapeRect& r : kept) rects.emplace_back(r.x, r.y, r.width, r.height);
  // Already in the banded order a region keeps, so it takes them as they are.
  if (!rects.empty()) skin.shape.setRects(rects.data(), static_cast<int>(rects.size()));
  return skin;
}

}  // namespace lv::launcher
