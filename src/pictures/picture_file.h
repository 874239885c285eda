// The skin pictures as the program carries them: decoded at build time, so that starting the
// program decodes no PNG (the launcher's background alone took 24 to 46 ms on a thread that the
// browser engine's start needed too). One picture a file: a 16-byte header (the magic "LVPX",
// then width, height and the pixel format as 32-bit little-endian integers), then the rows of
// 32-bit pixels, width * 4 bytes each.
#pragma once

#include <QByteArray>
#include <QImage>

namespace lv::pictures {

// The picture's pixels in the form the window system draws fastest: an opaque picture as
// RGB32, any other as premultiplied ARGB32. A null picture gives an empty file.
QByteArray PackPicture(const QImage& picture);

// The picture a file holds, taking the file's buffer over (no copy of the pixels); a null
// picture when the file is no such picture (wrong magic or format, sizes that disagree).
QImage UnpackPicture(QByteArray file);

}  // namespace lv::pictures
