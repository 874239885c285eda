// xsession: wm
#include <QtTest>

#include "launcher/launcher_window.h"
#include "support/window_manager_drag.h"
#include "support/window_parts.h"

using lv::launcher::LauncherSettings;
using lv::launcher::LauncherWindow;

// Dragging with a real pointer under a window manager: the window system moves the window.
class LauncherDragTest : public QObject {
  Q_OBJECT

 private:
  LauncherSettings settings_;

 private slots:
  void initTestCase() {
    settings_.startPageHost = QStringLiteral("127.0.0.1:9");
  }  // nothing to load here

  void dragFromTheArtworkMovesTheWindow() {
    LauncherWindow launcher(lvtest::Profile(), settings_);
    launcher.show();
    QVERIFY(QTest::qWaitForWindowExposed(&launcher));
    // Where the window manager has placed it: the X server and Qt agree.
    QTRY_COMPARE_WITH_TIMEOUT(lv::test::XGeometry(launcher.winId()), launcher.geometry(), 20000);
    const QRect start = launcher.geometry();
    const QPoint grip = start.topLeft() + QPoint(200, 400);  // the skin, outside every child window
    // The manager takes over at the first pixel of motion; the window follows from there.
    const QString failure =
        lv::test::DragByWindowManager(launcher.windowHandle(), grip, grip + QPoint(-80, 50),
                                      [&](QPoint d) { return start.translated(d - QPoint(1, 0)); });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(launcher.size(), QSize(1127, 621));
  }

  void clickOnTheArtworkLeavesThePointerToTheWindow() {
    // A press and release without motion never hands the pointer to the window manager: the
    // next click right after it reaches a button of the window.
    LauncherWindow launcher(lvtest::Profile(), settings_);
    launcher.show();
    QVERIFY(QTest::qWaitForWindowExposed(&launcher));
    QTRY_COMPARE_WITH_TIMEOUT(lv::test::XGeometry(launcher.winId()), launcher.geometry(), 20000);
    const QRect start = launcher.geometry();
    const QPoint grip = start.topLeft() + QPoint(200, 400);
    const QPoint minimize =
        lvtest::Part<QWidget>(launcher, "minimizePanel")->mapToGlobal(QPoint(15, 16));
    QVERIFY(lv::test::Xdo({"mousemove", QString::number(grip.x()), QString::number(grip.y()),
                           "click", "1", "mousemove", QString::number(minimize.x()),
                           QString::number(minimize.y()), "click", "1"}));
    QTRY_VERIFY_WITH_TIMEOUT(launcher.windowState().testFlag(Qt::WindowMinimized), 20000);
    QCOMPARE(launcher.geometry(), start);
  }
};

QTEST_MAIN(LauncherDragTest)
#include "launcher_drag_test.moc"
