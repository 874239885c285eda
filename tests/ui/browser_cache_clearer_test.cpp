// The cache clearer against the real engine: a page server on loopback sets a persistent and
// a session cookie and serves a cacheable script; after clearing, the script is fetched again
// and both cookies still reach the server.
#include "adapters/browser_cache_clearer.h"

#include <QNetworkCookie>
#include <QTemporaryDir>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QtTest>
#include <memory>

#include "support/page_server.h"

namespace {

class BrowserCacheClearerTest : public QObject {
  Q_OBJECT

 private:
  // Loads the page in a fresh page (a renderer keeps its own memory cache of scripts) and
  // waits until its script ran; false when that did not happen in time.
  bool TryLoad(const QUrl& url, int timeout_ms) {
    QWebEnginePage page(profile_);
    page.load(url);
    QDeadlineTimer deadline(timeout_ms);
    while (page.title() != QStringLiteral("script ran") && !deadline.hasExpired()) QTest::qWait(10);
    return page.title() == QStringLiteral("script ran");
  }
  void Load(const QUrl& url) { QVERIFY(TryLoad(url, 30000)); }

  QTemporaryDir storage_;
  QWebEngineProfile* profile_ = nullptr;

 private slots:
  void initTestCase() {
    QVERIFY(storage_.isValid());
    profile_ = new QWebEngineProfile(QStringLiteral("cache-clearer-test"), this);
    profile_->setPersistentStoragePath(storage_.filePath("data"));
    profile_->setCachePath(storage_.filePath("cache"));
    QCOMPARE(profile_->httpCacheType(), QWebEngineProfile::DiskHttpCache);
  }

  void cacheEmptiedCookiesKept() {
    lvtest::PageServer server;
    QVERIFY(server.Start());
    lvtest::AddCookiePages(server, {QStringLiteral("/page")});
    lv::BrowserCacheClearer* clearer = lv::BrowserCacheClearer::ForProfile(profile_);
    QCOMPARE(lv::BrowserCacheClearer::ForProfile(profile_), clearer);

    Load(server.Url("/page"));
    QCOMPARE(server.Count("/res.js"), 1);
    // Another page: the script comes from the cache, and the cookies are sent.
    Load(server.Url("/page"));
    QCOMPARE(server.Count("/res.js"), 1);
    QCOMPARE(server.LastCookies("/page"), QByteArray("keep=persistent; login=session-token"));

    QSignalSpy finished(clearer, &lv::BrowserCacheClearer::finished);
    QVERIFY(clearer->ClearAndWait());
    QCOMPARE(finished.size(), 1);
    QVERIFY(!clearer->clearing());

    const qsizetype first_after = server.Log().size();
    Load(server.Url("/page"));
    QCOMPARE(server.Count("/res.js"), 2);  // the cache is empty
    // Both cookies were sent with the first request after the clearing, before the page
    // could set them again; the probe never reached a server.
    QCOMPARE(server.Log().at(first_after).path, QStringLiteral("/page"));
    const QByteArray sent = server.Log().at(first_after).cookies;
    QVERIFY2(sent.contains("keep=persistent") && sent.contains("login=session-token"), sent);
    for (const lvtest::PageServer::Request& r : server.Log())
      QVERIFY2(!r.cookies.contains("lanternvale_cache_probe"), r.cookies);
  }

  // Without the clearer's restoring, the engine's clearing loses the session cookie: the
  // reason the clearer exists. Guards against the first test passing for the wrong reason.
  void engineAloneDropsTheSessionCookie() {
    lvtest::PageServer server;
    QVERIFY(server.Start());
    lvtest::AddCookiePages(server, {QStringLiteral("/page")});
    Load(server.Url("/page"));
    profile_->clearHttpCache();
    // Every load sets the session cookie again, so only the request made right after the
    // engine replaced its cookie jar goes without it. A load under way while the jar is
    // replaced may never finish: such a load is given up and the next one started.
    QDeadlineTimer deadline(90000);
    bool dropped = false;
    while (!dropped && !deadline.hasExpired()) {
      if (!TryLoad(server.Url("/page"), 5000)) continue;
      dropped = !server.LastCookies("/page").contains("login=session-token");
    }
    QVERIFY(dropped);
  }
};

}  // namespace

QTEST_MAIN(BrowserCacheClearerTest)
#include "browser_cache_clearer_test.moc"
