// xsession:
// scales: factor=2 xftdpi=144 factor=1.25
// The windows on a scaled desktop (QT_SCALE_FACTOR, or Xft.dpi in the X resources): the
// launcher is cut where it is cut at 100 % and shows no wider key-colour fringe, its buttons
// take clicks over their pictures, the pictures painted at twice the size are the ones drawn,
// and the game window keeps its geometry in the desktop's logical pixels.
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/game/game_window_geometry.h"
#include "game/game_window.h"
#include "launcher/launcher_window.h"
#include "support/window_manager_drag.h"
#include "support/window_parts.h"
#include "widgets/skinned_button.h"

using lv::game::GameWindow;
using lv::launcher::LauncherSettings;
using lv::launcher::LauncherWindow;
using lv::widgets::SkinnedButton;

namespace {

const QRgb kKey = qRgb(255, 0, 255);
const QRgb kBackdrop = qRgb(0, 255, 0);

// The scale this run was started with.
double ExpectedScale() {
  if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
    return qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
  return qEnvironmentVariable("LV_XFT_DPI").toDouble() / 96.0;
}

// One byte a pixel of a w x h grid.
struct Grid {
  int w = 0, h = 0;
  std::vector<std::uint8_t> v;
  Grid(int width, int height) : w(width), h(height), v(static_cast<std::size_t>(w) * h, 0) {}
  std::uint8_t& at(int x, int y) { return v[static_cast<std::size_t>(y) * w + x]; }
  std::uint8_t at(int x, int y) const { return v[static_cast<std::size_t>(y) * w + x]; }
};

// Chessboard distance from every pixel to the nearest pixel set in `from` (two chamfer passes).
std::vector<int> DistanceTo(const Grid& from) {
  const int far = from.w + from.h;
  std::vector<int> d(from.v.size());
  auto at = [&](int x, int y) -> int& { return d[static_cast<std::size_t>(y) * from.w + x]; };
  for (int y = 0; y < from.h; ++y)
    for (int x = 0; x < from.w; ++x) {
      int best = from.at(x, y) ? 0 : far;
      if (x > 0) best = std::min(best, at(x - 1, y) + 1);
      if (y > 0) {
        best = std::min(best, at(x, y - 1) + 1);
        if (x > 0) best = std::min(best, at(x - 1, y - 1) + 1);
        if (x + 1 < from.w) best = std::min(best, at(x + 1, y - 1) + 1);
      }
      at(x, y) = best;
    }
  for (int y = from.h - 1; y >= 0; --y)
    for (int x = from.w - 1; x >= 0; --x) {
      int best = at(x, y);
      if (x + 1 < from.w) best = std::min(best, at(x + 1, y) + 1);
      if (y + 1 < from.h) {
        best = std::min(best, at(x, y + 1) + 1);
        if (x + 1 < from.w) best = std::min(best, at(x + 1, y + 1) + 1);
        if (x > 0) best = std::min(best, at(x - 1, y + 1) + 1);
      }
      at(x, y) = best;
    }
  return d;
}

// A visible pixel tinted by the key colour: red and blue well above green.
bool Pinkish(QRgb p) { return std::min(qRed(p), qBlue(p)) - qGreen(p) > 90; }

// What the launcher shows at 100 %: its own pictures over the key colour, in logical pixels,
// drawn as the launcher draws them there; and the pictures' alpha, the higher of the two.
QImage OneHundredPercentSurface(const LauncherWindow& launcher) {
  QImage surface(launcher.size(), QImage::Format_RGB32);
  surface.fill(kKey);
  QPainter painter(&surface);
  painter.drawPixmap(lvtest::Part<QLabel>(launcher, "backgroundImage")->pos(),
                     QPixmap(QStringLiteral(":/skins/launcher/background.png")));
  painter.drawPixmap(lvtest::Part<QLabel>(launcher, "noticeImage")->pos(),
                     QPixmap(QStringLiteral(":/skins/launcher/notice.png")));
  return surface;
}

QImage OneHundredPercentAlpha(const LauncherWindow& launcher) {
  QImage alpha(launcher.size(), QImage::Format_Alpha8);
  alpha.fill(0);
  for (const auto& [file, at] :
       {std::pair{QStringLiteral(":/skins/launcher/background.png"),
                  lvtest::Part<QLabel>(launcher, "backgroundImage")->pos()},
        std::pair{QStringLiteral(":/skins/launcher/notice.png"),
                  lvtest::Part<QLabel>(launcher, "noticeImage")->pos()}}) {
    const QImage picture = QImage(file).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        const QPoint p = at + QPoint(x, y);
        if (!alpha.rect().contains(p)) continue;
        uchar& a = alpha.scanLine(p.y())[p.x()];
        a = std::max<uchar>(a, static_cast<uchar>(qAlpha(picture.pixel(x, y))));
      }
  }
  return alpha;
}

// The pictures' alpha as painted at twice the size, which the launcher shows on these screens,
// over a surface of twice the window's size.
QImage TwiceSizeAlpha(const LauncherWindow& launcher) {
  QImage alpha(launcher.size() * 2, QImage::Format_Alpha8);
  alpha.fill(0);
  for (const auto& [file, at] :
       {std::pair{QStringLiteral(":/skins/launcher/background@2x.png"),
                  lvtest::Part<QLabel>(launcher, "backgroundImage")->pos()},
        std::pair{QStringLiteral(":/skins/launcher/notice@2x.png"),
                  lvtest::Part<QLabel>(launcher, "noticeImage")->pos()}}) {
    const QImage picture = QImage(file).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        const QPoint p = at * 2 + QPoint(x, y);
        if (!alpha.rect().contains(p)) continue;
        uchar& a = alpha.scanLine(p.y())[p.x()];
        a = std::max<uchar>(a, static_cast<uchar>(qAlpha(picture.pixel(x, y))));
      }
  }
  return alpha;
}

// From this alpha on a pixel of the artwork is mostly picture: the solid parts, which the cut
// must not eat into. Pixels between clear and solid are soft edges and thin strokes, which the
// picture painted at twice the size resolves more finely, so the cut there may fall either way;
// a pixel is solid only where both paintings cover it mostly (a stroke that the finer painting
// draws fainter is cut there by its own coverage, as the screen shows it).
constexpr int kSolidAlpha = 128;

QString Describe(const QRect& r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The child windows that the shape keeps whole, whatever lies beneath.
QList<QRect> ChildRects(const LauncherWindow& launcher) {
  QList<QRect> rects;
  for (QWidget* child : launcher.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child == lvtest::Part<QLabel>(launcher, "backgroundImage") ||
        child == lvtest::Part<QLabel>(launcher, "noticeImage"))
      continue;
    if (child->isVisibleTo(&launcher)) rects << child->geometry();
  }
  return rects;
}

}  // namespace

class ScaledScreensTest : public QObject {
  Q_OBJECT

  double scale_ = 1;
  LauncherSettings settings_;

 private slots:
  void initTestCase() {
    scale_ = QGuiApplication::primaryScreen()->devicePixelRatio();
    qInfo("device pixel ratio %.2f", scale_);
    QCOMPARE(scale_, ExpectedScale());
    QVERIFY(scale_ > 1);
    // Debug mode: the browser stays on its blank page, no server needed.
    settings_.channel = 0;
  }

  void launcherIsCutWhereItIsCutAtOneHundredPercent() {
    LauncherWindow launcher(lvtest::Profile(), settings_);
    const QImage reference = OneHundredPercentSurface(launcher);
    const QImage alpha = OneHundredPercentAlpha(launcher);
    const QImage twice_alpha = TwiceSizeAlpha(launcher);
    const int w = launcher.width(), h = launcher.height();
    const QList<QRect> children = ChildRects(launcher);
    auto in_child = [&children](QPoint p) {
      return std::any_of(children.begin(), children.end(),
                         [p](const QRect& r) { return r.contains(p); });
    };
    // At 100 % the window shows the children and every pixel of the pictures, and is cut where
    // they are clear.
    Grid not_cut(w, h), not_solid(w, h), pink_at_100_grid(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int a = alpha.constScanLine(y)[x];
        const bool child = in_child({x, y});
        not_cut.at(x, y) = child || a > 0;
        // A logical pixel at twice the size: the most that any of its four pixels is covered.
        int twice = 0;
        for (int d = 0; d < 4; ++d)
          twice = std::max<int>(twice, twice_alpha.constScanLine(2 * y + d / 2)[2 * x + d % 2]);
        not_solid.at(x, y) = !child && std::min(a, twice) < kSolidAlpha;
        pink_at_100_grid.at(x, y) = !child && a > 0 && Pinkish(reference.pixel(x, y));
      }
    // A pixel may be shown where it is clear at 100 % only next to a drawn one, and cut where it
    // is solid only next to one that is not: the outline keeps its places to a logical pixel.
    const std::vector<int> to_drawn = DistanceTo(not_cut), to_clear = DistanceTo(not_solid);
    // The key colour's tint at 100 %: the soft edges of the artwork and its thin, half-clear
    // strokes, in logical pixels.
    const auto pink_at_100 = static_cast<double>(
        std::count(pink_at_100_grid.v.begin(), pink_at_100_grid.v.end(), std::uint8_t{1}));
    QVERIFY(pink_at_100 > 1000);

    // The window's own shape, in logical pixels: off the 100 % cut only along its outline.
    Grid shaped(w, h);
    for (const QRect& r : launcher.mask())
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
          if (x >= 0 && y >= 0 && x < w && y < h) shaped.at(x, y) = 1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * w + x;
        const int off = shaped.at(x, y) ? to_drawn[i] : to_clear[i];
        if (off > 1)
          QFAIL(qPrintable(QStringLiteral("the shape %1 %2,%3, %4 pixels off the cut at 100 %")
                               .arg(shaped.at(x, y) ? "keeps" : "cuts")
                               .arg(x)
                               .arg(y)
                               .arg(off)));
      }

    // On the screen, over a backdrop of a colour the artwork does not have.
    QWidget backdrop(nullptr, Qt::Window | Qt::FramelessWindowHint);
    QPalette palette = backdrop.palette();
    palette.setColor(QPalette::Window, QColor(kBackdrop));
    backdrop.setPalette(palette);
    backdrop.setAutoFillBackground(true);
    backdrop.setGeometry(launcher.geometry().adjusted(-20, -20, 20, 20));
    backdrop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&backdrop));
    launcher.show();
    launcher.raise();
    QVERIFY(QTest::qWaitForWindowExposed(&launcher));
    // The skin shows once the launcher has painted: its panel's top band is dark, not green.
    QScreen* screen = launcher.screen();
    QImage shot;
    const QPoint band = launcher.geometry().topLeft() + QPoint(600, 150);
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                   shot = screen->grabWindow(0, launcher.x(), launcher.y(), w, h).toImage();
                   const QImage probe = screen->grabWindow(0, band.x(), band.y(), 1, 1).toImage();
                   return probe.pixel(0, 0) != kBackdrop && qGreen(probe.pixel(0, 0)) < 80;
                 },
                 10000),
             "the launcher's skin did not show over the backdrop");
    shot = shot.convertToFormat(QImage::Format_RGB32);
    const double s = static_cast<double>(shot.width()) / w;
    QVERIFY2(std::abs(s - scale_) < 0.01, qPrintable(QString::number(s)));
    if (qEnvironmentVariableIsSet("LV_SCALE_SHOTS"))
      shot.save(qEnvironmentVariable("LV_SCALE_SHOTS") +
                QStringLiteral("/launcher-%1.png").arg(scale_));

    // Device pixels: outside where the backdrop shows. Each lies over the logical pixel it
    // mostly covers; the two may differ only along the 100 % outline.
    Grid outside(shot.width(), shot.height());
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) outside.at(x, y) = shot.pixel(x, y) == kBackdrop;
    double pink = 0;
    int pure_key = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const int lx = std::min(w - 1, static_cast<int>((x + 0.5) / s));
        const int ly = std::min(h - 1, static_cast<int>((y + 0.5) / s));
        const std::size_t li = static_cast<std::size_t>(ly) * w + lx;
        const bool visible = !outside.at(x, y);
        // A screen pixel may be cut where the finer painting, which the screen shows resampled,
        // covers any of the pixels under it less than mostly (a gap between strands of hair).
        bool faint_there = false;
        for (int ty = static_cast<int>(y / s * 2);
             ty <= std::min(2 * h - 1, static_cast<int>((y + 1) / s * 2)); ++ty)
          for (int tx = static_cast<int>(x / s * 2);
               tx <= std::min(2 * w - 1, static_cast<int>((x + 1) / s * 2)); ++tx)
            faint_there = faint_there || twice_alpha.constScanLine(ty)[tx] < kSolidAlpha;
        const int off = visible ? to_drawn[li] : (faint_there ? 0 : to_clear[li]);
        if (off > 1)
          QFAIL(qPrintable(
              QStringLiteral("screen pixel %1,%2 is %3, %4 logical pixels off the cut at 100 %")
                  .arg(x)
                  .arg(y)
                  .arg(visible ? "shown" : "cut")
                  .arg(off)));
        if (visible && !in_child({lx, ly}) && Pinkish(shot.pixel(x, y))) {
          pink += 1;
          pure_key += shot.pixel(x, y) == kKey;
        }
      }
    // The tint on the screen, in logical pixels, is no larger than at 100 %: a fringe that grew
    // wider than the artwork's own blend (the key colour where the cut misses the picture) adds
    // to it along the whole outline.
    const double pink_logical = pink / (s * s);
    qInfo(
        "key-colour tint: %.0f logical pixels at 100 %%, %.0f here (%d device pixels exactly "
        "the key colour)",
        pink_at_100, pink_logical, pure_key);
    // At 100 % the cut takes every pixel of exactly the key colour; so it does here, to the
    // screen's own pixel, or the key colour shows as a line along the outline.
    QCOMPARE(pure_key, 0);
    QVERIFY2(pink_logical <= pink_at_100 * 1.02,
             qPrintable(QStringLiteral("the key colour tints %1 logical pixels, at 100 % %2")
                            .arg(pink_logical)
                            .arg(pink_at_100)));

    // Text stays inside its places: the version label holds its whole text on the artwork.
    const QLabel* label = lvtest::Part<QLabel>(launcher, "versionLabel");
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
    QVERIFY(launcher.rect().contains(label->geometry()));
    QVERIFY(lvtest::Part<QPushButton>(launcher, "goButton")
                ->fontMetrics()
                .horizontalAdvance(lvtest::Part<QPushButton>(launcher, "goButton")->text()) <
            lvtest::Part<QPushButton>(launcher, "goButton")->width());
  }

  void buttonsTakeClicksOverTheirPictures() {
    LauncherWindow launcher(lvtest::Profile(), settings_);
    QSignalSpy closed(&launcher, &LauncherWindow::closed);
    launcher.show();
    QVERIFY(QTest::qWaitForWindowExposed(&launcher));
    // The area is the picture's logical size, not its pixels: a release a few logical pixels
    // right of a picture painted at twice the size does not click.
    SkinnedButton* minimize = lvtest::Part<lv::widgets::SkinnedButton>(launcher, "minimizeButton");
    const QSize area = minimize->SkinNormal().deviceIndependentSize().toSize();
    QCOMPARE(area, QSize(31, 33));
    QTest::mousePress(minimize, Qt::LeftButton, {}, QPoint(15, 16));
    QTest::mouseRelease(minimize, Qt::LeftButton, {}, QPoint(area.width() + 5, 16));
    QVERIFY(!(launcher.windowState() & Qt::WindowMinimized));
    // A real click at the centre of the close picture, in the screen's device pixels.
    const QRect x_window = lv::test::XGeometry(launcher.winId());
    const QPoint centre = lvtest::Part<QWidget>(launcher, "closePanel")->geometry().center();
    const QPoint device(x_window.x() + static_cast<int>(std::lround(centre.x() * scale_)),
                        x_window.y() + static_cast<int>(std::lround(centre.y() * scale_)));
    QVERIFY(lv::test::Xdo(
        {"mousemove", QString::number(device.x()), QString::number(device.y()), "click", "1"}));
    QTRY_COMPARE(closed.size(), 1);
  }

  void buttonsDrawThePicturesPaintedAtTwiceTheSize() {
    LauncherWindow launcher(lvtest::Profile(), settings_);
    launcher.show();
    QVERIFY(QTest::qWaitForWindowExposed(&launcher));
    SkinnedButton* button =
        lvtest::Part<lv::widgets::SkinnedButton>(launcher, "officialSiteButton");
    const QImage drawn = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(drawn.devicePixelRatio(), scale_);
    // What the button draws with each painting, the same way it draws.
    auto drawn_from = [&](const QString& file) {
      QImage image(drawn.size(), QImage::Format_RGB32);
      image.setDevicePixelRatio(scale_);
      image.fill(Qt::black);
      QPainter painter(&image);
      painter.drawPixmap(button->rect(), QPixmap(file));
      return image;
    };
    const QImage twin = drawn_from(QStringLiteral(":/skins/launcher/link1_normal@2x.png"));
    const QImage single = drawn_from(QStringLiteral(":/skins/launcher/link1_normal.png"));
    QCOMPARE(drawn, twin);
    // The two paintings differ where it matters: along the label's and the bar's edges.
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x) differing += twin.pixel(x, y) != single.pixel(x, y);
    QVERIFY2(differing > drawn.width() * drawn.height() / 10,
             qPrintable(QString::number(differing)));
  }

  void gameWindowGeometryInLogicalPixels() {
    GameWindow game(lvtest::Profile());
    game.show();
    QVERIFY(QTest::qWaitForWindowExposed(&game));
    const QRect work = game.screen()->availableGeometry();
    const lv::game::Size area{work.width(), work.height()};
    const lv::game::Size normal = lv::game::NormalSize(area, lv::game::kNormalScale);
    const lv::game::Point origin = lv::game::CenteredOrigin(area, normal);
    auto x_matches = [&](const QRect& logical) {
      const QRect x = lv::test::XGeometry(game.winId());
      const QRect device(QPoint(static_cast<int>(std::lround(logical.x() * scale_)),
                                static_cast<int>(std::lround(logical.y() * scale_))),
                         QSize(static_cast<int>(std::lround(logical.width() * scale_)),
                               static_cast<int>(std::lround(logical.height() * scale_))));
      return std::abs(x.x() - device.x()) <= 1 && std::abs(x.y() - device.y()) <= 1 &&
             std::abs(x.width() - device.width()) <= 1 &&
             std::abs(x.height() - device.height()) <= 1;
    };
    game.ApplyWindowMode(lv::game::ModeRequest::kNormal);
    const QRect expected_normal(origin.x, origin.y, normal.width, normal.height);
    QTRY_COMPARE(game.geometry(), expected_normal);
    QTRY_VERIFY2(x_matches(expected_normal),
                 qPrintable(Describe(lv::test::XGeometry(game.winId()))));
    if (qEnvironmentVariableIsSet("LV_SCALE_SHOTS"))
      game.grab(QRect(0, 0, game.width(), 49))
          .save(qEnvironmentVariable("LV_SCALE_SHOTS") +
                QStringLiteral("/game-title-%1.png").arg(scale_));
    game.ApplyWindowMode(lv::game::ModeRequest::kMaximized);
    const QRect expected_full(0, 0, work.width(), work.height());
    QTRY_COMPARE(game.geometry(), expected_full);
    QTRY_VERIFY2(x_matches(expected_full), qPrintable(Describe(lv::test::XGeometry(game.winId()))));
  }
};

QTEST_MAIN(ScaledScreensTest)
#include "scaled_screens_test.moc"
