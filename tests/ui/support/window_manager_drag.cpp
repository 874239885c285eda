/*
 * Drives the real X pointer with xdotool and checks the result with xwininfo. Both run through
 * RunHelper, which keeps the event loop going so that the window under test can react meanwhile.
 * DragByWindowManager presses, confirms that the press reached this program, moves in steps while
 * comparing XGeometry with the caller's expectation, and releases.
 */
#include "support/window_manager_drag.h"

#include <QCoreApplication>
#include <QEvent>
#include <QProcess>
#include <QTest>

namespace lv::test {

namespace {

constexpr int kLongWait = 20000;

QString Text(const QRect& r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QStringList MoveTo(QPoint p) {
  return {"mousemove", QString::number(p.x()), QString::number(p.y())};
}

// Notes a mouse press anywhere in the application; returning false lets the event go on to its
// window, which needs it to start the drag.
struct PressWatcher : QObject {
  bool seen = false;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonPress) seen = true;
    return false;
  }
};

}  // namespace

QString RunHelper(const QString& program, const QStringList& args, bool* ok) {
  QProcess p;
  p.start(program, args);
  const bool finished = QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 10000);
  if (ok) *ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  return QString::fromLocal8Bit(p.readAllStandardOutput());
}

bool Xdo(const QStringList& args) {
  bool ok = false;
  RunHelper(QStringLiteral("xdotool"), args, &ok);
  return ok;
}

QRect XGeometry(WId window) {
  const QString info = RunHelper(QStringLiteral("xwininfo"), {"-id", QString::number(window)});
  auto field = [&](const QString& name) {
    const int at = info.indexOf(name);
    // A missing field gives -99999, so a failed query compares unequal to a real window's
    // rectangle and a poll simply tries again.
    return at < 0 ? -99999 : info.mid(at + name.size()).section('\n', 0, 0).trimmed().toInt();
  };
  return QRect(field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"),
               field("Height:"));
}

QString DragByWindowManager(QWindow* window, QPoint from, QPoint to,
                            const std::function<QRect(QPoint offset)>& expected_at) {
  PressWatcher press;
  qApp->installEventFilter(&press);
  const bool down = Xdo(MoveTo(from) + QStringList{"mousedown", "1"});
  const bool seen = down && QTest::qWaitFor([&] { return press.seen; }, kLongWait);
  qApp->removeEventFilter(&press);
  if (!seen) {
    // Releases the button on this early way out too; otherwise it would stay held for whatever
    // runs next.
    Xdo({"mouseup", "1"});
    return QStringLiteral("waited for the press at %1,%2 to reach the program; %3")
        .arg(from.x())
        .arg(from.y())
        .arg(down ? QStringLiteral("it did not come") : QStringLiteral("xdotool failed"));
  }
  // A hand never holds perfectly still: the first pixel of motion.
  Xdo(MoveTo(from + QPoint(1, 0)));
  QString failure;
  for (int step = 1; step <= 4 && failure.isEmpty(); ++step) {
    // Multiplying before dividing makes step 4 land exactly on `to`: for a drag of (80, 40) the
    // offsets are (20, 10), (40, 20), (60, 30) and (80, 40).
    const QPoint p = from + (to - from) * step / 4;
    const QRect expected = expected_at(p - from);
    bool followed = false;
    QRect seen_at;
    for (int attempt = 0; attempt < 20 && !followed; ++attempt) {
      Xdo(MoveTo(p + QPoint(attempt % 2, 0)));
      // Even attempts put the pointer at p itself, the place `expected` was computed for, and are
      // the ones that check. Odd attempts stand one pixel to the right and only supply motion. So
      // 20 attempts make ten checks of up to 500 ms each.
      if (attempt % 2 == 0)
        followed = QTest::qWaitFor(
            [&] { return (seen_at = XGeometry(window->winId())) == expected; }, 500);
    }
    if (!followed)
      failure = QStringLiteral(
                    "waited for the window at %1 with the pointer at %2,%3 (step %4); the X server "
                    "has it at %5")
                    .arg(Text(expected))
                    .arg(p.x())
                    .arg(p.y())
                    .arg(step)
                    .arg(Text(seen_at));
  }
  // Reached after a failed step as well, so the button is up before the failure is returned.
  Xdo({"mouseup", "1"});
  if (!failure.isEmpty()) return failure;
  const QRect last = expected_at(to - from);
  // Qt may learn the new place later than the X server has it, so both must agree on the final
  // rectangle before the drag counts as done.
  if (!QTest::qWaitFor(
          [&] { return window->geometry() == last && XGeometry(window->winId()) == last; },
          kLongWait))
    return QStringLiteral(
               "waited for the window to settle at %1 after the release; Qt has %2, the X server "
               "%3")
        .arg(Text(last), Text(window->geometry()), Text(XGeometry(window->winId())));
  return {};
}

}  // namespace lv::test
