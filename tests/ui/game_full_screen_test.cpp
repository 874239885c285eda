// xsession: wm
// Full screen in the game window, with the real engine and window manager: a game's own button
// asks for it (a real click, as the engine wants a player's gesture), F11 asks from the
// keyboard; Esc, F11 and the page's own exit leave it, and the window comes back as it was.
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWebEngineView>
#include <QWindow>
#include <memory>

#include "adapters/web_browser.h"
#include "game/game_window.h"
#include "support/page_script.h"
#include "support/page_server.h"
#include "support/window_manager_drag.h"
#include "support/window_parts.h"

using lv::game::FullScreen;
using lv::game::GameWindow;

namespace {

constexpr int kLongWait = 20000;

// The window's EWMH states as the X server holds them.
QString NetWmState(WId window) {
  QProcess p;
  p.start(QStringLiteral("xprop"), {"-id", QString::number(window), "_NET_WM_STATE"});
  p.waitForFinished(10000);
  return QString::fromLocal8Bit(p.readAllStandardOutput());
}

}  // namespace

class GameFullScreenTest : public QObject {
  Q_OBJECT

 public:
  static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

 private:
  lvtest::PageServer pages_;
  std::unique_ptr<GameWindow> game_;
  QRect screen_;

  QWebEngineView* View() { return lvtest::Part<lv::WebBrowser>(game_, "browser")->view(); }
  QString Script(const QString& script) {
    return lvtest::PageScriptResult(View(), script, kLongWait);
  }
  // The page's own view of it, which the engine brings to the page after the window has changed.
  QString PageFullScreen() {
    return Script(QStringLiteral("String(document.fullscreenElement !== null)"));
  }
  bool Covered() {
    return game_->geometry() == screen_ && !lvtest::Part<QWidget>(game_, "titleBar")->isVisible() &&
           NetWmState(game_->winId()).contains(QStringLiteral("_NET_WM_STATE_FULLSCREEN"));
  }
  bool BackAt(const QRect& place) {
    return game_->geometry() == place && game_->windowHandle()->geometry() == place &&
           lvtest::Part<QWidget>(game_, "titleBar")->isVisible() &&
           !NetWmState(game_->winId()).contains(QStringLiteral("_NET_WM_STATE_FULLSCREEN"));
  }
  bool Key(const char* key) { return lv::test::Xdo({"key", QString::fromLatin1(key)}); }
  // The game's full-screen button fills the page: a real click anywhere on it.
  bool ClickGameButton() {
    const QPoint centre = View()->mapToGlobal(View()->rect().center());
    return lv::test::Xdo(
        {"mousemove", QString::number(centre.x()), QString::number(centre.y()), "click", "1"});
  }

 private slots:
  void initTestCase() {
    QVERIFY(pages_.Start());
    pages_.AddPage("/game",
                   "<html><head><title>Game</title></head><body style=\"margin:0\">"
                   "<button id=\"full\" style=\"width:100vw;height:100vh\" "
                   "onclick=\"document.documentElement.requestFullscreen()\">full screen</button>"
                   "</body></html>");
    game_ = std::make_unique<GameWindow>(lvtest::Profile());
    game_->StartGame(pages_.Url("/game"));
    game_->show();
    game_->activateWindow();
    QVERIFY(lvtest::WaitForLoadedDocument(View(), QStringLiteral("/game"), kLongWait));
    QTRY_VERIFY_WITH_TIMEOUT(game_->windowHandle()->isExposed() && game_->isActiveWindow(),
                             kLongWait);
    screen_ = game_->screen()->geometry();
  }

  void theGamesButtonCoversTheScreenAndEscGivesTheWindowBack() {
    const QRect place = game_->geometry();
    QVERIFY(ClickGameButton());
    QTRY_VERIFY_WITH_TIMEOUT(Covered(), kLongWait);
    QCOMPARE(game_->FullScreenState(), FullScreen::kByPage);
    QTRY_COMPARE_WITH_TIMEOUT(PageFullScreen(), QStringLiteral("true"), kLongWait);
    // The page fills the screen, not the window's usual place under the title bar.
    QCOMPARE(View()->mapToGlobal(QPoint(0, 0)), screen_.topLeft());
    QCOMPARE(View()->size(), screen_.size());

    QVERIFY(Key("Escape"));
    QTRY_VERIFY_WITH_TIMEOUT(BackAt(place), kLongWait);
    QCOMPARE(game_->FullScreenState(), FullScreen::kOff);
    QTRY_COMPARE_WITH_TIMEOUT(PageFullScreen(), QStringLiteral("false"), kLongWait);
  }

  void f11AndThePagesOwnExitLeaveThePagesFullScreen() {
    const QRect place = game_->geometry();
    QVERIFY(ClickGameButton());
    QTRY_VERIFY_WITH_TIMEOUT(Covered(), kLongWait);
    QVERIFY(Key("F11"));
    QTRY_VERIFY_WITH_TIMEOUT(BackAt(place), kLongWait);
    QTRY_COMPARE_WITH_TIMEOUT(PageFullScreen(), QStringLiteral("false"), kLongWait);

    QVERIFY(ClickGameButton());
    QTRY_VERIFY_WITH_TIMEOUT(Covered(), kLongWait);
    Script(QStringLiteral("document.exitFullscreen(); 0"));
    QTRY_VERIFY_WITH_TIMEOUT(BackAt(place), kLongWait);
    QCOMPARE(game_->FullScreenState(), FullScreen::kOff);
  }

  void f11EntersAndLeavesWithoutThePage() {
    const QRect place = game_->geometry();
    QVERIFY(Key("F11"));
    QTRY_VERIFY_WITH_TIMEOUT(Covered(), kLongWait);
    QCOMPARE(game_->FullScreenState(), FullScreen::kByKey);
    QTRY_COMPARE_WITH_TIMEOUT(PageFullScreen(), QStringLiteral("false"), kLongWait);
    QVERIFY(Key("F11"));
    QTRY_VERIFY_WITH_TIMEOUT(BackAt(place), kLongWait);

    // Esc leaves it too.
    QVERIFY(Key("F11"));
    QTRY_VERIFY_WITH_TIMEOUT(Covered(), kLongWait);
    QVERIFY(Key("Escape"));
    QTRY_VERIFY_WITH_TIMEOUT(BackAt(place), kLongWait);
  }

  void aMaximizedWindowComesBackMaximized() {
    game_->setWindowState(Qt::WindowMaximized);
    // Maximized as the window manager does it: over the work area, once it has said so.
    const QRect maximized = game_->screen()->availableGeometry();
    QTRY_VERIFY_WITH_TIMEOUT(
        NetWmState(game_->winId()).contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT")) &&
            game_->geometry() == maximized && game_->windowHandle()->isExposed(),
        kLongWait);
    QVERIFY(Key("F11"));
    QTRY_VERIFY_WITH_TIMEOUT(Covered(), kLongWait);
    QVERIFY(Key("F11"));
    QVERIFY2(QTest::qWaitFor([&] { return BackAt(maximized); }, kLongWait),
             qPrintable(QStringLiteral("maximized at %1,%2 %3x%4, now %5,%6 %7x%8, state %9: %10")
                            .arg(maximized.x())
                            .arg(maximized.y())
                            .arg(maximized.width())
                            .arg(maximized.height())
                            .arg(game_->x())
                            .arg(game_->y())
                            .arg(game_->width())
                            .arg(game_->height())
                            .arg(int(game_->windowState()))
                            .arg(NetWmState(game_->winId()))));
    QVERIFY(game_->windowState().testFlag(Qt::WindowMaximized));
    QVERIFY(NetWmState(game_->winId()).contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT")));
  }
};

QTEST_MAIN(GameFullScreenTest)
#include "game_full_screen_test.moc"
