// The launcher's shape as the program carries it: what its pictures give, at both paintings,
// and a file that is not such a shape gives no shape rather than a wrong one; and the launcher
// as it shows on a display without a compositor, where the key colour must never be seen.
#include "launcher/launcher_shape.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <algorithm>

#include "adapters/x11_compositing.h"
#include "launcher/launcher_skin.h"
#include "launcher/launcher_window.h"
#include "skins/skins.h"
#include "support/file_bytes.h"
#include "support/window_parts.h"

namespace {

const QRgb kBackdrop = qRgb(0, 160, 0);

// Nearly the key colour (255, 0, 255), or the key blended into artwork: red and blue both well
// above green. The artwork itself has no such colour (its pictures are free of the key's hues).
bool NearKey(QRgb p) { return std::min(qRed(p), qBlue(p)) - qGreen(p) > 60; }

}  // namespace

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

  // Where the X server draws the screen itself, the mask is the whole cut: whatever the window
  // shows inside it is seen, so the pictures' soft edges must not have the key colour in them.
  void noKeyColourShowsWithoutACompositor() {
    QVERIFY2(!lv::X11CompositingManagerRunning(), "this test needs a display without compositor");
    lv::launcher::LauncherSettings settings;
    settings.channel = 0;  // debug mode: the browser stays on its blank page
    // Over a backdrop of a colour the artwork does not have, so that cut parts show it.
    QWidget backdrop(nullptr, Qt::Window | Qt::FramelessWindowHint);
    QPalette palette = backdrop.palette();
    palette.setColor(QPalette::Window, QColor(kBackdrop));
    backdrop.setPalette(palette);
    backdrop.setAutoFillBackground(true);
    lv::launcher::LauncherWindow launcher(lvtest::Profile(), settings);
    backdrop.setGeometry(launcher.geometry().adjusted(-20, -20, 20, 20));
    backdrop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&backdrop));
    launcher.show();
    launcher.raise();
    QVERIFY(QTest::qWaitForWindowExposed(&launcher));
    QScreen* screen = launcher.screen();
    QImage shot;
    // The skin shows once the launcher has painted: its panel's top band is dark.
    const QPoint band = launcher.geometry().topLeft() + QPoint(600, 150);
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                   const QImage probe = screen->grabWindow(0, band.x(), band.y(), 1, 1).toImage();
                   return probe.pixel(0, 0) != kBackdrop && qGreen(probe.pixel(0, 0)) < 80;
                 },
                 10000),
             "the launcher's skin did not show over the backdrop");
    shot = screen->grabWindow(0, launcher.x(), launcher.y(), launcher.width(), launcher.height())
               .toImage()
               .convertToFormat(QImage::Format_RGB32);
    int near_key = 0, backdrop_seen = 0;
    QPoint first;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const QRgb p = shot.pixel(x, y);
        backdrop_seen += p == kBackdrop;
        if (NearKey(p) && near_key++ == 0) first = QPoint(x, y);
      }
    // The window is cut out where its skin is clear (about a quarter of it), and nowhere does the
    // key colour show: not along the artwork's soft edges either.
    QVERIFY2(backdrop_seen > shot.width() * shot.height() / 8,
             qPrintable(QString::number(backdrop_seen)));
    QVERIFY2(near_key == 0,
             qPrintable(QStringLiteral("%1 pixels nearly the key colour, the first at %2,%3")
                            .arg(near_key)
                            .arg(first.x())
                            .arg(first.y())));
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
