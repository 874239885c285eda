// The cache clearer against the real engine: a page server on loopback sets a persistent and
// a session cookie and serves a cacheable script; after clearing, the script is fetched again
// and both cookies still reach the server.
#include <QNetworkCookie>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QtTest>
#include <memory>

#include "platform/qt/browser_cache_clearer.h"

namespace {

// Answers every request on its own connection and remembers what it was asked.
class PageServer : public QObject {
 public:
  struct Request {
    QByteArray path;
    QByteArray cookies;
  };
  QList<Request> requests;

  PageServer() {
    QVERIFY(server_.listen(QHostAddress::LocalHost, 0));
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Answer(socket); });
      }
    });
  }
  QUrl Url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
  }
  int Count(const QByteArray& path) const {
    int n = 0;
    for (const Request& r : requests) n += r.path == path;
    return n;
  }
  QByteArray LastCookies(const QByteArray& path) const {
    for (auto it = requests.rbegin(); it != requests.rend(); ++it)
      if (it->path == path) return it->cookies;
    return {};
  }

 private:
  void Answer(QTcpSocket* socket) {
    QByteArray& buffer = pending_[socket];
    buffer += socket->readAll();
    const int end = buffer.indexOf("\r\n\r\n");
    if (end < 0) return;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    pending_.remove(socket);
    Request request;
    request.path = lines.value(0).split(' ').value(1);
    for (const QByteArray& line : lines)
      if (line.toLower().startsWith("cookie:")) request.cookies = line.mid(7).trimmed();
    requests.append(request);

    QByteArray headers, body;
    if (request.path == "/res.js") {
      headers = "Content-Type: application/javascript\r\nCache-Control: max-age=3600\r\n";
      body = "document.title = 'script ran';";
    } else if (request.path == "/page") {
      headers =
          "Content-Type: text/html\r\nCache-Control: no-store\r\n"
          "Set-Cookie: keep=persistent; Max-Age=86400; Path=/\r\n"
          "Set-Cookie: login=session-token; Path=/\r\n";
      body = "<html><head><script src='/res.js'></script></head><body>page</body></html>";
    } else {
      socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      socket->disconnectFromHost();
      return;
    }
    socket->write("HTTP/1.1 200 OK\r\n" + headers + "Content-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
  }

  QTcpServer server_;
  QHash<QTcpSocket*, QByteArray> pending_;
};

class BrowserCacheClearerTest : public QObject {
  Q_OBJECT

 private:
  // Loads the page in a fresh page (a renderer keeps its own memory cache of scripts) and
  // waits until its script ran; false when that did not happen in time.
  bool TryLoad(const QUrl& url, int timeout_ms) {
    QWebEnginePage page(profile_);
    page.load(url);
    QDeadlineTimer deadline(timeout_ms);
    while (page.title() != QStringLiteral("script ran") && !deadline.hasExpired())
      QTest::qWait(10);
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
    PageServer server;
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

    const qsizetype first_after = server.requests.size();
    Load(server.Url("/page"));
    QCOMPARE(server.Count("/res.js"), 2);  // the cache is empty
    // Both cookies were sent with the first request after the clearing, before the page
    // could set them again; the probe never reached a server.
    QCOMPARE(server.requests.at(first_after).path, QByteArray("/page"));
    const QByteArray sent = server.requests.at(first_after).cookies;
    QVERIFY2(sent.contains("keep=persistent") && sent.contains("login=session-token"), sent);
    for (const PageServer::Request& r : server.requests)
      QVERIFY2(!r.cookies.contains("lanternvale_cache_probe"), r.cookies);
  }

  // Without the clearer's restoring, the engine's clearing loses the session cookie: the
  // reason the clearer exists. Guards against the first test passing for the wrong reason.
  void engineAloneDropsTheSessionCookie() {
    PageServer server;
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
