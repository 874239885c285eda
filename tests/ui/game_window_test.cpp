// xsession: wm tray
// The game window with the real web engine, a real window manager and a real tray host.
#include "game/game_window.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

#include "adapters/tray_icon.h"
#include "adapters/web_browser.h"
#include "app/startup.h"
#include "game/game_tray.h"
#include "launcher/launcher_window.h"
#include "support/page_script.h"
#include "support/page_server.h"
#include "support/window_manager_drag.h"
#include "support/window_parts.h"
#include "widgets/skinned_button.h"

using lv::game::GameWindow;
using lv::launcher::LauncherSettings;
using lv::launcher::LauncherWindow;

namespace {

constexpr int kLongWait = 20000;

using lv::test::Xdo;

QString Run(const QString& program, const QStringList& args) {
  return lv::test::RunHelper(program, args);
}

// The ids of a window's ancestors below the root, from xwininfo.
QList<qulonglong> AncestorIds(WId window) {
  QList<qulonglong> ids;
  QString id = QString::number(window);
  for (int depth = 0; depth < 20; ++depth) {
    const QString tree = Run(QStringLiteral("xwininfo"), {"-tree", "-id", id});
    const int at = tree.indexOf(QStringLiteral("Parent window id: "));
    if (at < 0) break;
    const QString line = tree.mid(at + 18).section('\n', 0, 0);
    if (line.contains(QStringLiteral("(the root window)"))) break;
    id = line.section(' ', 0, 0);
    ids << id.toULongLong(nullptr, 16);
  }
  return ids;
}

// Double-click at a point with a person's timing: the button (xdotool's number: 1 left,
// 2 middle, 3 right) is held for a moment each time.
bool DoubleClickAt(QPoint p, const QString& button = QStringLiteral("1")) {
  return Xdo({"mousemove", QString::number(p.x()), QString::number(p.y()), "mousedown", button,
              "sleep", "0.05", "mouseup", button, "sleep", "0.08", "mousedown", button, "sleep",
              "0.05", "mouseup", button});
}

// The normal size that nine tenths in single precision gives for a work area side.
int NinetyPercent(int side) { return static_cast<int>(side * static_cast<double>(0.9f)); }

QString PageScriptResult(lv::WebBrowser* browser, const QString& script) {
  return lvtest::PageScriptResult(browser->view(), script, kLongWait);
}

QWidget* VisibleBalloon() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->inherits("QBalloonTip") && w->isVisible()) return w;
  return nullptr;
}

// What the window manager has written on a window, read on Qt's own connection: its ICCCM
// state ("iconic", "normal", "withdrawn"; nothing when unset) and the names of its EWMH states.
QStringList XWindowState(WId id) {
  xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
  const auto atom = [c](const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t{0};
    free(r);
    return a;
  };
  const auto window = static_cast<xcb_window_t>(id);
  QStringList state;
  const xcb_atom_t wm_state = atom("WM_STATE");
  if (auto* r = xcb_get_property_reply(c, xcb_get_property(c, 0, window, wm_state, wm_state, 0, 2),
                                       nullptr)) {
    if (r->format == 32 && xcb_get_property_value_length(r) >= 4) {
      const unsigned v = *static_cast<const uint32_t*>(xcb_get_property_value(r));
      state << QString::fromLatin1(v == 3 ? "iconic" : v == 1 ? "normal" : "withdrawn");
    }
    free(r);
  }
  if (auto* r = xcb_get_property_reply(
          c, xcb_get_property(c, 0, window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 32),
          nullptr)) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
    for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i) {
      if (auto* n = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atoms[i]), nullptr)) {
        state << QString::fromLatin1(xcb_get_atom_name_name(n), xcb_get_atom_name_name_length(n));
        free(n);
      }
    }
    free(r);
  }
  return state;
}

QStringList LabelTexts(QWidget* parent) {
  QStringList texts;
  for (QLabel* label : parent->findChildren<QLabel*>()) texts << label->text();
  return texts;
}

}  // namespace

class GameWindowTest : public QObject {
  Q_OBJECT

 public:
  static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

 private:
  lvtest::PageServer pages_;
  std::unique_ptr<LauncherWindow> launcher_;
  std::unique_ptr<GameWindow> game_;
  // The window's tray part, found by its name as the rest.
  lv::game::GameTray* Tray() { return lvtest::Part<lv::game::GameTray>(game_, "gameTray"); }
  QRect work_;
  QRect normal_;

  void Snap(const QString& name) {
    const QByteArray dir = qgetenv("LV_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QTest::qWait(700);  // only for the picture: let the page paint
    QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(dir) + "/" + name +
                                                         ".png");
  }

  // The window's place as the X server has it, once the window manager has settled it and the
  // window is on screen again: a request made before the manager has mapped a window it just
  // showed races the manager's own handling of that show.
  bool WaitForGeometry(const QRect& expected) {
    return QTest::qWaitFor(
        [&] {
          return game_->geometry() == expected && game_->windowHandle() &&
                 game_->windowHandle()->geometry() == expected &&
                 game_->windowHandle()->isExposed();
        },
        kLongWait);
  }

  // Empty once the window is iconified as the window manager has it (off the screen, and on the
  // window its ICCCM state iconic and its EWMH state hidden) and Qt has handled every notice the
  // manager sent until then, otherwise what was seen. Qt learns the state back from those
  // notices; one of an earlier change, handled after the unmap, turns Qt's state back to normal
  // for a moment, and a restore asked in that moment leaves the window iconified for good.
  QString WaitUntilIconified() {
    QString seen;
    const auto iconified = [&] {
      const QStringList x_state = XWindowState(game_->winId());
      seen = QStringLiteral("exposed %1, Qt's state %2, the window manager's %3")
                 .arg(game_->windowHandle()->isExposed())
                 .arg(int(game_->windowState()))
                 .arg(x_state.join(QLatin1Char(' ')));
      return !game_->windowHandle()->isExposed() &&
             game_->windowState().testFlag(Qt::WindowMinimized) &&
             x_state.contains(QStringLiteral("iconic")) &&
             x_state.contains(QStringLiteral("_NET_WM_STATE_HIDDEN"));
    };
    if (!QTest::qWaitFor(iconified, kLongWait)) return QStringLiteral("not iconified: ") + seen;
    // The property reads above were answered after every notice sent before them, which Qt's
    // connection has therefore received: let Qt handle them, then look again.
    QTest::qWait(200);
    return iconified() ? QString() : QStringLiteral("iconified, then ") + seen;
  }

  // Drags with the real pointer; the window manager moves the window. Empty when the window
  // followed, otherwise what was awaited and seen.
  QString Drag(QPoint from, QPoint to, const std::function<QRect(QPoint offset)>& expected_at) {
    return lv::test::DragByWindowManager(game_->windowHandle(), from, to, expected_at);
  }

 private slots:
  void initTestCase() {
    QVERIFY(pages_.Start());
    pages_.AddPage("/titled",
                   "<html><head><title>First Title</title></head>"
                   "<body style=\"border: 5px solid red\">game</body></html>");
    pages_.AddPage("/other",
                   "<html><head><title>Second Title</title></head><body>other</body></html>");
    pages_.AddPage("/untitled", "<html><body>no title here</body></html>");
    pages_.AddPage("/frames",
                   "<html><head><title>Frame Set</title></head><frameset cols=\"50%,50%\">"
                   "<frame src=\"/frame_a\"><frame src=\"/frame_b\"></frameset></html>");
    pages_.AddPage("/frame_a", "<html><head><title>Frame A</title></head><body>a</body></html>");
    pages_.AddPage("/hot_update/url_redirect/jump32.html",
                   "<html><head><title>Start</title></head><body>start page</body></html>");
    pages_.AddPage("/frame_b", "<html><head><title>Frame B</title></head><body>b</body></html>");

    work_ = QGuiApplication::primaryScreen()->availableGeometry();
    const int w = NinetyPercent(work_.width()), h = NinetyPercent(work_.height());
    normal_ = QRect(static_cast<int>((work_.width() - w) * 0.5),
                    static_cast<int>((work_.height() - h) * 0.5), w, h);
    // Start-up's order: the launcher first (on our page server), then the game window.
    LauncherSettings settings;
    settings.startPageHost = QStringLiteral("127.0.0.1:%1").arg(pages_.Port());
    launcher_ = std::make_unique<LauncherWindow>(lvtest::Profile(), settings);
    game_ = std::make_unique<GameWindow>(lvtest::Profile());
    lv::app::ConnectWindows(*launcher_, *game_, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(pages_.Count("/hot_update/url_redirect/jump32.html") == 1, kLongWait);
  }

  void constructionSizesFromTheWorkAreaAndStaysHidden() {
    QCOMPARE(game_->WorkArea().width(), work_.width());
    QCOMPARE(game_->WorkArea().height(), work_.height());
    QVERIFY(!game_->isVisible());
    QCOMPARE(game_->size(), normal_.size());
    if (work_.size() == QSize(1920, 1080)) QCOMPARE(game_->size(), QSize(1727, 971));
    QVERIFY(!game_->InMaximizedMode());
    QVERIFY(!Tray()->GameRunning());
    QVERIFY(!lvtest::Part<lv::TrayIcon>(game_, "trayIcon")->Visible());
    // Its own top-level window, with its own taskbar entry.
    QVERIFY(game_->isWindow());
    QVERIFY(game_->parentWidget() == nullptr);
    QVERIFY(game_->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(game_->windowTitle(), QStringLiteral("Lanternvale"));
  }

  void documentLoadedBeforeStartGameChangesNothing() {
    GameWindow waiting(lvtest::Profile());
    QSignalSpy completed(lvtest::Part<lv::WebBrowser>(waiting, "browser"),
                         &lv::WebBrowser::documentLoaded);
    QSignalSpy titles(&waiting, &GameWindow::titleApplied);
    lvtest::Part<lv::WebBrowser>(waiting, "browser")->Open(pages_.Url("/titled"));
    QTRY_VERIFY_WITH_TIMEOUT(completed.count() >= 1, kLongWait);
    QTest::qWait(200);  // give any (wrong) title request time to come back
    QCOMPARE(titles.count(), 0);
    QCOMPARE(lvtest::Part<QLabel>(waiting, "titleLabel")->text(), QStringLiteral("       "));
    // The focus stays where the window put it when it was built: in the page.
    QWidget* const focused = waiting.focusWidget();
    QVERIFY(focused != nullptr &&
            (focused == lvtest::Part<lv::WebBrowser>(waiting, "browser")->view() ||
             lvtest::Part<lv::WebBrowser>(waiting, "browser")->view()->isAncestorOf(focused)));
    QCOMPARE(PageScriptResult(lvtest::Part<lv::WebBrowser>(waiting, "browser"),
                              "document.body.style.borderWidth"),
             QStringLiteral("5px"));
  }

  void startGameOpensNormalWindowAndTakesTheTitle() {
    // The launcher's hand-off hides the launcher and shows the game window before StartGame.
    launcher_->hide();
    game_->show();
    QVERIFY(QTest::qWaitForWindowExposed(game_.get(), kLongWait));
    QSignalSpy titles(game_.get(), &GameWindow::titleApplied);
    game_->StartGame(pages_.Url("/titled?sid=7"));
    QVERIFY(Tray()->GameRunning());
    QVERIFY(!game_->InMaximizedMode());
    QCOMPARE(game_->geometry(), normal_);
    if (work_ == QRect(0, 0, 1920, 1080)) QCOMPARE(game_->geometry(), QRect(96, 54, 1727, 971));
    // After a mode change the browser overhangs its panel by four pixels each way.
    QCOMPARE(lvtest::Part<lv::WebBrowser>(game_, "browser")->size(),
             lvtest::Part<QWidget>(game_, "browserPanel")->size() + QSize(4, 4));
    QCOMPARE(lvtest::Part<lv::WebBrowser>(game_, "browser")->pos(), QPoint(-2, -3));
    QCOMPARE(lvtest::Part<QWidget>(game_, "browserPanel")->geometry(),
             QRect(2, 47, normal_.width() - 4, normal_.height() - 49));
    QCOMPARE(lvtest::Part<QWidget>(game_, "buttonStrip")->geometry(),
             QRect(normal_.width() - 4 - 422, 0, 422, 45));
    QCOMPARE(lvtest::Part<QLabel>(game_, "titleLabel")->pos(), QPoint(383, 9));
    QVERIFY(lvtest::Part<lv::TrayIcon>(game_, "trayIcon")->Visible());
    QVERIFY(WaitForGeometry(normal_));

    QTRY_COMPARE_WITH_TIMEOUT(lvtest::Part<QLabel>(game_, "titleLabel")->text(),
                              QStringLiteral("First Title"), kLongWait);
    QCOMPARE(titles.count(), 1);
    QCOMPARE(PageScriptResult(lvtest::Part<lv::WebBrowser>(game_, "browser"),
                              "document.body.style.borderWidth"),
             QString());
    QTRY_VERIFY_WITH_TIMEOUT(
        game_->focusWidget() != nullptr &&
            lvtest::Part<lv::WebBrowser>(game_, "browser")->isAncestorOf(game_->focusWidget()),
        kLongWait);
    Snap("game_normal");
  }

  void titleFollowsPagesAndEmptiesWithoutOne() {
    lvtest::Part<lv::WebBrowser>(game_, "browser")->Open(pages_.Url("/other"));
    QTRY_COMPARE_WITH_TIMEOUT(lvtest::Part<QLabel>(game_, "titleLabel")->text(),
                              QStringLiteral("Second Title"), kLongWait);
    lvtest::Part<lv::WebBrowser>(game_, "browser")->Open(pages_.Url("/untitled"));
    QTRY_COMPARE_WITH_TIMEOUT(lvtest::Part<QLabel>(game_, "titleLabel")->text(), QString(),
                              kLongWait);
  }

  void framesPageSetsTheTopTitleOncePerDocument() {
    QSignalSpy completed(lvtest::Part<lv::WebBrowser>(game_, "browser"),
                         &lv::WebBrowser::documentLoaded);
    QSignalSpy titles(game_.get(), &GameWindow::titleApplied);
    lvtest::Part<lv::WebBrowser>(game_, "browser")->Open(pages_.Url("/frames"));
    // The set and both frames: three documents.
    QTRY_VERIFY_WITH_TIMEOUT(completed.count() >= 3 && titles.count() == completed.count(),
                             kLongWait);
    QTest::qWait(300);
    QCOMPARE(completed.count(), 3);
    QCOMPARE(titles.count(), 3);
    for (const auto& args : titles) QCOMPARE(args.at(0).toString(), QStringLiteral("Frame Set"));
    QCOMPARE(lvtest::Part<QLabel>(game_, "titleLabel")->text(), QStringLiteral("Frame Set"));
  }

  void maximizedAddressFillsTheWorkArea() {
    game_->StartGame(pages_.Url("/titled?sid=7&windowsize=max"));
    QVERIFY(game_->InMaximizedMode());
    QCOMPARE(game_->geometry(), QRect(QPoint(0, 0), work_.size()));
    QVERIFY(WaitForGeometry(QRect(QPoint(0, 0), work_.size())));
    QCOMPARE(lvtest::Part<lv::WebBrowser>(game_, "browser")->size(),
             lvtest::Part<QWidget>(game_, "browserPanel")->size() + QSize(4, 4));
    QTRY_COMPARE_WITH_TIMEOUT(lvtest::Part<QLabel>(game_, "titleLabel")->text(),
                              QStringLiteral("First Title"), kLongWait);
    Snap("game_maximized");

    // The test is case-sensitive: other letter case opens the normal window.
    game_->StartGame(pages_.Url("/titled?WindowSize=MAX"));
    QVERIFY(!game_->InMaximizedMode());
    QVERIFY(WaitForGeometry(normal_));
  }

  void otherModesOnlyResizeTheBrowser() {
    game_->resize(game_->width() - 10, game_->height() - 10);  // as a drag of an edge would
    QCOMPARE(lvtest::Part<lv::WebBrowser>(game_, "browser")->size(),
             lvtest::Part<QWidget>(game_, "browserPanel")->size() + QSize(6, 6));
    const QRect before = game_->geometry();
    {
      game_->ApplyWindowMode(lv::game::ModeRequest::kBrowserOnly);
      QCOMPARE(game_->geometry(), before);
      QVERIFY(!game_->InMaximizedMode());
      QCOMPARE(lvtest::Part<lv::WebBrowser>(game_, "browser")->size(),
               lvtest::Part<QWidget>(game_, "browserPanel")->size() + QSize(4, 4));
    }
    game_->ApplyWindowMode(lv::game::ModeRequest::kNormal);
    QVERIFY(WaitForGeometry(normal_));
  }

  void titleBarMovesWithTheLeftButtonOnly() {
    const QRect start = game_->geometry();
    const QPoint grip = lvtest::Part<QLabel>(game_, "titleImage")->mapToGlobal(QPoint(600, 20));
    // The window follows the pointer from the first pixel of motion on.
    const QString moved_by_title = Drag(grip, grip + QPoint(-40, -30), [&](QPoint d) {
      return start.translated(d - QPoint(1, 0));
    });
    QVERIFY2(moved_by_title.isEmpty(), qPrintable(moved_by_title));
    QCOMPARE(game_->size(), start.size());
    QVERIFY(!game_->InMaximizedMode());

    // The right button does not move it.
    const QRect moved = game_->geometry();
    const QPoint grip2 = lvtest::Part<QLabel>(game_, "titleImage")->mapToGlobal(QPoint(600, 20));
    QVERIFY(Xdo({"mousemove", QString::number(grip2.x()), QString::number(grip2.y()), "mousedown",
                 "3", "mousemove", QString::number(grip2.x() + 50), QString::number(grip2.y() + 50),
                 "mouseup", "3"}));
    QTest::qWait(300);
    QCOMPARE(game_->geometry(), moved);

    // A double-click on the title bar maximizes; from there the title bar does not move it.
    game_->ApplyWindowMode(lv::game::ModeRequest::kToggle);
    QVERIFY(game_->InMaximizedMode());
    QVERIFY(WaitForGeometry(QRect(QPoint(0, 0), work_.size())));
    const QPoint grip3 = lvtest::Part<QLabel>(game_, "titleImage")->mapToGlobal(QPoint(600, 20));
    QVERIFY(!Drag(grip3, grip3 + QPoint(60, 60), [&](QPoint d) {
               return QRect(d, work_.size());
             }).isEmpty());
    QCOMPARE(game_->geometry(), QRect(QPoint(0, 0), work_.size()));
    // ...nor do its edges resize it: the corner is not the frame's while maximized.
    const QPoint corner = game_->mapToGlobal(QPoint(game_->width() - 1, game_->height() - 1));
    QVERIFY(!Drag(corner, corner - QPoint(100, 100), [&](QPoint d) {
               return QRect(QPoint(0, 0), work_.size() + QSize(d.x(), d.y()));
             }).isEmpty());

    // Toggling back returns to the centred normal window: the dragged place is lost.
    game_->ApplyWindowMode(lv::game::ModeRequest::kToggle);
    QVERIFY(!game_->InMaximizedMode());
    QVERIFY(WaitForGeometry(normal_));
  }

  void edgesResizeAndTheBrowserOverhangsBySix() {
    const QRect start = game_->geometry();
    const QPoint corner = game_->mapToGlobal(QPoint(game_->width() - 1, game_->height() - 1));
    // As with the move, the manager takes over after the first pixel of motion.
    const QString resized = Drag(corner, corner - QPoint(100, 80), [&](QPoint d) {
      return QRect(start.topLeft(), start.size() + QSize(d.x() - 1, d.y()));
    });
    QVERIFY2(resized.isEmpty(), qPrintable(resized));
    QCOMPARE(lvtest::Part<lv::WebBrowser>(game_, "browser")->size(),
             lvtest::Part<QWidget>(game_, "browserPanel")->size() + QSize(6, 6));
    QCOMPARE(lvtest::Part<QWidget>(game_, "buttonStrip")->x() +
                 lvtest::Part<QWidget>(game_, "buttonStrip")->width(),
             lvtest::Part<QWidget>(game_, "titleBar")->width());

    // The left edge moves the window's left side and keeps its right side.
    const QRect before = game_->geometry();
    const QPoint left = game_->mapToGlobal(QPoint(0, game_->height() / 2));
    const QString left_moved = Drag(left, left + QPoint(30, 0),
                                    [&](QPoint d) { return before.adjusted(d.x() - 1, 0, 0, 0); });
    QVERIFY2(left_moved.isEmpty(), qPrintable(left_moved));

    game_->ApplyWindowMode(lv::game::ModeRequest::kNormal);
    QVERIFY(WaitForGeometry(normal_));
    QCOMPARE(lvtest::Part<lv::WebBrowser>(game_, "browser")->size(),
             lvtest::Part<QWidget>(game_, "browserPanel")->size() + QSize(4, 4));

    // A press and release on the frame without motion keeps the pointer with the window: the
    // click right after it reaches the maximize button.
    const QPoint edge = game_->mapToGlobal(QPoint(game_->width() - 1, game_->height() / 2));
    const QPoint maximize = lvtest::Part<lv::widgets::SkinnedButton>(game_, "maximizeButton")
                                ->mapToGlobal(QPoint(5, 5));
    QVERIFY(Xdo({"mousemove", QString::number(edge.x()), QString::number(edge.y()), "click", "1",
                 "mousemove", QString::number(maximize.x()), QString::number(maximize.y()), "click",
                 "1"}));
    QTRY_VERIFY_WITH_TIMEOUT(game_->InMaximizedMode(), kLongWait);
    QVERIFY(WaitForGeometry(QRect(QPoint(0, 0), work_.size())));
    game_->ApplyWindowMode(lv::game::ModeRequest::kToggle);
    QVERIFY(WaitForGeometry(normal_));
  }

  void doubleClickOnTheTitleBarToggles() {
    const QPoint title = lvtest::Part<QLabel>(game_, "titleImage")->mapToGlobal(QPoint(600, 20));
    QVERIFY(DoubleClickAt(title));
    QTRY_VERIFY_WITH_TIMEOUT(game_->InMaximizedMode(), kLongWait);
    QVERIFY(WaitForGeometry(QRect(QPoint(0, 0), work_.size())));
    const QPoint label = lvtest::Part<QLabel>(game_, "titleLabel")->mapToGlobal(QPoint(5, 5));
    QVERIFY(DoubleClickAt(label));
    QTRY_VERIFY_WITH_TIMEOUT(!game_->InMaximizedMode(), kLongWait);
    QVERIFY(WaitForGeometry(normal_));
    // The maximize button toggles too.
    QTest::mouseClick(lvtest::Part<lv::widgets::SkinnedButton>(game_, "maximizeButton"),
                      Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(game_->InMaximizedMode());
    QTest::mouseClick(lvtest::Part<lv::widgets::SkinnedButton>(game_, "maximizeButton"),
                      Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!game_->InMaximizedMode());
    QVERIFY(WaitForGeometry(normal_));
  }

  void doubleClickWithOtherButtonsChangesNothing_data() {
    QTest::addColumn<QString>("part");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("button");
    // The three pieces of the title bar that take a double-click, at a point of their own.
    const struct {
      const char* part;
      QPoint at;
    } parts[] = {
        {"titleImage", {600, 20}}, {"titleLabel", {5, 5}}, {"buttonStripImage", {270, 10}}};
    for (const auto& p : parts) {
      QTest::addRow("%s, right", p.part) << p.part << p.at << QStringLiteral("3");
      QTest::addRow("%s, middle", p.part) << p.part << p.at << QStringLiteral("2");
    }
  }

  void doubleClickWithOtherButtonsChangesNothing() {
    QFETCH(QString, part);
    QFETCH(QPoint, at);
    QFETCH(QString, button);
    const bool maximized = game_->InMaximizedMode();
    const auto point = [&] {
      return lvtest::Part<QLabel>(game_, part.toLatin1().constData())->mapToGlobal(at);
    };
    QVERIFY(DoubleClickAt(point(), button));
    // Then the left button's double-click, handled after the other one: it toggles exactly once.
    QVERIFY(DoubleClickAt(point()));
    QTRY_VERIFY_WITH_TIMEOUT(game_->InMaximizedMode() != maximized, kLongWait);
    QVERIFY(WaitForGeometry(maximized ? normal_ : QRect(QPoint(0, 0), work_.size())));
    QVERIFY(DoubleClickAt(point()));
    QTRY_VERIFY_WITH_TIMEOUT(game_->InMaximizedMode() == maximized, kLongWait);
    QVERIFY(WaitForGeometry(maximized ? QRect(QPoint(0, 0), work_.size()) : normal_));
  }

  void refreshKeyAndButton() {
    QSignalSpy completed(lvtest::Part<lv::WebBrowser>(game_, "browser"),
                         &lv::WebBrowser::documentLoaded);
    int served = pages_.Count("/titled");
    lvtest::Part<lv::WebBrowser>(game_, "browser")->Open(pages_.Url("/titled?n=1"));
    QTRY_VERIFY_WITH_TIMEOUT(pages_.Count("/titled") == served + 1 && completed.count() == 1,
                             kLongWait);
    QTest::keyClick(game_.get(), Qt::Key_F5);  // the reload key
    QTRY_VERIFY_WITH_TIMEOUT(pages_.Count("/titled") == served + 2 && completed.count() == 2,
                             kLongWait);

    // An address that mentions the blank page is left alone by the key, not by the button.
    lvtest::Part<lv::WebBrowser>(game_, "browser")->Open(pages_.Url("/titled?back=about:blank"));
    QTRY_VERIFY_WITH_TIMEOUT(pages_.Count("/titled") == served + 3 && completed.count() == 3,
                             kLongWait);
    QVERIFY(lvtest::Part<lv::WebBrowser>(game_, "browser")
                ->CurrentAddress()
                .contains("back=about:blank"));
    QTest::keyClick(game_.get(), Qt::Key_F5);  // the reload key
    QTest::qWait(500);                         // a reload would have reached the page server by now
    QCOMPARE(pages_.Count("/titled"), served + 3);
    QTest::mouseClick(lvtest::Part<lv::widgets::SkinnedButton>(game_, "refreshButton"),
                      Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_VERIFY_WITH_TIMEOUT(pages_.Count("/titled") == served + 4 && completed.count() == 4,
                             kLongWait);
  }

  void hideToTrayShowsTheBalloonAndDoubleClickBringsItBack() {
    QSystemTrayIcon* icon = lvtest::Part<lv::TrayIcon>(game_, "trayIcon")->SystemIcon();
    // The icon is really docked in the tray host: its window is a descendant of trayer's.
    QTRY_VERIFY_WITH_TIMEOUT(icon->geometry().isValid() && !icon->geometry().isEmpty(), kLongWait);
    QWidget* iconWindow = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->inherits("QSystemTrayIconSys")) iconWindow = w;
    QVERIFY(iconWindow != nullptr);
    const QList<qulonglong> ancestors = AncestorIds(iconWindow->winId());
    bool docked = false;
    for (const QString& trayer :
         Run("xdotool", {"search", "--class", "trayer"}).split('\n', Qt::SkipEmptyParts))
      docked = docked || ancestors.contains(trayer.toULongLong());
    QVERIFY2(docked, "the tray icon's window is not inside the tray host");

    const QRect place = game_->geometry();
    const int requests = lvtest::Part<lv::TrayIcon>(game_, "trayIcon")->MessageRequests();
    QTest::mouseClick(lvtest::Part<lv::widgets::SkinnedButton>(game_, "hideButton"), Qt::LeftButton,
                      {}, QPoint(5, 5));
    QVERIFY(!game_->isVisible());
    QCOMPARE(lvtest::Part<lv::TrayIcon>(game_, "trayIcon")->MessageRequests(), requests + 1);
    QCOMPARE(lvtest::Part<lv::TrayIcon>(game_, "trayIcon")->LastMessage().title,
             QStringLiteral("游戏已经最小化"));
    QCOMPARE(lvtest::Part<lv::TrayIcon>(game_, "trayIcon")->LastMessage().text,
             QStringLiteral("恢复请双击右下角游戏图标。"));
    QVERIFY(lvtest::Part<lv::TrayIcon>(game_, "trayIcon")->LastMessage().icon ==
            lv::TrayIcon::MessageIcon::kNone);
    QVERIFY(lvtest::Part<lv::TrayIcon>(game_, "trayIcon")->LastMessage().shown);
    QTRY_VERIFY_WITH_TIMEOUT(VisibleBalloon() != nullptr, kLongWait);
    const QStringList texts = LabelTexts(VisibleBalloon());
    QVERIFY2(texts.contains(QStringLiteral("游戏已经最小化")), qPrintable(texts.join('|')));
    QVERIFY2(texts.contains(QStringLiteral("恢复请双击右下角游戏图标。")),
             qPrintable(texts.join('|')));
    QTest::qWait(300);  // let the balloon paint before the screenshot
    Snap("game_balloon");

    // Hiding a hidden window does nothing, balloon included.
    Tray()->HideToTray();
    QCOMPARE(lvtest::Part<lv::TrayIcon>(game_, "trayIcon")->MessageRequests(), requests + 1);

    // A single click on this kind of tray is no request: the game stays hidden.
    const QPoint centre = icon->geometry().center();
    QVERIFY(
        Xdo({"mousemove", QString::number(centre.x()), QString::number(centre.y()), "click", "1"}));
    QTest::qWait(800);  // past the double-click interval, and long enough for a restore to show
    QVERIFY(!game_->isVisible());

    // A right click opens the icon's menu, whose 显示游戏 brings the game back.
    QVERIFY(Xdo({"click", "3"}));
    auto* menu = lvtest::Part<QMenu>(game_, "trayMenu");
    QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), kLongWait);
    const QPoint entry = menu->mapToGlobal(
        menu->actionGeometry(lvtest::Part<QAction>(menu, "showGameAction")).center());
    QVERIFY(Xdo({"mousemove", QString::number(entry.x()), QString::number(entry.y()), "sleep",
                 "0.2", "click", "1"}));
    QTRY_VERIFY_WITH_TIMEOUT(game_->isVisible(), kLongWait);
    QVERIFY(WaitForGeometry(place));
    Tray()->HideToTray();
    QVERIFY(!game_->isVisible());

    // A double click on the docked icon brings the window back where it was.
    QVERIFY(DoubleClickAt(centre));
    QTRY_VERIFY_WITH_TIMEOUT(game_->isVisible(), kLongWait);
    QVERIFY(WaitForGeometry(place));
    QVERIFY(!game_->windowState().testFlag(Qt::WindowMaximized));

    // Double-clicking while the window is visible changes nothing.
    Tray()->RestoreFromTray();
    QVERIFY(game_->isVisible());
    QCOMPARE(game_->geometry(), place);
  }

  void balloonIconKindPersistsIntoTheHideBalloon() {
    lvtest::Part<lv::TrayIcon>(game_, "trayIcon")
        ->SetMessageIcon(lv::TrayIcon::MessageIcon::kWarning);
    Tray()->HideToTray();
    QVERIFY(lvtest::Part<lv::TrayIcon>(game_, "trayIcon")->LastMessage().icon ==
            lv::TrayIcon::MessageIcon::kWarning);
    QCOMPARE(lvtest::Part<lv::TrayIcon>(game_, "trayIcon")->LastMessage().title,
             QStringLiteral("游戏已经最小化"));
    Tray()->RestoreFromTray();
    QVERIFY(game_->isVisible());
    lvtest::Part<lv::TrayIcon>(game_, "trayIcon")->SetMessageIcon(lv::TrayIcon::MessageIcon::kNone);
    QVERIFY(WaitForGeometry(normal_));
  }

  void minimizedWindowComesBackMaximizedByTheSystem() {
    QVERIFY(WaitForGeometry(normal_));
    QTest::mouseClick(lvtest::Part<lv::widgets::SkinnedButton>(game_, "minimizeButton"),
                      Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(game_->windowState().testFlag(Qt::WindowMinimized));
    QVERIFY(!game_->InMaximizedMode());
    const QString iconified = WaitUntilIconified();
    QVERIFY2(iconified.isEmpty(), qPrintable(iconified));
    Tray()->RestoreFromTray();
    QVERIFY(game_->windowState().testFlag(Qt::WindowMaximized));
    QVERIFY(!game_->windowState().testFlag(Qt::WindowMinimized));
    QVERIFY(!game_->InMaximizedMode());  // the window's own mode flag is untouched
    QTRY_VERIFY_WITH_TIMEOUT(game_->windowHandle()->isExposed(), kLongWait);
    QTRY_COMPARE_WITH_TIMEOUT(game_->geometry(), work_, kLongWait);
    // Back to the plain normal window for what follows.
    game_->setWindowState(Qt::WindowNoState);
    game_->ApplyWindowMode(lv::game::ModeRequest::kNormal);
    QVERIFY(WaitForGeometry(normal_));
  }

  void returnButtonLeavesTheGameBehind() {
    game_->StartGame(pages_.Url("/titled?windowsize=max"));
    QVERIFY(WaitForGeometry(QRect(QPoint(0, 0), work_.size())));
    QTRY_COMPARE_WITH_TIMEOUT(lvtest::Part<QLabel>(game_, "titleLabel")->text(),
                              QStringLiteral("First Title"), kLongWait);
    const int start_pages = pages_.Count("/hot_update/url_redirect/jump32.html");
    QTest::mouseClick(lvtest::Part<lv::widgets::SkinnedButton>(game_, "changeServerButton"),
                      Qt::LeftButton, {}, QPoint(5, 5));
    // The launcher is back and loads its start page again.
    QVERIFY(launcher_->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(pages_.Count("/hot_update/url_redirect/jump32.html"), start_pages + 1,
                              kLongWait);
    QVERIFY(!game_->isVisible());
    QVERIFY(!lvtest::Part<lv::TrayIcon>(game_, "trayIcon")->Visible());
    QVERIFY(Tray()->GameRunning());
    QVERIFY(game_->InMaximizedMode());  // size and mode stay as they were
    QCOMPARE(game_->geometry(), QRect(QPoint(0, 0), work_.size()));
    QTRY_COMPARE_WITH_TIMEOUT(lvtest::Part<lv::WebBrowser>(game_, "browser")->CurrentAddress(),
                              QStringLiteral("about:blank"), kLongWait);
    // The blank page's completion still runs the handler: its (empty) title reaches the label.
    QTRY_COMPARE_WITH_TIMEOUT(lvtest::Part<QLabel>(game_, "titleLabel")->text(), QString(),
                              kLongWait);

    // The next hand-off brings it back in the mode its address asks for, icon and all.
    launcher_->hide();
    game_->show();
    game_->StartGame(pages_.Url("/other"));
    QVERIFY(!game_->InMaximizedMode());
    QVERIFY(lvtest::Part<lv::TrayIcon>(game_, "trayIcon")->Visible());
    QVERIFY(WaitForGeometry(normal_));
    QTRY_COMPARE_WITH_TIMEOUT(lvtest::Part<QLabel>(game_, "titleLabel")->text(),
                              QStringLiteral("Second Title"), kLongWait);
  }

  // After a return to the launcher the game's filter is still the application's: the game's
  // keys go on to the window that has the keyboard, and the hidden game window stays as it is.
  void f11OverTheLauncherStaysWithTheLauncher() {
    QWebEngineView* start = lvtest::Part<lv::WebBrowser>(launcher_, "browser")->view();
    // The launcher loads its start page anew: the listener below goes into the new document.
    QCOMPARE(lvtest::PageScriptResult(start, "window.earlier = 'yes'", kLongWait),
             QStringLiteral("yes"));
    QTest::mouseClick(lvtest::Part<lv::widgets::SkinnedButton>(game_, "changeServerButton"),
                      Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(launcher_->isVisible());
    QVERIFY(!game_->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(
        lvtest::PageScriptResult(start, "String(window.earlier) + ' ' + document.readyState",
                                 kLongWait),
        QStringLiteral("undefined complete"), kLongWait);
    launcher_->activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(launcher_->isActiveWindow(), kLongWait);
    QCOMPARE(lvtest::PageScriptResult(start,
                                      "window.keys = '';"
                                      "window.addEventListener('keydown',"
                                      "  e => { window.keys += e.key + ' '; }, true);"
                                      "'listening'",
                                      kLongWait),
             QStringLiteral("listening"));
    // A click on the page gives it the keyboard, as the player's would.
    const QPoint page = start->mapToGlobal(QPoint(start->width() / 2, start->height() / 2));
    QVERIFY(Xdo({"mousemove", QString::number(page.x()), QString::number(page.y()), "click", "1",
                 "key", "F11"}));
    QString keys;
    const bool reached = QTest::qWaitFor(
        [&] {
          keys = lvtest::PageScriptResult(start, "window.keys", kLongWait);
          return keys == QStringLiteral("F11 ");
        },
        kLongWait);
    QVERIFY2(reached, qPrintable(QStringLiteral("the launcher's page saw \"%1\", the game window's "
                                                "full screen is %2")
                                     .arg(keys)
                                     .arg(int(game_->FullScreenState()))));
    QCOMPARE(game_->FullScreenState(), lv::game::FullScreen::kOff);
    QVERIFY(!game_->windowState().testFlag(Qt::WindowFullScreen));
    QVERIFY(!lvtest::Part<QWidget>(game_, "titleBar")->isHidden());

    // The next hand-off opens the normal window, title bar and all.
    launcher_->hide();
    game_->show();
    game_->StartGame(pages_.Url("/other"));
    QVERIFY(WaitForGeometry(normal_));
    QVERIFY(!game_->InMaximizedMode());
    QCOMPARE(game_->FullScreenState(), lv::game::FullScreen::kOff);
    QVERIFY(lvtest::Part<QWidget>(game_, "titleBar")->isVisible());
    QVERIFY(!XWindowState(game_->winId()).contains(QStringLiteral("_NET_WM_STATE_FULLSCREEN")));
  }

  void cleanupTestCase() {
    game_.reset();
    launcher_.reset();
  }
};

QTEST_MAIN(GameWindowTest)
#include "game_window_test.moc"
