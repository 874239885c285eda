// Writes QImages as PNG files through libpng, with the colour type and interlacing chosen by the
// caller rather than by whatever the image happens to contain.
#pragma once

#include <QImage>
#include <QString>

namespace skin_painter {

enum class PngKind {
  kRgb,      // truecolour, no alpha; the image is flattened onto black first
  kRgba,     // truecolour with an 8-bit alpha channel
  kPalette,  // 8-bit palette; alpha below 128 becomes the one fully transparent entry
};

// Writes `image` to `path`. Returns an empty string on success, otherwise what went wrong.
QString WritePng(const QImage& image, const QString& path, PngKind kind, bool interlaced);

}  // namespace skin_painter
