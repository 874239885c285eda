#include "pictures/picture_file.h"

#include <QtEndian>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace lv::pictures {
namespace {

constexpr char kMagic[4] = {'L', 'V', 'P', 'X'};
constexpr qsizetype kHeaderBytes = 16;  // keeps the rows on the buffer's own alignment
constexpr std::int32_t kOpaque = 0;
constexpr std::int32_t kPremultiplied = 1;
// Larger than any picture the program carries, and small enough that sizes cannot overflow.
constexpr std::int32_t kMaxSide = 16384;

void PutInt(char* at, std::int32_t value) { qToLittleEndian(value, at); }
std::int32_t GetInt(const char* at) { return qFromLittleEndian<std::int32_t>(at); }

}  // namespace

QByteArray PackPicture(const QImage& picture) {
  if (picture.isNull()) return {};
  const bool opaque = !picture.hasAlphaChannel();
  const QImage pixels =
      picture.convertToFormat(opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
  const qsizetype row_bytes = static_cast<qsizetype>(pixels.width()) * 4;
  QByteArray file(kHeaderBytes + row_bytes * pixels.height(), Qt::Uninitialized);
  char* out = file.data();
  std::memcpy(out, kMagic, sizeof kMagic);
  PutInt(out + 4, pixels.width());
  PutInt(out + 8, pixels.height());
  PutInt(out + 12, opaque ? kOpaque : kPremultiplied);
  for (int y = 0; y < pixels.height(); ++y)
    std::memcpy(out + kHeaderBytes + row_bytes * y, pixels.constScanLine(y),
                static_cast<std::size_t>(row_bytes));
  return file;
}

QImage UnpackPicture(QByteArray file) {
  if (file.size() < kHeaderBytes || std::memcmp(file.constData(), kMagic, sizeof kMagic) != 0)
    return {};
  const std::int32_t width = GetInt(file.constData() + 4);
  const std::int32_t height = GetInt(file.constData() + 8);
  const std::int32_t kind = GetInt(file.constData() + 12);
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      (kind != kOpaque && kind != kPremultiplied))
    return {};
  const qsizetype row_bytes = static_cast<qsizetype>(width) * 4;
  if (file.size() != kHeaderBytes + row_bytes * height) return {};
  // The image works on the file's own buffer, which it keeps until it lets the pixels go; a
  // buffer borrowed from the program's data is copied first, as the image may write to it.
  file.detach();
  auto* owner = new QByteArray(std::move(file));
  return QImage(
      reinterpret_cast<uchar*>(owner->data() + kHeaderBytes), width, height, row_bytes,
      kind == kOpaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied,
      [](void* buffer) { delete static_cast<QByteArray*>(buffer); }, owner);
}

}  // namespace lv::pictures
