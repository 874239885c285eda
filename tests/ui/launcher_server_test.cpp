// The launcher's control server as a page meets it: started by the window's creation on
// the launcher's port, "jumpto" steering the browser, stopped by serverTimer_ or by the close
// button.
#include "launcher/launcher_server.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <chrono>
#include <thread>

#include "adapters/web_browser.h"
#include "core/protocol/control_protocol.h"
#include "core/protocol/server_debug_lines.h"
#include "launcher/launcher_window.h"
#include "loopback_client/loopback_client.h"
#include "support/debug_lines.h"
#include "support/page_server.h"
#include "support/window_parts.h"
#include "widgets/skinned_button.h"

using lv::launcher::LauncherSettings;
using lv::launcher::LauncherWindow;

using Client = lv::loopback::LoopbackClient;

namespace {

const QString kStartStatus = QString::fromUtf16(u"TCPServer Start\xFF1A");

}  // namespace

class LauncherServerTest : public QObject {
  Q_OBJECT

 private:
  LauncherSettings settings_;
  lvtest::PageServer pages_;

 private slots:
  void initTestCase() {
    QVERIFY(pages_.Start());
    pages_.AddPage(QStringLiteral("/hot_update/url_redirect/jump32.html"),
                   "<html><head><title>start</title></head><body>start</body></html>");
    pages_.AddPage(QStringLiteral("/jumped.html"),
                   "<html><head><title>jumped</title></head><body>jumped</body></html>");
    settings_.startPageHost = pages_.Host();
  }

  void creationStartsTheServerAndJumptoSteersTheBrowser() {
    LauncherWindow launcher(lvtest::Profile(), settings_);
    // Initialize's last step: running, on the port the global holds, with the status text.
    QVERIFY(lvtest::Part<lv::launcher::LauncherServer>(launcher, "launcherServer")->Active());
    QCOMPARE(
        lvtest::Part<lv::launcher::LauncherServer>(launcher, "launcherServer")->ListeningPort(),
        lvtest::Part<lv::launcher::LauncherServer>(launcher, "launcherServer")->Port());
    QVERIFY(lvtest::Part<lv::launcher::LauncherServer>(launcher, "launcherServer")->Port() >= 3581);
    QCOMPARE(lvtest::Part<QLineEdit>(launcher, "addressBox")->text(), kStartStatus);
    // Already running: nothing changes but the status text, which is written again.
    const std::uint16_t port =
        lvtest::Part<lv::launcher::LauncherServer>(launcher, "launcherServer")->Port();
    lvtest::Part<QLineEdit>(launcher, "addressBox")->setText(QStringLiteral("x"));
    launcher.StartServer();
    QCOMPARE(lvtest::Part<lv::launcher::LauncherServer>(launcher, "launcherServer")->Port(), port);
    QCOMPARE(lvtest::Part<QLineEdit>(launcher, "addressBox")->text(), kStartStatus);

    launcher.show();
    Client client(lvtest::Part<lv::launcher::LauncherServer>(launcher, "launcherServer")->Port());
    QVERIFY(client.connected());
    QVERIFY(client.SendCommand(u"check"));
    QCOMPARE(client.Read(7), std::string("count:1"));

    const QString target = pages_.Url(QStringLiteral("/jumped.html"));
    QVERIFY(client.SendCommand(u"jumpto#client://loadgame|" + target.toStdU16String()));
    QTRY_COMPARE_WITH_TIMEOUT(lvtest::Part<lv::WebBrowser>(launcher, "browser")->CurrentAddress(),
                              target, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(pages_.Requests().contains(QStringLiteral("/jumped.html")), 20000);
    // The connection stays open after a jump.
    QVERIFY(client.SendCommand(u"check"));
    QCOMPARE(client.Read(7), std::string("count:1"));
  }

  // A local program must not run script in the start page or open local files or made-up
  // pages in the launcher's frame: such a jump is refused with a line, and nothing loads.
  void jumptoOpensWebAddressesOnly() {
    lvtest::DebugLines lines;
    LauncherWindow launcher(lvtest::Profile());
    launcher.show();
    QSignalSpy navigations(lvtest::Part<lv::WebBrowser>(launcher, "browser"),
                           &lv::WebBrowser::addressReached);
    Client client(lvtest::Part<lv::launcher::LauncherServer>(launcher, "launcherServer")->Port());
    const std::u16string refused[] = {
        u"javascript:document.title='pwned'",
        u" JavaScript:document.title='pwned'",
        u"file:///etc/hostname",
        u"data:text/html,<title>pwned</title>",
        u"view-source:" + pages_.Url(QStringLiteral("/jumped.html")).toStdU16String(),
    };
    std::size_t expected_lines = 0;
    for (const auto& address : refused) {
      QVERIFY(client.SendCommand(u"jumpto#" +
                                 lv::protocol::QuoteField(u"client://loadgame|" + address)));
      // One refusal line each, written before the next command goes out (one read each).
      ++expected_lines;
      QTRY_COMPARE_WITH_TIMEOUT(lines.CountStarting(lv::protocol::kExceptionPrefix), expected_lines,
                                20000);
    }
    QVERIFY(client.SendCommand(u"check"));  // the connection stays open
    QCOMPARE(client.Read(7), std::string("count:1"));
    // A web address after them loads: the refused ones did not.
    const QString target = pages_.Url(QStringLiteral("/jumped.html"));
    QVERIFY(client.SendCommand(u"jumpto#client://loadgame|" + target.toStdU16String()));
    QTRY_COMPARE_WITH_TIMEOUT(lvtest::Part<lv::WebBrowser>(launcher, "browser")->CurrentAddress(),
                              target, 20000);
    for (const auto& navigation : navigations) {
      const QString url = navigation.at(0).toString();
      QVERIFY2(url.startsWith(QLatin1String("http:")) || url == QLatin1String("about:blank"),
               qPrintable(url));
    }
    // No script ran: the page's own title, asked again until the page has loaded.
    QString title;
    auto ask = [&] {
      lvtest::Part<lv::WebBrowser>(launcher, "browser")
          ->RequestDocumentTitle([&](const QString& t) { title = t; });
      return title;
    };
    QTRY_COMPARE_WITH_TIMEOUT(ask(), QStringLiteral("jumped"), 20000);
  }

  // A jump that was read just before the server stopped has nothing left to steer.
  void aJumpReadBeforeTheStopDoesNotAct() {
    LauncherWindow launcher(lvtest::Profile());
    launcher.show();
    QVERIFY(QTest::qWaitForWindowExposed(&launcher));
    Client client(lvtest::Part<lv::launcher::LauncherServer>(launcher, "launcherServer")->Port());
    QVERIFY(client.SendCommand(u"check"));
    QCOMPARE(client.Read(7), std::string("count:1"));
    const auto jumped_before = pages_.Requests().count(QStringLiteral("/jumped.html"));
    QVERIFY(client.SendCommand(u"jumpto#client://loadgame|" +
                               pages_.Url(QStringLiteral("/jumped.html")).toStdU16String()));
    // No event runs meanwhile: the client's thread reads the jump and posts it, then the stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    launcher.StopServer();
    QTest::qWait(1000);
    QCOMPARE(pages_.Requests().count(QStringLiteral("/jumped.html")), jumped_before);
    QVERIFY(lvtest::Part<lv::WebBrowser>(launcher, "browser")->CurrentAddress() !=
            pages_.Url(QStringLiteral("/jumped.html")));
  }

  void timer1StopsTheServerOnceAndDisconnectsItsClients() {
    lvtest::DebugLines lines;
    LauncherWindow launcher(lvtest::Profile(), settings_);
    QVERIFY(lvtest::Part<lv::launcher::LauncherServer>(launcher, "launcherServer")->Active());
    Client client(lvtest::Part<lv::launcher::LauncherServer>(launcher, "launcherServer")->Port());
    QVERIFY(client.SendCommand(u"check"));
    QCOMPARE(client.Read(7), std::string("count:1"));
    // The minute, shortened: the same timer and the same connection to its event.
    lvtest::Part<QTimer>(launcher, "serverTimer")->start(1);
    QTRY_VERIFY_WITH_TIMEOUT(!lvtest::Part<QTimer>(launcher, "serverTimer")->isActive(), 20000);
    QVERIFY(!lvtest::Part<lv::launcher::LauncherServer>(launcher, "launcherServer")->Active());
    QCOMPARE(client.ReadUntilClosed(), std::optional<std::string>(""));  // closed
    QCOMPARE(lines.CountStarting(lv::protocol::kLauncherDisconnectPrefix), std::size_t{1});
    QCOMPARE(lines.CountStarting(lv::protocol::kExceptionPrefix), std::size_t{0});
    // Nothing starts it again.
    QTest::qWait(0);
    QVERIFY(!lvtest::Part<lv::launcher::LauncherServer>(launcher, "launcherServer")->Active());
  }

  void closeButtonStopsTheServer() {
    LauncherWindow launcher(lvtest::Profile(), settings_);
    launcher.show();
    QVERIFY(QTest::qWaitForWindowExposed(&launcher));
    Client client(lvtest::Part<lv::launcher::LauncherServer>(launcher, "launcherServer")->Port());
    QVERIFY(client.SendCommand(u"check"));
    QCOMPARE(client.Read(7), std::string("count:1"));
    lvtest::Part<lv::widgets::SkinnedButton>(launcher, "closeButton")->Activate();
    QVERIFY(!lvtest::Part<QTimer>(launcher, "serverTimer")->isActive());
    QVERIFY(!lvtest::Part<lv::launcher::LauncherServer>(launcher, "launcherServer")->Active());
    QCOMPARE(client.ReadUntilClosed(), std::optional<std::string>(""));
    launcher.StopServer();  // inactive: nothing happens
  }
};

QTEST_MAIN(LauncherServerTest)
#include "launcher_server_test.moc"
