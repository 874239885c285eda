// Build step: decodes one skin picture and writes it as the program carries it.
//   skin_baker PICTURE.png OUT.px
#include <QFile>
#include <QImage>
#include <QString>
#include <cstdio>

#include "pictures/picture_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: skin_baker PICTURE.png OUT.px\n");
    return 2;
  }
  const QImage picture(QString::fromLocal8Bit(argv[1]));
  if (picture.isNull()) {
    std::fprintf(stderr, "skin_baker: cannot decode %s\n", argv[1]);
    return 1;
  }
  QFile out(QString::fromLocal8Bit(argv[2]));
  const QByteArray file = lv::pictures::PackPicture(picture);
  if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size() || !out.flush()) {
    std::fprintf(stderr, "skin_baker: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
