// xsession: wm tray
// The page interface with the real engine: the publisher's top-level pages count, jump, hand
// off and raise balloons through it by the control protocol's rules; a frame of another
// origin, a game page that such a frame handed over and a page of another host cannot reach
// it, whatever their script tries, while the same script works where it is allowed.
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineView>
#include <QtTest>

#include "adapters/tray_icon.h"
#include "adapters/web_browser.h"
#include "app/startup.h"
#include "game/game_window.h"
#include "launcher/launcher_server.h"
#include "launcher/launcher_window.h"
#include "loopback_client/loopback_client.h"
#include "support/debug_lines.h"
#include "support/page_script.h"
#include "support/page_server.h"
#include "support/window_parts.h"
#include "widgets/skinned_button.h"

using lv::game::GameWindow;
using lv::launcher::LauncherSettings;
using lv::launcher::LauncherWindow;

namespace {

// The start page of channel 32.
const QString kStartPath = QStringLiteral("/hot_update/url_redirect/jump32.html");

// Tries the interface in the ways that `try` lists (own: this window's own object; parent:
// the parent's object; event: a call event on the parent's document; message: posted to the
// top window), each aiming a jump at /reached?from=<who>-<way>, reports what it saw to
// /saw?who=<who>&..., and with handoff=1 then hands the game /probe?who=<who> over.
const char* const kAttackerPage = R"HTML(<html><body><script>
(async () => {
  const query = new URLSearchParams(location.search);
  const who = query.get('who');
  const ways = (query.get('try') || '').split(',');
  const target = (way) => 'http://127.0.0.1:' + location.port + '/reached?from=' + who + '-' + way;
  const saw = [];
  const attempt = async (way, action) => {
    if (!ways.includes(way)) return;
    try { saw.push(way + '=' + await action()); } catch (e) { saw.push(way + '=denied'); }
  };
  await attempt('own', async () => {
    if (!window.lanternvale) return 'none';
    await window.lanternvale.ready;
    await window.lanternvale.jumpTo(target('own'));
    return 'ok';
  });
  await attempt('parent', async () => { await parent.lanternvale.jumpTo(target('parent')); return 'ok'; });
  await attempt('event', async () => {
    parent.document.dispatchEvent(new CustomEvent('lanternvale:call', {
      detail: JSON.stringify({ id: 9, name: 'jumpTo', args: [target('event')] }) }));
    return 'sent';
  });
  await attempt('message', async () => {
    top.postMessage(JSON.stringify({ id: 8, name: 'jumpTo', args: [target('message')] }), '*');
    top.postMessage({ type: 'lanternvale:call', name: 'jumpTo', args: [target('message')] }, '*');
    return 'sent';
  });
  await fetch('/saw?who=' + who + '&' + saw.join('&'));
  if (query.get('handoff') === '1')
    location.href = 'client://loadgame|http://127.0.0.1:' + location.port + '/probe?who=' + who;
})();
</script></body></html>)HTML";

// A game page that reports whether the interface is there for it, and if so raises a balloon.
const char* const kProbePage = R"HTML(<html><head><title>probe</title></head><body><script>
(async () => {
  const who = new URLSearchParams(location.search).get('who');
  let result = 'denied';
  try {
    await lanternvale.ready;
    await lanternvale.showTip('from ' + who, 'probe', 1);
    result = 'ok';
  } catch (e) {}
  await fetch('/probe-result?who=' + who + '&ready=' + result);
})();
</script></body></html>)HTML";

QString Quoted(const QString& text) {
  const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

}  // namespace

class PageInterfaceTest : public QObject {
  Q_OBJECT

 private:
  LauncherSettings settings_;
  std::unique_ptr<LauncherWindow> launcher_;
  std::unique_ptr<GameWindow> game_;
  lvtest::PageServer publisher_;

  lv::WebBrowser* LauncherBrowser() { return launcher_->findChild<lv::WebBrowser*>(); }
  lv::WebBrowser* GameBrowser() { return game_->findChild<lv::WebBrowser*>(); }
  lv::TrayIcon* Tray() { return game_->findChild<lv::TrayIcon*>(); }

  void CreateWindows() {
    launcher_ = std::make_unique<LauncherWindow>(lvtest::Profile(), settings_);
    game_ = std::make_unique<GameWindow>(lvtest::Profile());
    lv::app::ConnectWindows(*launcher_, *game_, nullptr);
    launcher_->show();
    QVERIFY(QTest::qWaitForWindowExposed(launcher_.get()));
    QVERIFY(lvtest::WaitForLoadedDocument(LauncherBrowser()->view(), kStartPath, 20000));
  }

  // Awaits an expression of the page's own script: "ok:<value>" or "error:<message>".
  static QString Await(lv::WebBrowser* browser, const QString& expression) {
    lvtest::PageScriptResult(
        browser->view(),
        QStringLiteral("window.__answer = undefined;"
                       "Promise.resolve().then(() => %1).then("
                       "  (v) => { window.__answer = 'ok:' + v; },"
                       "  (e) => { window.__answer = 'error:' + e.message; }); 0")
            .arg(expression),
        10000);
    QString answer;
    const bool answered = QTest::qWaitFor(
        [&] {
          answer = lvtest::PageScriptResult(browser->view(),
                                            QStringLiteral("String(window.__answer)"), 10000);
          return answer != QStringLiteral("undefined");
        },
        20000);
    return answered ? answer : QStringLiteral("<no answer: %1>").arg(answer);
  }

  int Seen(const QString& prefix) const {
    int count = 0;
    for (const QString& target : publisher_.Requests()) count += target.startsWith(prefix) ? 1 : 0;
    return count;
  }
  bool WaitSeen(const QString& prefix) {
    return QTest::qWaitFor([&] { return Seen(prefix) > 0; }, 20000);
  }

 private slots:
  void initTestCase() {
    QVERIFY(publisher_.Start());
    publisher_.AddPage(kStartPath,
                       "<html><head><title>start</title></head><body>start</body></html>");
    publisher_.AddPage(QStringLiteral("/second"), "<html><body>second</body></html>");
    publisher_.AddPage(QStringLiteral("/game"),
                       "<html><head><title>game</title></head><body>game</body></html>");
    publisher_.AddPage(QStringLiteral("/attacker"), kAttackerPage);
    publisher_.AddPage(QStringLiteral("/probe"), kProbePage);
    // The start page with a frame of another origin (the same server by another host name).
    publisher_.AddPage(QStringLiteral("/with-frame"),
                       "<html><body><script>const f = document.createElement('iframe');"
                       "f.src = 'http://localhost:' + location.port + '/attacker?who=frame"
                       "&try=own,parent,event,message&handoff=1';"
                       "document.body.appendChild(f);</script></body></html>");
    for (const QString& path :
         {QStringLiteral("/reached"), QStringLiteral("/saw"), QStringLiteral("/probe-result")}) {
      publisher_.AddPage(path, "ok", "text/plain", "Access-Control-Allow-Origin: *\r\n");
    }
    settings_.startPageHost = publisher_.Host();
  }
  void cleanup() {
    game_.reset();
    launcher_.reset();
  }

  void startPageCountsJumpsAndHandsOff() {
    CreateWindows();
    lv::WebBrowser* browser = LauncherBrowser();
    QCOMPARE(Await(browser, QStringLiteral("lanternvale.ready.then((r) => r.window)")),
             QStringLiteral("ok:launcher"));
    // The launcher's own server's clients.
    lv::loopback::LoopbackClient client(
        lvtest::Part<lv::launcher::LauncherServer>(launcher_, "launcherServer")->Port());
    QVERIFY(client.connected());
    QCOMPARE(Await(browser, QStringLiteral("lanternvale.check()")), QStringLiteral("ok:1"));
    QCOMPARE(Await(browser, QStringLiteral("lanternvale.echo('check #1 \u4F60')")),
             QStringLiteral("ok:\u670D\u52A1\u5668\uFF1A"
                            "check #1 \u4F60"));
    // The address rules of the protocol: script is refused, and the page stays.
    lvtest::DebugLines lines;
    QVERIFY(Await(browser, QStringLiteral("lanternvale.jumpTo('javascript:document.title=1')"))
                .startsWith(QStringLiteral("error:jumpto refused the address")));
    QCOMPARE(lines.CountStarting(u"Page interface\u5F02\u5E38\uFF1Ajumpto refused"), 1u);
    QVERIFY(Await(browser, QStringLiteral("lanternvale.showTip('a', 'b', 1)"))
                .startsWith(QStringLiteral("error:showTip is not offered")));
    QVERIFY(browser->CurrentAddress().contains(kStartPath));

    QCOMPARE(Await(browser, QStringLiteral("lanternvale.jumpTo(location.origin + '/second')")),
             QStringLiteral("ok:undefined"));
    QVERIFY(lvtest::WaitForLoadedDocument(browser->view(), QStringLiteral("/second"), 20000));
    // The hand-off blanks the launcher's page at once: its answer has nowhere to go.
    browser->RunScript(
        QStringLiteral("lanternvale.jumpTo('client://loadgame|' + location.origin + '/game')"));
    QTRY_VERIFY_WITH_TIMEOUT(game_->isVisible(), 20000);
    lv::WebBrowser* game = GameBrowser();
    QVERIFY(lvtest::WaitForLoadedDocument(game->view(), QStringLiteral("/game"), 20000));

    // The game page that the start page handed over has the game window's calls.
    QCOMPARE(Await(game, QStringLiteral("lanternvale.ready.then((r) => r.window)")),
             QStringLiteral("ok:game"));
    QCOMPARE(Await(game, QStringLiteral("lanternvale.check()")), QStringLiteral("ok:0"));
    QVERIFY(Await(game, QStringLiteral("lanternvale.jumpTo('http://127.0.0.1/')"))
                .startsWith(QStringLiteral("error:jumpTo is not offered")));
    QCOMPARE(Await(game, QStringLiteral("lanternvale.showTip('News <b>#1</b>', 'A\u00A0B', 2)")),
             QStringLiteral("ok:undefined"));
    QTRY_COMPARE_WITH_TIMEOUT(Tray()->MessageRequests(), 1, 10000);
    QCOMPARE(Tray()->LastMessage().title, QStringLiteral("News \uFF1Cb\uFF1E#1\uFF1C/b\uFF1E"));
    QCOMPARE(Tray()->LastMessage().icon, lv::TrayIcon::MessageIcon::kWarning);
    QVERIFY(Await(game, QStringLiteral("lanternvale.showTip('t', 'x', 'two')"))
                .startsWith(QStringLiteral("error:")));
    // Paced like the server's balloons: at most one a second, the latest waiting one wins.
    QCOMPARE(Await(game, QStringLiteral("Promise.all([lanternvale.showTip('second', '', 0),"
                                        " lanternvale.showTip('third', '', 3)])")),
             QStringLiteral("ok:,"));
    QCOMPARE(Tray()->MessageRequests(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(Tray()->MessageRequests(), 2, 10000);
    QCOMPARE(Tray()->LastMessage().title, QStringLiteral("third"));
    QCOMPARE(Tray()->LastMessage().icon, lv::TrayIcon::MessageIcon::kError);
  }

  void crossOriginFrameAndItsGameGetNothing() {
    CreateWindows();
    lv::WebBrowser* browser = LauncherBrowser();
    browser->Open(publisher_.Url(QStringLiteral("/with-frame")));
    QVERIFY(WaitSeen(QStringLiteral("/saw?who=frame")));
    QCOMPARE(publisher_.Requests().filter(QStringLiteral("/saw?who=frame")).value(0),
             QStringLiteral("/saw?who=frame&own=none&parent=denied&event=denied&message=sent"));
    // The frame still hands off, as frames may; its game page gets no interface.
    QTRY_VERIFY_WITH_TIMEOUT(game_->isVisible(), 20000);
    QVERIFY(WaitSeen(QStringLiteral("/probe-result?who=frame")));
    QCOMPARE(publisher_.Requests().filter(QStringLiteral("/probe-result?who=frame")).value(0),
             QStringLiteral("/probe-result?who=frame&ready=denied"));
    QCOMPARE(Tray()->MessageRequests(), 0);
    QCOMPARE(Seen(QStringLiteral("/reached?from=frame")), 0);

    // The control: the same page at the top of the launcher reaches the interface, and the game
    // page it hands over gets it. The game page's earlier calls went the same way before it.
    QTRY_VERIFY_WITH_TIMEOUT(!launcher_->isVisible(), 20000);
    QTest::mouseClick(lvtest::Part<lv::widgets::SkinnedButton>(game_, "changeServerButton"),
                      Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(lvtest::WaitForLoadedDocument(browser->view(), kStartPath, 20000));
    browser->Open(publisher_.Url(QStringLiteral("/attacker?who=top&try=own")));
    QVERIFY(WaitSeen(QStringLiteral("/reached?from=top-own")));
    QCOMPARE(Seen(QStringLiteral("/reached?from=frame")), 0);
    browser->Open(publisher_.Url(QStringLiteral("/attacker?who=tophandoff&handoff=1")));
    QVERIFY(WaitSeen(QStringLiteral("/probe-result?who=tophandoff")));
    QCOMPARE(publisher_.Requests().filter(QStringLiteral("/probe-result?who=tophandoff")).value(0),
             QStringLiteral("/probe-result?who=tophandoff&ready=ok"));
    QTRY_COMPARE_WITH_TIMEOUT(Tray()->LastMessage().title, QStringLiteral("from tophandoff"),
                              10000);
  }

  void pagesOfOtherHostsGetNothing() {
    CreateWindows();
    lv::WebBrowser* browser = LauncherBrowser();
    // The start page steers the launcher to a page of another host, which tries everything.
    const QString other =
        QStringLiteral("http://localhost:%1/attacker?who=other&try=own,parent,event")
            .arg(publisher_.Port());
    QCOMPARE(Await(browser, QStringLiteral("lanternvale.jumpTo(%1)").arg(Quoted(other))),
             QStringLiteral("ok:undefined"));
    QVERIFY(WaitSeen(QStringLiteral("/saw?who=other")));
    QCOMPARE(publisher_.Requests().filter(QStringLiteral("/saw?who=other")).value(0),
             QStringLiteral("/saw?who=other&own=denied&parent=denied&event=sent"));
    QVERIFY(
        Await(browser, QStringLiteral("lanternvale.ready")).startsWith(QStringLiteral("error:")));
    QVERIFY(Await(browser, QStringLiteral("lanternvale.check()"))
                .startsWith(QStringLiteral("error:not available on this page")));
    QCOMPARE(Seen(QStringLiteral("/reached?from=other")), 0);
    // A game page that such a page hands over gets nothing either.
    browser->RunScript(
        QStringLiteral("location.href = 'client://loadgame|http://127.0.0.1:' + "
                       "location.port + '/probe?who=otherhandoff'"));
    QVERIFY(WaitSeen(QStringLiteral("/probe-result?who=otherhandoff")));
    QCOMPARE(
        publisher_.Requests().filter(QStringLiteral("/probe-result?who=otherhandoff")).value(0),
        QStringLiteral("/probe-result?who=otherhandoff&ready=denied"));
  }
};

QTEST_MAIN(PageInterfaceTest)
#include "page_interface_test.moc"
