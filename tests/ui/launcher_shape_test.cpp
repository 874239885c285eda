// The launcher's shape as the program carries it: what its pictures give, at both paintings,
// and a file that is not such a shape gives no shape rather than a wrong one.
#include "launcher/launcher_shape.h"

#include <QTest>

#include "launcher/launcher_skin.h"
#include "skins/skins.h"
#include "support/file_bytes.h"

class LauncherShapeTest : public QObject {
  Q_OBJECT

 private slots:
  void theCarriedShapeIsThePicturesShapeAtEachPainting() {
    for (const int scale : {1, 2}) {
      const lv::launcher::SkinLayout layout = lv::launcher::LauncherSkinLayout(scale);
      const QRegion carried = lv::launcher::MakeLauncherSkin(layout).shape;
      const QRegion drawn = lv::launcher::ShapeOfPictures(
          layout, lv::skins::TakeImage(QStringLiteral("launcher/background"), scale),
          lv::skins::TakeImage(QStringLiteral("launcher/notice"), scale));
      QVERIFY2(drawn.rectCount() > 100, qPrintable(QString::number(scale)));
      QVERIFY2(carried == drawn, qPrintable(QString::number(scale)));
      // A corner the background leaves clear is cut; the page's place is kept.
      QVERIFY(!carried.contains(QPoint(1120, 5)));
      QVERIFY(carried.contains(QPoint(700, 300)));
    }
  }

  void whatIsNoShapeGivesNone() {
    QRegion shape(QRect(0, 0, 10, 2));
    shape += QRect(3, 2, 4, 5);
    const QByteArray good = lv::launcher::PackShape(shape);
    QCOMPARE(lv::launcher::UnpackShape(good), shape);
    const QList<QPair<const char*, QByteArray>> cases = {
        {"empty", QByteArray()},
        {"a rectangle short", good.chopped(16)},
        {"a byte more", good + QByteArray(1, '\0')},
        {"other magic", QByteArray("LVPX") + good.mid(4)},
        {"a count beyond the file", WithInt32At(good, 4, 1 << 28)},
        {"a negative count", WithInt32At(good, 4, -1)},
        {"a rectangle without width", WithInt32At(good, 8 + 8, 0)},
    };
    for (const auto& [what, file] : cases)
      QVERIFY2(lv::launcher::UnpackShape(file).isEmpty(), what);
  }
};

QTEST_MAIN(LauncherShapeTest)
#include "launcher_shape_test.moc"
