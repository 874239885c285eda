// Build step: works out the launcher window's shape from its pictures as the program carries
// them (see pictures/picture_file.h).
//   launcher_shape_baker BACKGROUND.px NOTICE.px SCALE OUT.rects
#include <QFile>
#include <QImage>
#include <QString>
#include <cstdio>

#include "launcher/launcher_shape.h"
#include "pictures/picture_file.h"

namespace {

QImage ReadPicture(const char* path, int scale) {
  QFile file(QString::fromLocal8Bit(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QImage picture = lv::pictures::UnpackPicture(file.readAll());
  // Drawn at its logical size, as the program draws it.
  picture.setDevicePixelRatio(scale);
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  const int scale = argc == 5 ? QString::fromLocal8Bit(argv[3]).toInt() : 0;
  if (scale != 1 && scale != 2) {
    std::fprintf(stderr, "usage: launcher_shape_baker BACKGROUND.px NOTICE.px 1|2 OUT.rects\n");
    return 2;
  }
  const QImage background = ReadPicture(argv[1], scale);
  const QImage notice = ReadPicture(argv[2], scale);
  if (background.isNull() || notice.isNull()) {
    std::fprintf(stderr, "launcher_shape_baker: cannot read %s or %s\n", argv[1], argv[2]);
    return 1;
  }
  const QByteArray shape = lv::launcher::PackShape(
      lv::launcher::ShapeOfPictures(lv::launcher::LauncherSkinLayout(scale), background, notice));
  QFile out(QString::fromLocal8Bit(argv[4]));
  if (!out.open(QIODevice::WriteOnly) || out.write(shape) != shape.size() || !out.flush()) {
    std::fprintf(stderr, "launcher_shape_baker: cannot write %s\n", argv[4]);
    return 1;
  }
  return 0;
}
