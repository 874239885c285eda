/*
 * Drives real lv::WebBrowser objects against a local page server and checks which addresses they
 * report through addressReached, in what order, and what CurrentAddress says afterwards.
 * initTestCase runs before the other slots and registers the pages they load. The navigation tests
 * attach a QSignalSpy before calling Open, then let the event loop run in WaitFor until the
 * expected address is among the recorded ones. The browsers are local to each test, while the
 * server and lvtest::Profile() are shared.
 */
#include "adapters/web_browser.h"

#include <QSignalSpy>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtTest>

#include "support/page_server.h"
#include "support/window_parts.h"

class WebBrowserTest : public QObject {
  Q_OBJECT

 private:
  lvtest::PageServer server_;
  QString game_;

  // Takes the first argument of each recorded signal in the order of emission, so comparing the
  // whole list also catches swapped or surplus reports.
  static QStringList Urls(const QSignalSpy& spy) {
    QStringList urls;
    for (const QList<QVariant>& args : spy) urls << args.at(0).toString();
    return urls;
  }

  // Waits until the browser reported `url` as a completed navigation.
  static bool WaitFor(const QSignalSpy& spy, const QString& url) {
    // The list is rebuilt at each poll and includes reports from before the call. An address that
    // arrived during an earlier wait is therefore found at once, but a second wait for the same
    // address would not wait for a second report.
    return QTest::qWaitFor([&] { return Urls(spy).contains(url); }, 60000);
  }

 private slots:
  void initTestCase() {
    QVERIFY(server_.Start());
    game_ = server_.Url(QStringLiteral("/game.html?server=1&windowsize=max"));
    server_.AddPage(QStringLiteral("/plain.html"),
                    "<html><head><title>Plain page</title></head><body>x</body></html>");
    server_.AddPage(QStringLiteral("/untitled.html"), "<html><body>no title</body></html>");
    // This page and its frame both have a link with the id "go". The frame's address ends in
    // "&from=frame", which tells the two reports apart.
    server_.AddPage(QStringLiteral("/start.html"),
                    "<html><body><a id=go href=\"client://loadgame|" + game_.toUtf8() +
                        "\">play</a><iframe id=f src=\"/frame.html\"></iframe></body></html>");
    server_.AddPage(QStringLiteral("/frame.html"),
                    "<html><body><a id=go href=\"client://loadgame|" + game_.toUtf8() +
                        "&from=frame\">play in frame</a></body></html>");
  }

  void sharesOneNamedPersistentProfile() {
    lv::WebBrowser a(lvtest::Profile()), b(lvtest::Profile());
    QCOMPARE(a.view()->page()->profile(), b.view()->page()->profile());
    QCOMPARE(a.view()->page()->profile(), lvtest::Profile());
    // An off-the-record profile keeps its data in memory only, so this check and the storage name
    // together pin down persistence.
    QVERIFY(!lvtest::Profile()->isOffTheRecord());
    QCOMPARE(lvtest::Profile()->storageName(), QStringLiteral("lanternvale"));
  }

  void blankThenPageCompleteInOrderWithTheExactAddresses() {
    lv::WebBrowser browser(lvtest::Profile());
    browser.resize(630, 400);
    browser.show();
    QSignalSpy spy(&browser, &lv::WebBrowser::addressReached);
    QSignalSpy documents(&browser, &lv::WebBrowser::documentLoaded);
    const QString page = server_.Url(QStringLiteral("/plain.html?type=0&ver=12345"));
    // Asked for back to back, the blank page must still complete first.
    browser.Open(QStringLiteral("about:blank"));
    browser.Open(page);
    QVERIFY(WaitFor(spy, page));
    // Equality of the full list, not just containment: a missing, repeated or early address fails
    // here.
    QCOMPARE(Urls(spy), (QStringList{QStringLiteral("about:blank"), page}));
    QVERIFY(documents.count() >= 2);
    QCOMPARE(browser.CurrentAddress(), page);
    QVERIFY(!browser.IsLoading());
    QString title;
    // The answer comes through a callback, possibly after this call has returned, so the next line
    // keeps retrying while events are processed.
    browser.RequestDocumentTitle([&](const QString& t) { title = t; });
    QTRY_COMPARE_WITH_TIMEOUT(title, QStringLiteral("Plain page"), 60000);
  }

  void untitledPageHasAnEmptyTitleAndScriptsRun() {
    lv::WebBrowser browser(lvtest::Profile());
    QSignalSpy spy(&browser, &lv::WebBrowser::addressReached);
    const QString page = server_.Url(QStringLiteral("/untitled.html"));
    browser.Open(page);
    QVERIFY(WaitFor(spy, page));
    // The placeholder makes the empty title meaningful: a default QString would equal the expected
    // value before the callback had run.
    QString title = QStringLiteral("unset");
    browser.RequestDocumentTitle([&](const QString& t) { title = t; });
    QTRY_COMPARE_WITH_TIMEOUT(title, QString(), 60000);
    browser.RunScript(QStringLiteral("document.title = 'set by script';"));
    // The title is still empty from the first request, so the comparison below passes only once
    // this second callback has delivered the script's value.
    browser.RequestDocumentTitle([&](const QString& t) { title = t; });
    QTRY_COMPARE_WITH_TIMEOUT(title, QStringLiteral("set by script"), 60000);
  }

  void handOffAddressFromThePageAndFromAFrameIsReportedExactly() {
    lv::WebBrowser browser(lvtest::Profile());
    browser.resize(630, 400);
    browser.show();
    QSignalSpy spy(&browser, &lv::WebBrowser::addressReached);
    const QString start = server_.Url(QStringLiteral("/start.html"));
    browser.Open(start);
    QVERIFY(WaitFor(spy, start));
    // The frame's own document counts as a completed navigation too.
    QVERIFY(WaitFor(spy, server_.Url(QStringLiteral("/frame.html"))));

    const QString from_page = QStringLiteral("client://loadgame|") + game_;
    browser.RunScript(QStringLiteral("document.getElementById('go').click();"));
    QVERIFY(WaitFor(spy, from_page));

    // The page's address is a prefix of this one, but the list is searched for whole strings, so
    // the earlier report cannot satisfy this wait.
    const QString from_frame = from_page + QStringLiteral("&from=frame");
    // Reaching into frames[0] needs the frame's document to be there, hence the wait for
    // frame.html above, and the same origin, which holds as both pages come from one server.
    browser.RunScript(QStringLiteral("frames[0].document.getElementById('go').click();"));
    QVERIFY(WaitFor(spy, from_frame));
    // The hand-off is only reported: the page itself stays.
    QCOMPARE(browser.CurrentAddress(), start);
  }

  void navigateWithAnAddressQUrlRejectsIsReportedExactly_data() {
    // Qt Test pairs this slot with the test of the same name without "_data" and runs that test
    // once per row.
    QTest::addColumn<bool>("from_blank");
    QTest::newRow("on about:blank") << true;
    QTest::newRow("on a page") << false;
  }
  void navigateWithAnAddressQUrlRejectsIsReportedExactly() {
    QFETCH(bool, from_blank);
    lv::WebBrowser browser(lvtest::Profile());
    QSignalSpy spy(&browser, &lv::WebBrowser::addressReached);
    const QString first =
        from_blank ? QStringLiteral("about:blank") : server_.Url(QStringLiteral("/plain.html"));
    browser.Open(first);
    QVERIFY(WaitFor(spy, first));
    // The tail holds both kinds of quote, a backslash and a closing script tag, which would break
    // a script string or element if inserted unescaped.
    const QString hand_off =
        QStringLiteral("client://loadgame|") + game_ + QStringLiteral("&q=\"'\\</script>");
    // Guards the premise: QUrl must either reject the address or change its text, otherwise an
    // exact report would prove nothing special.
    QVERIFY(!QUrl(hand_off, QUrl::StrictMode).isValid() || QUrl(hand_off).toString() != hand_off);
    browser.Open(hand_off);
    QVERIFY2(WaitFor(spy, hand_off), qPrintable(Urls(spy).join(QStringLiteral(" | "))));
    QCOMPARE(browser.CurrentAddress(), first);
  }

  void anAddressWithoutSchemeGoesThroughThePageAndResolvesAgainstIt() {
    lv::WebBrowser browser(lvtest::Profile());
    QSignalSpy spy(&browser, &lv::WebBrowser::addressReached);
    const QString page = server_.Url(QStringLiteral("/plain.html"));
    browser.Open(page);
    QVERIFY(WaitFor(spy, page));
    // Relative to /plain.html this becomes /untitled.html?x=1 on the same server, so the first
    // page has to be reached before this call.
    browser.Open(QStringLiteral("untitled.html?x=1"));
    QVERIFY(WaitFor(spy, server_.Url(QStringLiteral("/untitled.html?x=1"))));
  }

  void stopAfterBlankStillEndsOnTheBlankPage() {
    lv::WebBrowser browser(lvtest::Profile());
    QSignalSpy spy(&browser, &lv::WebBrowser::addressReached);
    const QString page = server_.Url(QStringLiteral("/plain.html"));
    browser.Open(page);
    QVERIFY(WaitFor(spy, page));
    browser.Open(QStringLiteral("about:blank"));
    // Called with no event processing in between, so the stop meets a navigation that was only
    // just requested.
    browser.Stop();
    QVERIFY(WaitFor(spy, QStringLiteral("about:blank")));
    QCOMPARE(browser.CurrentAddress(), QStringLiteral("about:blank"));
  }
};

QTEST_MAIN(WebBrowserTest)
#include "web_browser_test.moc"
