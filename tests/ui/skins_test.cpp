// The skin pictures as the windows get them: embedded in the program and found by name.
#include "skins/skins.h"

#include <QColor>
#include <QDirIterator>
#include <QImage>
#include <QPainter>
#include <QTest>

class SkinsTest : public QObject {
  Q_OBJECT

 private slots:
  void everyPictureLoadsByItsNameAsItsFileDecodes() {
    // Names as the windows pass them: the path of each painted file under "/skins" (this test
    // also carries the PNG files) without ".png".
    QStringList names;
    QDirIterator it(QStringLiteral(":/skins"), {QStringLiteral("*.png")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) names << it.next().mid(QStringLiteral(":/skins/").size()).chopped(4);
    // Each picture and its twin painted at twice the size for high-density screens.
    QCOMPARE(names.size(), 2 * 43);
    for (const QString& name : names)
      QVERIFY2(name.endsWith(QLatin1String("@2x")) || names.contains(name + QStringLiteral("@2x")),
               qPrintable(name));
    for (const QString& name : names) {
      // The program carries the pictures decoded at build time: every pixel as the file has it.
      const QImage file(QStringLiteral(":/skins/%1.png").arg(name));
      const QImage carried = lv::skins::TakeImage(name, 1);
      QVERIFY2(!carried.isNull(), qPrintable(name));
      QCOMPARE(carried.size(), file.size());
      QVERIFY2(carried == file.convertToFormat(carried.format()), qPrintable(name));
      QCOMPARE(carried.hasAlphaChannel(), file.hasAlphaChannel());
      QVERIFY2(!lv::skins::Load(name).isNull(), qPrintable(name));
    }
    QCOMPARE(lv::skins::Load(QStringLiteral("launcher/background")).size(), QSize(1127, 621));
    QCOMPARE(lv::skins::Load(QStringLiteral("game/title_texture")).size(), QSize(1500, 45));
    QCOMPARE(lv::skins::Load(QStringLiteral("countdown/plaque")).size(), QSize(280, 66));
    QCOMPARE(lv::skins::Load(QStringLiteral("app/icon")).size(), QSize(48, 48));
    // On this screen of one device pixel a logical pixel, the pictures themselves.
    QCOMPARE(lv::skins::Load(QStringLiteral("launcher/close")).devicePixelRatio(), 1.0);
  }

  void anUnknownNameGivesANullPicture() {
    QVERIFY(lv::skins::Load(QStringLiteral("launcher/no_such_picture")).isNull());
    QVERIFY(lv::skins::Load(QString()).isNull());
  }

  void theLauncherSkinOverItsKeyColourLeavesHolesOnlyWhereItIsClear() {
    // Painted over fuchsia as the launcher paints it: a clear corner stays exactly the key
    // colour, a soft edge is tinted but no longer the key, the browser's frame is solid.
    QImage window(1127, 621, QImage::Format_RGB32);
    window.fill(QColor(255, 0, 255));
    {
      QPainter painter(&window);
      painter.drawPixmap(0, 0, lv::skins::Load(QStringLiteral("launcher/background")));
    }
    const QRgb key = qRgb(255, 0, 255);
    QCOMPARE(window.pixel(1120, 5), key);
    QCOMPARE(window.pixel(400, 20), key);
    QVERIFY(window.pixel(700, 300) != key);
    const QImage skin = lv::skins::Load(QStringLiteral("launcher/background")).toImage();
    int soft_edges = 0;
    for (int y = 0; y < skin.height(); ++y)
      for (int x = 0; x < skin.width(); ++x) {
        const int alpha = qAlpha(skin.pixel(x, y));
        if (alpha > 0 && alpha < 255) {
          ++soft_edges;
          QVERIFY2(window.pixel(x, y) != key, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
      }
    QVERIFY(soft_edges > 1000);
  }
};

QTEST_MAIN(SkinsTest)
#include "skins_test.moc"
