// xsession: wm
// A page that cannot be shown, with the real engine: a game page whose renderer is killed
// shows the client's message and comes back by itself, a few times, then waits for the
// player's button; a publisher that is down at the start is asked again by itself once it is
// back, for the launcher's start page and for the game page.
#include "adapters/failed_page_cover.h"

#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>
#include <csignal>

#include "adapters/web_browser.h"
#include "game/game_window.h"
#include "launcher/launcher_window.h"
#include "support/debug_lines.h"
#include "support/page_script.h"
#include "support/page_server.h"
#include "support/window_parts.h"

using lv::game::GameWindow;
using lv::launcher::LauncherSettings;
using lv::launcher::LauncherWindow;

namespace {

const QString kStartPath = QStringLiteral("/hot_update/url_redirect/jump32.html");

// A loopback port that nothing listens on (until a server is started on it).
quint16 FreePort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
  return probe.serverPort();
}

bool IsCoverBrown(const QImage& image) {
  const QRgb pixel = image.pixel(image.width() / 2, 10);
  return std::abs(qRed(pixel) - 0x0e) <= 4 && std::abs(qGreen(pixel) - 0x09) <= 4 &&
         std::abs(qBlue(pixel) - 0x05) <= 4;
}

}  // namespace

class FailedPageCoverTest : public QObject {
  Q_OBJECT

 private:
  static lv::FailedPageCover* Cover(QWidget* window) {
    return window->findChild<lv::FailedPageCover*>();
  }
  static QString CoverText(QWidget* window) {
    QStringList texts;
    for (QLabel* label : Cover(window)->findChildren<QLabel*>()) {
      if (label->isVisibleTo(Cover(window))) texts << label->text();
    }
    return texts.join(QLatin1Char('|'));
  }
  static QPushButton* CoverButton(QWidget* window) {
    return Cover(window)->findChild<QPushButton*>(QStringLiteral("retryButton"));
  }
  static void KillRenderer(lv::WebBrowser* browser) {
    const qint64 pid = browser->view()->page()->renderProcessPid();
    QVERIFY(pid > 0);
    QCOMPARE(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
  }

 private slots:
  void deadRendererComesBackThenWaitsForThePlayer() {
    lvtest::PageServer publisher;
    QVERIFY(publisher.Start());
    publisher.AddPage(QStringLiteral("/game"),
                      "<html><body style='background:#123456'>game</body></html>");
    GameWindow game(lvtest::Profile());
    game.show();
    game.StartGame(publisher.Url(QStringLiteral("/game")));
    lv::WebBrowser* browser = game.findChild<lv::WebBrowser*>();
    QVERIFY(lvtest::WaitForLoadedDocument(browser->view(), QStringLiteral("/game"), 20000));
    QVERIFY(!Cover(&game)->isVisible());

    lvtest::DebugLines lines;
    for (int reload = 1; reload <= 3; ++reload) {
      const int requests = publisher.Count(QStringLiteral("/game"));
      KillRenderer(browser);
      QTRY_VERIFY_WITH_TIMEOUT(Cover(&game)->isVisible(), 10000);
      QCOMPARE(CoverText(&game), QStringLiteral("页面停止运行，正在重新载入……"));
      QVERIFY(!CoverButton(&game)->isVisible());
      QVERIFY(IsCoverBrown(browser->grab().toImage()));
      // Loaded again without any input, and the message goes.
      QTRY_COMPARE_WITH_TIMEOUT(publisher.Count(QStringLiteral("/game")), requests + 1, 10000);
      QVERIFY(lvtest::WaitForLoadedDocument(browser->view(), QStringLiteral("/game"), 20000));
      QTRY_VERIFY_WITH_TIMEOUT(!Cover(&game)->isVisible(), 10000);
    }
    QCOMPARE(lines.CountStarting(u"Page renderer ended\uFF1Akilled, exit code "), 3u);

    // A fourth end within the minute: the reloads have run out, the player decides.
    const int requests = publisher.Count(QStringLiteral("/game"));
    KillRenderer(browser);
    QTRY_VERIFY_WITH_TIMEOUT(CoverButton(&game)->isVisible(), 10000);
    QCOMPARE(CoverText(&game), QStringLiteral("页面多次停止运行，请点击“重新载入”"));
    QCOMPARE(CoverButton(&game)->text(), QStringLiteral("重新载入"));
    QCOMPARE(publisher.Count(QStringLiteral("/game")), requests);
    QTest::mouseClick(CoverButton(&game), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(publisher.Count(QStringLiteral("/game")), requests + 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!Cover(&game)->isVisible(), 10000);
  }

  void publisherDownAtTheStartIsAskedAgain() {
    const quint16 port = FreePort();
    QVERIFY(port != 0);
    LauncherSettings settings;
    settings.startPageHost = QStringLiteral("127.0.0.1:%1").arg(port);
    LauncherWindow launcher(lvtest::Profile(), settings);
    launcher.show();
    QTRY_VERIFY_WITH_TIMEOUT(Cover(&launcher)->isVisible(), 20000);
    QVERIFY2(
        CoverText(&launcher).startsWith(QStringLiteral("无法连接到服务器|服务器拒绝了连接|将在 ")),
        qPrintable(CoverText(&launcher)));
    QCOMPARE(CoverButton(&launcher)->text(), QStringLiteral("重试"));
    QVERIFY(IsCoverBrown(launcher.findChild<lv::WebBrowser*>()->grab().toImage()));

    // The publisher comes back: the start page is asked for without input, within the next
    // steps of the schedule (3, then 6 seconds).
    lvtest::PageServer publisher;
    QVERIFY(publisher.Start(port));
    publisher.AddPage(kStartPath, "<html><body>start</body></html>");
    QTRY_VERIFY_WITH_TIMEOUT(publisher.Count(kStartPath) >= 1, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!Cover(&launcher)->isVisible(), 10000);
  }

  void gamePageOfAPublisherThatIsDownIsAskedAgain() {
    const quint16 port = FreePort();
    QVERIFY(port != 0);
    GameWindow game(lvtest::Profile());
    game.show();
    game.StartGame(QStringLiteral("http://127.0.0.1:%1/game?server=1").arg(port));
    QTRY_VERIFY_WITH_TIMEOUT(Cover(&game)->isVisible(), 20000);
    QVERIFY(CoverText(&game).startsWith(QStringLiteral("无法连接到服务器|")));
    // Hidden, nothing is retried; shown again, the wait goes on.
    game.hide();
    lvtest::PageServer publisher;
    QVERIFY(publisher.Start(port));
    publisher.AddPage(QStringLiteral("/game"), "<html><body>game</body></html>");
    QTest::qWait(7000);
    QCOMPARE(publisher.Count(QStringLiteral("/game")), 0);
    game.show();
    QTRY_VERIFY_WITH_TIMEOUT(publisher.Count(QStringLiteral("/game")) >= 1, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!Cover(&game)->isVisible(), 10000);
  }
};

QTEST_MAIN(FailedPageCoverTest)
#include "failed_page_cover_test.moc"
