#include "launcher/launcher_shape.h"

#include <QtEndian>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/launcher/colour_key_cut.h"
#include "core/skin_scale.h"

namespace lv::launcher {
namespace {

constexpr char kMagic[4] = {'L', 'V', 'R', 'S'};
constexpr qsizetype kHeaderBytes = 8;
constexpr qsizetype kRectBytes = 16;

QRect ToQRect(LayoutRect place) { return {place.x, place.y, place.width, place.height}; }

}  // namespace

SkinLayout LauncherSkinLayout(int scale) {
  return {QSize(kLauncherWidth, kLauncherHeight), ToQRect(kBackgroundPlace), ToQRect(kNoticePlace),
          QColor(kLauncherKey), scale};
}

namespace {

// The picture's pixels as the shared layout lays them: premultiplied and of its own, since the
// cut writes into it.
PictureSpan SpanOf(QImage& image) {
  if (image.isNull()) return {};
  image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return {reinterpret_cast<PremultipliedPixel*>(image.bits()), image.width(), image.height(),
          static_cast<std::size_t>(image.bytesPerLine() / 4)};
}

// The pictures laid over the key colour, in the surface's device pixels; `background` and
// `notice` become what shows of them. The places are the launcher's, as both shells lay them.
KeyedSurface LayOverKey(const SkinLayout& layout, QImage& background, QImage& notice) {
  return LayLauncherPictures(SpanOf(background), SpanOf(notice), layout.scale);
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

QRegion DeviceShapeOf(QImage surface) {
  surface = surface.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  KeyedSurface keyed(surface.width(), surface.height());
  keyed.Lay(reinterpret_cast<PremultipliedPixel*>(surface.bits()), surface.width(),
            surface.height(), static_cast<std::size_t>(surface.bytesPerLine() / 4), 0, 0);
  std::vector<QRect> rects;
  for (const lv::skins::ShapeRect& r :
       lv::skins::KeptRectangles(keyed.Cut(), surface.width(), surface.height()))
    rects.emplace_back(r.x, r.y, r.width, r.height);
  QRegion shape;
  if (!rects.empty()) shape.setRects(rects.data(), static_cast<int>(rects.size()));
  return shape;
}

}  // namespace lv::launcher
