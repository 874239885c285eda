// xsession: wm tray
// The launcher's completed navigations with the real engine: the dark loading page, the
// hand-off to the game window (by the scheme, from a frame, by a server's redirect, by the game
// index page), the address box, and the launcher's filter on the window's own widgets.
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>
#include <QtTest>

#include "adapters/web_browser.h"
#include "app/startup.h"
#include "game/game_tray.h"
#include "game/game_window.h"
#include "launcher/launcher_window.h"
#include "support/page_script.h"
#include "support/page_server.h"
#include "support/window_parts.h"
#include "widgets/skinned_button.h"

using lv::game::GameWindow;
using lv::launcher::LauncherSettings;
using lv::launcher::LauncherWindow;

namespace {

constexpr int kRedirectStatuses[] = {301, 302, 303, 307, 308};

QString RedirectedGame(const lvtest::PageServer& publisher, int status, const char* in) {
  return publisher.Url(
      QStringLiteral("/game?redirect=%1&in=%2").arg(status).arg(QLatin1String(in)));
}

// The game pages and the game index page; the start page (any other path) is never answered,
// so the loading page stays in view.
void AddPublisherPages(lvtest::PageServer& publisher) {
  publisher.HoldUnknownPaths();
  // Each notes the size it was laid out for at its load.
  const QByteArray notes_size =
      "<script>addEventListener('load', () => { window.sizeAtLoad = innerWidth + 'x' + "
      "innerHeight; });</script>";
  publisher.AddPage(
      QStringLiteral("/index.html"),
      "<html><head><title>index</title></head><body>index" + notes_size + "</body></html>");
  for (const QString& game : {QStringLiteral("/game"), QStringLiteral("/game/elsewhere")})
    publisher.AddPage(
        game, "<html><head><title>game</title></head><body>game" + notes_size + "</body></html>");
  // A frame that hands off by itself once it has loaded.
  publisher.AddPage(QStringLiteral("/framed"),
                    "<html><body><iframe src=\"/frame.html\"></iframe></body></html>");
  publisher.AddPage(QStringLiteral("/frame.html"),
                    "<html><body><script>onload = () => location.href = "
                    "'client://loadgame|http://127.0.0.1:' + location.port + '/game?from=frame';"
                    "</script></body></html>");
  // Every kind of redirect to a hand-off address, of the page itself and of a frame:
  // /redirect/<status>/top and /redirect/<status>/frame, and /redirect/<status>/framed, a page
  // that holds the latter in a frame. Each hands off /game?redirect=<status>&in=<top|frame>.
  for (const int status : kRedirectStatuses) {
    const QString base = QStringLiteral("/redirect/%1/").arg(status);
    for (const char* in : {"top", "frame"}) {
      publisher.AddRedirect(base + QLatin1String(in), status,
                            "client://loadgame|" + RedirectedGame(publisher, status, in).toUtf8());
    }
    publisher.AddPage(base + QStringLiteral("framed"),
                      "<html><body><iframe src=\"frame\"></iframe></body></html>");
  }
}

bool Near(QRgb a, QColor b, int tolerance = 6) {
  return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
         std::abs(qBlue(a) - b.blue()) <= tolerance;
}

// Notes whether the game window was exposed (and so painted) when the launcher was hidden.
class LeaveWatch : public QObject {
 public:
  explicit LeaveWatch(QWidget* game) : game_(game) {}
  bool gameExposedThen = false;

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Hide) {
      QWindow* window = game_->windowHandle();
      gameExposedThen = window != nullptr && window->isExposed();
    }
    return false;
  }

 private:
  QWidget* game_;
};

}  // namespace

class LauncherHandoffTest : public QObject {
  Q_OBJECT

 private:
  LauncherSettings settings_;
  LauncherWindow* launcher_ = nullptr;
  GameWindow* game_ = nullptr;
  lvtest::PageServer publisher_;

  // A fresh pair of windows, as start-up makes them.
  void CreateWindows() {
    launcher_ = new LauncherWindow(lvtest::Profile(), settings_);
    game_ = new GameWindow(lvtest::Profile());
    lv::app::ConnectWindows(*launcher_, *game_, nullptr);
    launcher_->show();
    QVERIFY(QTest::qWaitForWindowExposed(launcher_));
  }
  void DestroyWindows() {
    delete game_;
    delete launcher_;
    game_ = nullptr;
    launcher_ = nullptr;
  }
  // The browser area of the launcher as the player sees it.
  QImage LauncherPage() {
    return lvtest::Part<QWidget>(launcher_, "browserPanel")->grab().toImage();
  }

  // The game window takes the screen from the launcher: it is painted there before the launcher
  // leaves, and its native window, made with the surface its page's view needs, stays the same
  // one while the page loads.
  void ExpectHandOffTo(const QString& game_address) {
    LeaveWatch watch(game_);
    launcher_->installEventFilter(&watch);
    QTRY_VERIFY_WITH_TIMEOUT(game_->isVisible(), 20000);
    const WId native_window = game_->internalWinId();
    QVERIFY(native_window != 0);
    QTRY_VERIFY_WITH_TIMEOUT(!launcher_->isVisible(), 20000);
    QVERIFY2(watch.gameExposedThen, "the launcher left before the game window was painted");
    QVERIFY(lvtest::Part<lv::game::GameTray>(game_, "gameTray")->GameRunning());
    QTRY_COMPARE_WITH_TIMEOUT(lvtest::Part<lv::WebBrowser>(game_, "browser")->CurrentAddress(),
                              game_address, 20000);
    QCOMPARE(game_->internalWinId(), native_window);
    // The window may show after its page's load: the page was laid out for the view's size all
    // the same (a game sizes its canvas from the first size it sees).
    QWebEngineView* view = lvtest::Part<lv::WebBrowser>(game_, "browser")->view();
    QTRY_COMPARE_WITH_TIMEOUT(
        lvtest::PageScriptResult(view, QStringLiteral("String(window.sizeAtLoad)"), 20000),
        QStringLiteral("%1x%2").arg(view->width()).arg(view->height()), 20000);
    // The address box took the launcher browser's address of that moment.
    QCOMPARE(lvtest::Part<QLineEdit>(launcher_, "addressBox")->text(),
             lvtest::Part<lv::WebBrowser>(launcher_, "browser")->CurrentAddress());
  }

 private slots:
  void initTestCase() {
    QVERIFY(publisher_.Start());
    AddPublisherPages(publisher_);
    settings_.startPageHost = publisher_.Host();
  }
  void cleanup() { DestroyWindows(); }

  void firstBlankPageBecomesTheLoadingPage() {
    CreateWindows();
    QTRY_VERIFY_WITH_TIMEOUT(!launcher_->IsFirstBlankPage(), 20000);
    // Dark everywhere, the grey line centred near the top, no scroll bar at the right edge.
    QTRY_VERIFY_WITH_TIMEOUT(Near(LauncherPage().pixel(300, 200), QColor(0x0e, 0x09, 0x05)), 20000);
    QImage page;
    int grey_left = 0, grey_right = -1;
    const auto find_grey = [&] {
      page = LauncherPage();
      grey_left = page.width();
      grey_right = -1;
      for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < page.width(); ++x) {
          if (Near(page.pixel(x, y), QColor(0xcc, 0xcc, 0xcc), 40)) {
            grey_left = std::min(grey_left, x);
            grey_right = std::max(grey_right, x);
          }
        }
      }
      return grey_right > grey_left;
    };
    QTRY_VERIFY_WITH_TIMEOUT(find_grey(), 20000);
    QVERIFY2(grey_right > grey_left, "no grey text on the loading page");
    // Centred in the browser (630 px wide, of which the panel shows 605).
    QVERIFY(std::abs((grey_left + grey_right) / 2 - 630 / 2) < 20);
    for (int y = 100; y < page.height(); y += 20) {
      QVERIFY(Near(page.pixel(page.width() - 3, y), QColor(0x0e, 0x09, 0x05)));
    }
    // Later blank pages stay as they are.
    QVERIFY(!launcher_->IsFirstBlankPage());
  }

  void schemeHandsOffTheAddressAfterIt() {
    CreateWindows();
    QTRY_VERIFY_WITH_TIMEOUT(!launcher_->IsFirstBlankPage(), 20000);
    const QString game = publisher_.Url(QStringLiteral("/game?server=1"));
    lvtest::Part<lv::WebBrowser>(launcher_, "browser")
        ->Open(QStringLiteral("client://loadgame|") + game);
    ExpectHandOffTo(game);

    // The hidden launcher lets its blank page go; coming back revives it, and it hands off again.
    QWebEnginePage* launcher_page =
        lvtest::Part<lv::WebBrowser>(launcher_, "browser")->view()->page();
    QTRY_COMPARE_WITH_TIMEOUT(launcher_page->lifecycleState(),
                              QWebEnginePage::LifecycleState::Discarded, 20000);
    QTest::mouseClick(lvtest::Part<lv::widgets::SkinnedButton>(game_, "changeServerButton"),
                      Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(launcher_->isVisible());
    QCOMPARE(launcher_page->lifecycleState(), QWebEnginePage::LifecycleState::Active);
    const QString again = publisher_.Url(QStringLiteral("/game?server=2"));
    lvtest::Part<lv::WebBrowser>(launcher_, "browser")
        ->Open(QStringLiteral("client://loadgame|") + again);
    ExpectHandOffTo(again);
  }

  void frameOfTheStartPageHandsOff() {
    CreateWindows();
    QTRY_VERIFY_WITH_TIMEOUT(!launcher_->IsFirstBlankPage(), 20000);
    lvtest::Part<lv::WebBrowser>(launcher_, "browser")
        ->Open(publisher_.Url(QStringLiteral("/framed")));
    ExpectHandOffTo(publisher_.Url(QStringLiteral("/game?from=frame")));
  }

  // A server that answers with a redirect to a hand-off address hands off as a link to it
  // does: the page's own request and a frame's, with every redirect status.
  void redirectToAHandOffAddressHandsOff_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("in");
    for (const int status : kRedirectStatuses) {
      for (const char* in : {"top", "frame"}) {
        QTest::addRow("%d %s", status, in) << status << QString::fromLatin1(in);
      }
    }
  }
  void redirectToAHandOffAddressHandsOff() {
    QFETCH(int, status);
    QFETCH(QString, in);
    CreateWindows();
    QTRY_VERIFY_WITH_TIMEOUT(!launcher_->IsFirstBlankPage(), 20000);
    const QString base = QStringLiteral("/redirect/%1/").arg(status);
    lvtest::Part<lv::WebBrowser>(launcher_, "browser")
        ->Open(publisher_.Url(base + (in == QLatin1String("top") ? QStringLiteral("top")
                                                                 : QStringLiteral("framed"))));
    ExpectHandOffTo(RedirectedGame(publisher_, status, in.toLatin1().constData()));
    QCOMPARE(publisher_.Count(base + in), 1);
  }

  void gameIndexPageHandsOffWhole() {
    CreateWindows();
    QTRY_VERIFY_WITH_TIMEOUT(!launcher_->IsFirstBlankPage(), 20000);
    const QString index = publisher_.Url(QStringLiteral("/index.html?server=3"));
    lvtest::Part<lv::WebBrowser>(launcher_, "browser")->Open(index);
    ExpectHandOffTo(index);
  }

  void ordinaryPageOnlyFillsTheAddressBox() {
    CreateWindows();
    QTRY_VERIFY_WITH_TIMEOUT(!launcher_->IsFirstBlankPage(), 20000);
    const QString other = publisher_.Url(QStringLiteral("/game/elsewhere"));
    lvtest::Part<lv::WebBrowser>(launcher_, "browser")->Open(other);
    QTRY_COMPARE_WITH_TIMEOUT(lvtest::Part<QLineEdit>(launcher_, "addressBox")->text(), other,
                              20000);
    QVERIFY(launcher_->isVisible());
    QVERIFY(!game_->isVisible());
  }

  // The launcher's filter on its own widgets: right button only over the browser, Ctrl+N
  // anywhere.
  void launcherFilterOnItsWidgets() {
    CreateWindows();
    QWidget* page_widget = lvtest::Part<lv::WebBrowser>(launcher_, "browser")->view()->focusProxy();
    QVERIFY(page_widget);
    const QPointF at(10, 10);
    QMouseEvent right(QEvent::MouseButtonPress, at, at, Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QMouseEvent left(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(10, 10), QPoint(10, 10));
    QVERIFY(launcher_->FilterEvent(page_widget, &right));
    QVERIFY(launcher_->FilterEvent(page_widget, &menu));
    QVERIFY(!launcher_->FilterEvent(page_widget, &left));
    QVERIFY(!launcher_->FilterEvent(lvtest::Part<QLabel>(launcher_, "backgroundImage"), &right));
    QKeyEvent ctrl_n(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier, QStringLiteral("\x0e"));
    QKeyEvent n(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, QStringLiteral("n"));
    QVERIFY(launcher_->FilterEvent(lvtest::Part<QLineEdit>(launcher_, "addressBox"), &ctrl_n));
    QVERIFY(launcher_->FilterEvent(page_widget, &ctrl_n));
    QVERIFY(!launcher_->FilterEvent(lvtest::Part<QLineEdit>(launcher_, "addressBox"), &n));
  }
};

QTEST_MAIN(LauncherHandoffTest)
#include "launcher_handoff_test.moc"
