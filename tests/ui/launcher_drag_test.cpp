// xsession: wm
#include <QProcess>
#include <QtTest>

#include "launcher/launcher_window.h"

// Dragging with a real pointer under a window manager: the window system moves the window.
class LauncherDragTest : public QObject {
  Q_OBJECT

 private:
  LauncherSettings settings_;
  static bool Xdotool(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), args);
    // Keep the event loop running: the move is a conversation between us and the manager.
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 30000)) return false;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  }
  static bool MoveTo(QPoint p) {
    return Xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
  }

 private slots:
  void dragFromTheArtworkMovesTheWindow() {
    settings_.startPageHost = QStringLiteral("127.0.0.1:9");  // nothing to load here
    LauncherWindow form(settings_);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY_WITH_TIMEOUT(form.isActiveWindow() || form.windowHandle()->isExposed(), 30000);
    const QPoint start = form.frameGeometry().topLeft();
    const QPoint grip = start + QPoint(200, 400);  // the skin, outside every child window
    QVERIFY(MoveTo(grip));
    QVERIFY(Xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    for (int step = 1; step <= 10; ++step) QVERIFY(MoveTo(grip + QPoint(-8 * step, 5 * step)));
    QVERIFY(Xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    QTRY_COMPARE_WITH_TIMEOUT(form.frameGeometry().topLeft(), start + QPoint(-80, 50), 30000);
    QCOMPARE(form.size(), QSize(1127, 621));
  }
};

QTEST_MAIN(LauncherDragTest)
#include "launcher_drag_test.moc"
