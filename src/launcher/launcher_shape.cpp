#include "launcher/launcher_shape.h"

#include <QtEndian>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "core/launcher/colour_key_cut.h"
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

namespace {

// The pictures laid over the key colour, in the surface's device pixels; `background` and
// `notice` become what shows of them.
KeyedSurface LayOverKey(const SkinLayout& layout, QImage& background, QImage& notice) {
  KeyedSurface surface(layout.window.width() * layout.scale, layout.window.height() * layout.scale);
  for (const auto& [image, place] :
       {std::pair{&background, layout.background}, std::pair{&notice, layout.notice}}) {
    if (image->isNull()) continue;
    // Premultiplied and of its own: the cut writes into it.
    *image = image->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    auto* pixels = reinterpret_cast<PremultipliedPixel*>(image->bits());
    // Cut off at the picture's place, as its control shows it.
    const int width = std::min(image->width(), place.width() * layout.scale);
    const int height = std::min(image->height(), place.height() * layout.scale);
    surface.Lay(pixels, width, height, static_cast<std::size_t>(image->bytesPerLine() / 4),
                place.x() * layout.scale, place.y() * layout.scale);
  }
  return surface;
}

}  // namespace

KeyedPictures PicturesOverKey(const SkinLayout& layout, const QImage& background,
                              const QImage& notice) {
  KeyedPictures pictures{background, notice};
  LayOverKey(layout, pictures.background, pictures.notice);
  return pictures;
}

QRegion ShapeOfPictures(const SkinLayout& layout, const QImage& background, const QImage& notice) {
  QImage background_shown = background;
  QImage notice_shown = notice;
  const KeyedSurface surface = LayOverKey(layout, background_shown, notice_shown);
  // Brought back to the logical pixels that the window's shape is made of.
  const int logical_width = layout.window.width();
  const int logical_height = layout.window.height();
  const std::vector<skins::ShapeRect> kept = skins::KeptRectangles(
      skins::LogicalCut(surface.Cut(), logical_width, logical_height, layout.scale), logical_width,
      logical_height);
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
