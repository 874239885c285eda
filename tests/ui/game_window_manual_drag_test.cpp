// The game window on a desktop without a window manager: the title bar and the frame move and
// resize the window by hand, driven by real pointer events.
#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <memory>

#include "adapters/web_browser.h"
#include "game/game_window.h"
#include "support/window_parts.h"

using lv::game::GameWindow;

namespace {

// In milliseconds, and only an upper bound: the waits that take it return as soon as their
// condition holds, so a passing run rarely spends it.
constexpr int kLongWait = 20000;

// Runs xdotool while the event loop goes on, so the window sees the input as it happens.
bool Xdo(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral("xdotool"), args);
  const bool finished = QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 10000);
  // A timeout, a crash and a non-zero exit code all count as failure, so callers can wrap the call
  // in QVERIFY.
  return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace

class GameWindowManualDragTest : public QObject {
  Q_OBJECT

 public:
  // QTEST_MAIN calls this before it constructs the application, which is when Qt needs the
  // attribute to be set.
  static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

 private:
  std::unique_ptr<GameWindow> game_;
  // The geometry of normal mode as first applied, kept for the last test to compare with.
  QRect normal_;

  // Press at `from`, move to `to` in a few steps (the window follows each), release.
  bool Drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton) {
    // X numbers the left button 1 and the right one 3; anything but left is sent as 3 here.
    const QString b = button == Qt::LeftButton ? QStringLiteral("1") : QStringLiteral("3");
    bool ok =
        Xdo({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", b});
    for (int step = 1; step <= 4 && ok; ++step) {
      // Multiplied before dividing, so the fourth step lands exactly on `to`: an offset of (-60,
      // 40) gives (-15, 10), (-30, 20), (-45, 30), (-60, 40).
      const QPoint p = from + (to - from) * step / 4;
      ok = Xdo({"mousemove", QString::number(p.x()), QString::number(p.y())});
    }
    // The release comes first in the condition, so the button goes up even after a failed move and
    // does not stay pressed for the next test.
    return Xdo({"mouseup", b}) && ok;
  }

 private slots:
  void initTestCase() {
    game_ = std::make_unique<GameWindow>(lvtest::Profile());
    game_->show();
    QVERIFY(QTest::qWaitForWindowExposed(game_.get(), kLongWait));
    game_->ApplyWindowMode(lv::game::ModeRequest::kNormal);
    normal_ = game_->geometry();
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(normal_.size(), QSize(static_cast<int>(work.width() * static_cast<double>(0.9f)),
                                   static_cast<int>(work.height() * static_cast<double>(0.9f))));
  }

  void titleBarMovesByHandWithTheLeftButton() {
    const QRect start = game_->geometry();
    const QPoint grip = lvtest::Part<QLabel>(game_, "titleImage")->mapToGlobal(QPoint(600, 20));
    QVERIFY(Drag(grip, grip + QPoint(-60, 40)));
    QTRY_COMPARE_WITH_TIMEOUT(game_->geometry(), start.translated(-60, 40), kLongWait);
    QTRY_COMPARE_WITH_TIMEOUT(game_->windowHandle()->geometry(), start.translated(-60, 40),
                              kLongWait);

    // The label moves it too; the right button does not.
    const QRect moved = game_->geometry();
    const QPoint label = lvtest::Part<QLabel>(game_, "titleLabel")->mapToGlobal(QPoint(3, 3));
    QVERIFY(Drag(label, label + QPoint(20, 20)));
    QTRY_COMPARE_WITH_TIMEOUT(game_->geometry(), moved.translated(20, 20), kLongWait);
    const QRect before_right = game_->geometry();
    const QPoint grip2 = lvtest::Part<QLabel>(game_, "titleImage")->mapToGlobal(QPoint(600, 20));
    QVERIFY(Drag(grip2, grip2 + QPoint(50, 50), Qt::RightButton));
    QTest::qWait(300);
    QCOMPARE(game_->geometry(), before_right);
  }

  void logoDoesNotMoveTheWindow() {
    const QRect start = game_->geometry();
    const QPoint logo = lvtest::Part<QLabel>(game_, "titleLogo")->mapToGlobal(QPoint(30, 20));
    QVERIFY(Drag(logo, logo + QPoint(40, 40)));
    QTest::qWait(300);
    QCOMPARE(game_->geometry(), start);
  }

  void frameResizesByHand() {
    game_->ApplyWindowMode(lv::game::ModeRequest::kNormal);
    const QRect start = game_->geometry();
    const QPoint corner = game_->mapToGlobal(QPoint(game_->width() - 1, game_->height() - 1));
    QVERIFY(Drag(corner, corner - QPoint(120, 60)));
    QTRY_COMPARE_WITH_TIMEOUT(game_->geometry(),
                              QRect(start.topLeft(), start.size() - QSize(120, 60)), kLongWait);
    QCOMPARE(lvtest::Part<lv::WebBrowser>(game_, "browser")->size(),
             lvtest::Part<QWidget>(game_, "browserPanel")->size() + QSize(6, 6));

    const QRect before = game_->geometry();
    const QPoint top = game_->mapToGlobal(QPoint(game_->width() / 2, 1));
    QVERIFY(Drag(top, top + QPoint(0, 25)));
    QTRY_COMPARE_WITH_TIMEOUT(game_->geometry(), before.adjusted(0, 25, 0, 0), kLongWait);

    // The topmost row between the corners moves the window instead.
    const QRect before_move = game_->geometry();
    const QPoint topmost = game_->mapToGlobal(QPoint(game_->width() / 2, 0));
    QVERIFY(Drag(topmost, topmost + QPoint(10, 10)));
    QTRY_COMPARE_WITH_TIMEOUT(game_->geometry(), before_move.translated(10, 10), kLongWait);
  }

  void maximizedWindowNeitherMovesNorResizes() {
    game_->ApplyWindowMode(lv::game::ModeRequest::kMaximized);
    const QRect full = game_->geometry();
    const QPoint grip = lvtest::Part<QLabel>(game_, "titleImage")->mapToGlobal(QPoint(600, 20));
    QVERIFY(Drag(grip, grip + QPoint(60, 60)));
    const QPoint corner = game_->mapToGlobal(QPoint(game_->width() - 1, game_->height() - 1));
    QVERIFY(Drag(corner, corner - QPoint(100, 100)));
    QTest::qWait(300);
    QCOMPARE(game_->geometry(), full);
    QVERIFY(game_->InMaximizedMode());
    game_->ApplyWindowMode(lv::game::ModeRequest::kToggle);
    QCOMPARE(game_->geometry(), normal_);
  }

  void cleanupTestCase() {
    // The last step resized the window: the engine may still be drawing a frame for its page,
    // and this engine build can call into a view that is being destroyed while its compositor
    // delivers one. Hidden, the view draws nothing more.
    game_->hide();
    QTRY_VERIFY_WITH_TIMEOUT(!game_->windowHandle()->isExposed(), kLongWait);
    game_.reset();
  }
};

QTEST_MAIN(GameWindowManualDragTest)
#include "game_window_manual_drag_test.moc"
