// The desktop's proxy settings reach the pages: a proxy set the desktop's way (the proxy
// variables, which the toolkit's system configuration reads on Linux) is used for a page load,
// through a small proxy of the test's own on loopback. The engine sends requests for loopback
// addresses past any proxy; the test's page host is a name that only the proxy knows.
#include <QSignalSpy>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtTest>

#include "adapters/web_browser.h"
#include "app/support_setup.h"
#include "support/page_server.h"
#include "support/window_parts.h"

class ProxyTest : public QObject {
  Q_OBJECT

 private:
  // Answers the absolute request targets a proxy receives, and plain ones for loopback pages.
  lvtest::PageServer proxy_;
  const QString proxied_ = QStringLiteral("http://lanternvale-proxy.test/page.html");

 private slots:
  void initTestCase() {
    QVERIFY(proxy_.Start());
    proxy_.AddPage(proxied_, "<html><head><title>through the proxy</title></head></html>");
    proxy_.AddPage(QStringLiteral("/direct.html"),
                   "<html><head><title>direct</title></head></html>");
    // Before the engine starts, as start-up does it.
    qputenv("http_proxy", "http://" + proxy_.Host().toUtf8());
    qunsetenv("no_proxy");
    char name[] = "lanternvale";
    char* argv[] = {name, nullptr};
    lv::app::ProgramOptions options(1, argv);
    lv::app::PrepareWebEngine(options);
  }

  void aPageLoadGoesThroughTheDesktopsProxy() {
    lv::WebBrowser browser(lvtest::Profile());
    browser.resize(400, 300);
    browser.show();
    browser.Open(proxied_);
    QTRY_COMPARE_WITH_TIMEOUT(browser.view()->title(), QStringLiteral("through the proxy"), 60000);
    QVERIFY2(proxy_.Requests().contains(proxied_), qPrintable(proxy_.Requests().join(u' ')));

    // A loopback address goes past it: the same server answers it as a plain web server.
    browser.Open(proxy_.Url(QStringLiteral("/direct.html")));
    QTRY_COMPARE_WITH_TIMEOUT(browser.view()->title(), QStringLiteral("direct"), 60000);
    QVERIFY2(proxy_.Requests().contains(QStringLiteral("/direct.html")),
             qPrintable(proxy_.Requests().join(u' ')));
  }

  // The folder that safe graphics empties is the one the engine keeps the shaders in.
  void theShaderCacheFolderIsTheProfiles() {
    QCOMPARE(QString::fromStdString(lv::app::ShaderCacheFolder()),
             lvtest::Profile()->persistentStoragePath() + QStringLiteral("/GPUCache"));
  }
};

QTEST_MAIN(ProxyTest)

#include "proxy_test.moc"
