/*
 * Drives a picture button with mouse, enter, leave and paint events, then reads back which picture
 * it shows, how many clicks it signalled and what colour was drawn. Most tests start from a
 * Fixture whose red, green and blue skins are the normal, hover and pressed pictures, so one
 * sampled pixel tells which was painted. Two rules run through the cases: a left release clicks
 * when it falls within the normal picture's size, bounds included, and a repaint from outside
 * brings the normal picture back.
 */
#include "widgets/skinned_button.h"

#include <QEnterEvent>
#include <QPainter>
#include <QScreen>
#include <QtTest>

using lv::widgets::SkinnedButton;

using lv::button::Picture;

namespace {

QPixmap Solid(int width, int height, QColor color) {
  QPixmap pixmap(width, height);
  pixmap.fill(color);
  return pixmap;
}

// Delivers the event straight to the widget, handled before the call returns, so the real pointer
// does not have to move.
void Enter(QWidget* widget) {
  QEnterEvent event(QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)),
                    widget->mapToGlobal(QPointF(1, 1)));
  QApplication::sendEvent(widget, &event);
}

// QTest treats the point 0, 0 as "the centre", so exact positions are sent as plain events.
void Send(QWidget* widget, QEvent::Type type, Qt::MouseButton button, QPoint at) {
  // A release reports the buttons still held, and since one button is sent at a time, none is
  // left.
  const Qt::MouseButtons held =
      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

void Leave(QWidget* widget) {
  QEvent event(QEvent::Leave);
  QApplication::sendEvent(widget, &event);
}

class PaintCounter : public QObject {
 public:
  int paints = 0;
  int double_clicks = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    if (event->type() == QEvent::MouseButtonDblClick) ++double_clicks;
    // Returning false lets the event go on to the button, so counting does not change what it
    // does.
    return false;
  }
};

}  // namespace

class SkinnedButtonTest : public QObject {
  Q_OBJECT

 private:
  // A shown 128 x 35 button with red / green / blue pictures on a panel of its size.
  struct Fixture {
    QWidget panel;
    // Owned by the panel as its child, so it is not deleted here.
    SkinnedButton* button;
    int clicks = 0;
    explicit Fixture(QSize size = {128, 35}, QSize panel_size = {128, 35}) {
      panel.resize(panel_size);
      button = new SkinnedButton(&panel);
      button->setGeometry(QRect(QPoint(0, 0), size));
      // Skins as large as the button make the click area match its geometry, until a test swaps
      // the normal picture.
      button->SetSkins(Solid(size.width(), size.height(), Qt::red),
                       Solid(size.width(), size.height(), Qt::green),
                       Solid(size.width(), size.height(), Qt::blue));
      QObject::connect(button, &SkinnedButton::clicked, &panel, [this] { ++clicks; });
      panel.show();
      QVERIFY(QTest::qWaitForWindowExposed(&panel));
    }
  };

 private slots:
  void createsAnEmptyFiftyPixelButtonAtTheOrigin() {
    SkinnedButton button;
    QCOMPARE(button.geometry(), QRect(0, 0, 50, 50));
    QVERIFY(button.SkinNormal().isNull());
  }

  void releaseClicksInsideTheNormalPictureBothBoundsIncluded_data() {
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<int>("clicks");
    QTest::newRow("origin") << QPoint(0, 0) << 1;
    // The last pixel of a 128 x 35 picture is 127, 34, yet a release at 128, 35 still clicks: the
    // test is x <= width and y <= height, so 129 or 36 is the first miss.
    QTest::newRow("bottom-right bound") << QPoint(128, 35) << 1;
    QTest::newRow("right bound") << QPoint(128, 0) << 1;
    QTest::newRow("left of it") << QPoint(-1, 10) << 0;
    QTest::newRow("column past the bound") << QPoint(129, 10) << 0;
    QTest::newRow("row past the bound") << QPoint(10, 36) << 0;
  }
  void releaseClicksInsideTheNormalPictureBothBoundsIncluded() {
    QFETCH(QPoint, release);
    QFETCH(int, clicks);
    Fixture f;
    // The press is inside in every row, so only the release position decides the click.
    QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(f.button->ShownPicture(), Picture::kDown);
    Send(f.button, QEvent::MouseButtonRelease, Qt::LeftButton, release);
    QCOMPARE(f.clicks, clicks);
    // The hover picture shows after every release, wherever it happened.
    QCOMPARE(f.button->ShownPicture(), Picture::kOver);
  }

  void clickAreaComesFromTheNormalPictureNotTheButtonSize() {
    Fixture f;
    f.button->SetSkinNormal(Solid(20, 10, Qt::red));
    // Within the 128 x 35 button but past the 20 x 10 picture, so no click; 20, 10 below lies on
    // both bounds and counts.
    QTest::mouseClick(f.button, Qt::LeftButton, {}, QPoint(30, 5));
    QCOMPARE(f.clicks, 0);
    QTest::mouseClick(f.button, Qt::LeftButton, {}, QPoint(20, 10));
    QCOMPARE(f.clicks, 1);
  }

  void rightAndMiddleButtonsDrawNothingOnPressAndNeverClick() {
    Fixture f;
    for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
      // The release of the previous round leaves the hover picture showing, so each round starts
      // by going back to normal.
      Leave(f.button);
      QCOMPARE(f.button->ShownPicture(), Picture::kNormal);
      QTest::mousePress(f.button, b, {}, QPoint(5, 5));
      QCOMPARE(f.button->ShownPicture(), Picture::kNormal);
      QTest::mouseRelease(f.button, b, {}, QPoint(5, 5));
      QCOMPARE(f.button->ShownPicture(), Picture::kOver);
    }
    QCOMPARE(f.clicks, 0);
  }

  void withoutHandlerAReleaseOnlyRedraws() {
    Fixture f;
    QObject::disconnect(f.button, &SkinnedButton::clicked, nullptr, nullptr);
    QTest::mouseClick(f.button, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(f.button->ShownPicture(), Picture::kOver);
  }

  void doubleClickClicksTwice() {
    Fixture f;
    PaintCounter counter;
    f.button->installEventFilter(&counter);
    // Two quick clicks through the window system: the second press arrives as a double click.
    QTest::mouseDClick(f.button->window()->windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(counter.double_clicks, 1);
    QCOMPARE(f.clicks, 2);
  }

  void enterLeaveAndRepaintPictures() {
    Fixture f;
    // The screen is read here because panel.grab() would paint the button again, and that repaint
    // would replace the hover picture with the normal one.
    Enter(f.button);
    QCOMPARE(f.button->ShownPicture(), Picture::kOver);
    // What the screen shows is the hover picture.
    QImage shot = f.panel.screen()->grabWindow(f.panel.winId()).toImage();
    QCOMPARE(shot.pixelColor(10, 10), QColor(Qt::green));
    // A repaint from outside (say, after being uncovered) shows the normal picture again.
    f.button->repaint();
    QCOMPARE(f.button->ShownPicture(), Picture::kNormal);
    Enter(f.button);
    Leave(f.button);
    QCOMPARE(f.button->ShownPicture(), Picture::kNormal);
    shot = f.panel.screen()->grabWindow(f.panel.winId()).toImage();
    QCOMPARE(shot.pixelColor(10, 10), QColor(Qt::red));
  }

  void onlyANewNormalPictureRepaints() {
    Fixture f;
    // Paints still pending from showing the panel are handled before the counter is installed, or
    // they would be counted against the hover and pressed setters.
    QCoreApplication::processEvents();
    PaintCounter counter;
    f.button->installEventFilter(&counter);
    f.button->SetSkinOver(Solid(128, 35, Qt::yellow));
    f.button->SetSkinDown(Solid(128, 35, Qt::yellow));
    QCoreApplication::processEvents();
    QCOMPARE(counter.paints, 0);
    f.button->SetSkinNormal(Solid(128, 35, Qt::cyan));
    QTRY_VERIFY(counter.paints > 0);
    QCOMPARE(f.panel.grab().toImage().pixelColor(10, 10), QColor(Qt::cyan));
  }

  void aNullPictureLeavesTheCurrentOne() {
    Fixture f;
    f.button->SetSkinNormal(nullptr);
    f.button->SetSkinOver(nullptr);
    f.button->SetSkinDown(nullptr);
    QCOMPARE(f.button->SkinNormal().size(), QSize(128, 35));
    QCOMPARE(f.button->SkinOver().toImage().pixelColor(0, 0), QColor(Qt::green));
    QCOMPARE(f.button->SkinDown().toImage().pixelColor(0, 0), QColor(Qt::blue));
  }

  void anEmptyPictureDrawsNothingAndClicksOnlyAtTheOrigin() {
    QWidget panel;
    panel.resize(40, 40);
    // The panel fills itself white, so a white pixel at 20, 20, under the button's default 50 x 50
    // area, shows that the button painted nothing there.
    panel.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    panel.setPalette(palette);
    auto* button = new SkinnedButton(&panel);
    int clicks = 0;
    QObject::connect(button, &SkinnedButton::clicked, &panel, [&] { ++clicks; });
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QCOMPARE(panel.grab().toImage().pixelColor(20, 20), QColor(Qt::white));
    // Without a picture, width and height are 0, so the inclusive bounds admit 0, 0 alone and x =
    // 1 already misses.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(1, 0));
    QCOMPARE(clicks, 0);
    Send(button, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(0, 0));
    Send(button, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(0, 0));
    QCOMPARE(clicks, 1);
  }

  void aButtonWiderThanItsParentDrawsSqueezedAndKeepsItsClickArea() {
    // The button is one column wider than its panel. Unscaled, picture column 34 would be cut off;
    // squeezed into 34 columns it lands on column 33.
    Fixture f(QSize(35, 34), QSize(34, 34));
    // Red picture whose last column is blue: squeezed, the blue column is the panel's last.
    QPixmap normal = Solid(35, 34, Qt::red);
    {
      // The inner scope ends the painter before the pixmap is handed to the button.
      QPainter painter(&normal);
      painter.fillRect(34, 0, 1, 34, Qt::blue);
    }
    f.button->SetSkinNormal(normal);
    const QImage image = f.panel.grab().toImage();
    QCOMPARE(image.width(), 34);
    QCOMPARE(image.pixelColor(33, 10), QColor(Qt::blue));
    QCOMPARE(image.pixelColor(0, 10), QColor(Qt::red));
    // x = 35 lies outside the 34 wide panel but on the bound of the 35 wide picture: squeezing
    // changes the drawing, not the click area.
    QTest::mouseClick(f.button, Qt::LeftButton, {}, QPoint(35, 10));
    QCOMPARE(f.clicks, 1);
  }
};

QTEST_MAIN(SkinnedButtonTest)
#include "skinned_button_test.moc"
