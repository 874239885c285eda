// The form the skin pictures are carried in: what goes in comes out, and a file that is not
// such a picture gives a null picture, never a read beyond its end.
#include "pictures/picture_file.h"

#include <QTest>

#include "support/file_bytes.h"

class PictureFileTest : public QObject {
  Q_OBJECT

 private slots:
  void picturesComeBackPixelForPixel() {
    QImage clear(5, 3, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    clear.setPixel(1, 1, qRgba(255, 0, 0, 128));
    clear.setPixel(4, 2, qRgba(10, 20, 30, 255));
    QImage opaque(7, 2, QImage::Format_RGB888);
    opaque.fill(QColor(1, 2, 3));
    opaque.setPixel(6, 1, qRgb(200, 100, 50));
    for (const auto& [picture, format] : {std::pair{clear, QImage::Format_ARGB32_Premultiplied},
                                          std::pair{opaque, QImage::Format_RGB32}}) {
      QByteArray file = lv::pictures::PackPicture(picture);
      const QImage back = lv::pictures::UnpackPicture(file);
      file.fill('\0');  // the picture keeps a buffer of its own
      QCOMPARE(back.format(), format);
      QCOMPARE(back, picture.convertToFormat(format));
    }
    QVERIFY(lv::pictures::PackPicture(QImage()).isEmpty());
  }

  void whatIsNoPictureGivesANullOne() {
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const QByteArray good = lv::pictures::PackPicture(picture);
    QVERIFY(!lv::pictures::UnpackPicture(good).isNull());
    const QList<QPair<const char*, QByteArray>> cases = {
        {"empty", QByteArray()},
        {"header only", good.left(16)},
        {"a row short", good.chopped(16)},
        {"a byte more", good + QByteArray(1, '\0')},
        {"other magic", QByteArray("PNG!") + good.mid(4)},
        {"no width", WithInt32At(good, 4, 0)},
        {"negative height", WithInt32At(good, 8, -4)},
        {"a side too large to trust", WithInt32At(good, 4, 1 << 20)},
        {"unknown pixel format", WithInt32At(good, 12, 7)},
    };
    for (const auto& [what, file] : cases)
      QVERIFY2(lv::pictures::UnpackPicture(file).isNull(), what);
  }
};

QTEST_MAIN(PictureFileTest)
#include "picture_file_test.moc"
