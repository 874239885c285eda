#include "launcher/launcher_shape.h"

#include <QPainter>
#include <QtEndian>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "core/skin_scale.h"

namespace lv::launcher {
namespace {

constexpr char kMagic[4] = {'L', 'V', 'R', 'S'};
constexpr qsizetype kHeaderBytes = 8;
constexpr qsizetype kRectBytes = 16;

}  // namespace

SkinLayout LauncherSkinLayout(int scale) {
  return {QSize(kLauncherWidth, kLauncherHeight), QRect(0, 0, kLauncherWidth, kLauncherHeight),
          QRect(600, 573, 339, 37), QColor(kLauncherKey), scale};
}

QRegion ShapeOfPictures(const SkinLayout& layout, const QImage& background, const QImage& notice) {
  // The surface is opaque, so it is painted without alpha: no conversion before the colour
  // test. It is painted as densely as the pictures are (twice the size on a high-density
  // screen) and then brought back to the logical pixels that the window's shape is made of.
  QImage surface(layout.window * layout.scale, QImage::Format_RGB32);
  surface.setDevicePixelRatio(layout.scale);
  surface.fill(layout.key);
  {
    QPainter painter(&surface);
    for (const auto& [image, place] :
         {std::pair{&background, layout.background}, std::pair{&notice, layout.notice}}) {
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
  QRegion shape;
  // Already in the banded order a region keeps, so it takes them as they are.
  if (!rects.empty()) shape.setRects(rects.data(), static_cast<int>(rects.size()));
  return shape;
}

QByteArray PackShape(const QRegion& shape) {
  QByteArray file(kHeaderBytes + kRectBytes * shape.rectCount(), Qt::Uninitialized);
  char* out = file.data();
  std::memcpy(out, kMagic, sizeof kMagic);
  qToLittleEndian<std::int32_t>(shape.rectCount(), out + 4);
  out += kHeaderBytes;
  for (const QRect& r : shape) {
    for (const int value : {r.x(), r.y(), r.width(), r.height()}) {
      qToLittleEndian<std::int32_t>(value, out);
      out += 4;
    }
  }
  return file;
}

QRegion UnpackShape(const QByteArray& file) {
  if (file.size() < kHeaderBytes || std::memcmp(file.constData(), kMagic, sizeof kMagic) != 0)
    return {};
  const std::int32_t count = qFromLittleEndian<std::int32_t>(file.constData() + 4);
  if (count <= 0 || file.size() != kHeaderBytes + kRectBytes * count) return {};
  std::vector<QRect> rects;
  rects.reserve(static_cast<std::size_t>(count));
  const char* in = file.constData() + kHeaderBytes;
  for (std::int32_t i = 0; i < count; ++i, in += kRectBytes) {
    const auto field = [in](std::ptrdiff_t n) {
      return qFromLittleEndian<std::int32_t>(in + 4 * n);
    };
    const QRect r(field(0), field(1), field(2), field(3));
    if (r.width() <= 0 || r.height() <= 0) return {};
    rects.push_back(r);
  }
  // Written from a region by the build: in the banded order a region keeps.
  QRegion shape;
  shape.setRects(rects.data(), count);
  return shape;
}

}  // namespace lv::launcher
