// The launcher's link buttons, cache button and desktop shortcut, with the real engine and
// the launcher's own shared browser profile.
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QWebEnginePage>
#include <QtTest>
#include <optional>

#include "adapters/browser_cache_clearer.h"
#include "adapters/url_opener.h"
#include "adapters/web_browser.h"
#include "core/random_generator.h"
#include "lanternvale/build_config.h"
#include "launcher/launcher_window.h"
#include "support/page_script.h"
#include "support/page_server.h"
#include "support/window_parts.h"
#include "widgets/skinned_button.h"

using lv::launcher::LauncherSettings;
using lv::launcher::LauncherWindow;
using lv::widgets::SkinnedButton;

namespace {

class RecordingOpener : public lv::UrlOpener {
 public:
  QStringList opened;
  void Open(const QString& address) override { opened << address; }
};

// What the confirmation box showed, and the answer given to it.
struct BoxSeen {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::Question;
  QMessageBox::StandardButtons buttons;
};

class LauncherSideActionsTest : public QObject {
  Q_OBJECT

 private:
  LauncherSettings settings_;
  lvtest::PageServer server_;
  RecordingOpener opener_;

  // Answers the next message box with the given button, as soon as it is up.
  void AnswerNextBox(QMessageBox::StandardButton answer, std::optional<BoxSeen>* seen) {
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [poll, answer, seen] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      *seen = BoxSeen{box->windowTitle(), box->text(), box->icon(), box->standardButtons()};
      poll->stop();
      poll->deleteLater();
      box->button(answer)->click();
    });
    poll->start(10);
  }

  // Loads the page in a fresh page of the launcher's profile and waits for its script.
  bool LoadInNewPage() {
    QWebEnginePage page(lvtest::Profile());
    page.load(server_.Url(QStringLiteral("/page")));
    QDeadlineTimer deadline(30000);
    while (page.title() != QStringLiteral("script ran") && !deadline.hasExpired()) QTest::qWait(10);
    return page.title() == QStringLiteral("script ran");
  }

  // A launcher whose start page (which sets both cookies and loads the script) has loaded, as
  // its document says: a start page still on its way would fetch the script after a clearing.
  void ShowLauncher(LauncherWindow& launcher) {
    launcher.show();
    QVERIFY(QTest::qWaitForWindowExposed(&launcher));
    QVERIFY(lvtest::WaitForLoadedDocument(lvtest::Part<lv::WebBrowser>(launcher, "browser")->view(),
                                          QStringLiteral("/hot_update/url_redirect/jump32.html"),
                                          30000));
  }

 private slots:
  void initTestCase() {
    QVERIFY(server_.Start());
    lvtest::AddCookiePages(
        server_, {QStringLiteral("/page"), QStringLiteral("/hot_update/url_redirect/jump32.html")});
    settings_.startPageHost = server_.Host();
    lv::SetUrlOpener(&opener_);
  }

  void cleanupTestCase() { lv::SetUrlOpener(nullptr); }

  void linkButtonsOpenTheirPagesWithTheRunningSequence() {
    LauncherWindow launcher(lvtest::Profile(), settings_);
    const QString prefix =
        QStringLiteral("http://") +
        QString::fromUtf8(lv::config::kResourceHost.data(),
                          static_cast<qsizetype>(lv::config::kResourceHost.size())) +
        QStringLiteral("/publish/hot_update/url_redirect/jump32.html?type=");
    // The start page has seeded the generator and drawn; the clicks take the next numbers.
    lv::RandomGenerator expected = lv::ThreadRandom();
    opener_.opened.clear();
    for (SkinnedButton* button :
         {lvtest::Part<lv::widgets::SkinnedButton>(launcher, "customerServiceButton"),
          lvtest::Part<lv::widgets::SkinnedButton>(launcher, "customerServiceButton"),
          lvtest::Part<lv::widgets::SkinnedButton>(launcher, "officialSiteButton"),
          lvtest::Part<lv::widgets::SkinnedButton>(launcher, "topUpButton"),
          lvtest::Part<lv::widgets::SkinnedButton>(launcher, "gameCentreButton")}) {
      button->Activate();
    }
    QStringList wanted;
    for (int type : {3, 3, 1, 2, 4})
      wanted << prefix + QString::number(type) + QStringLiteral("&ver=") +
                    QString::number(expected.Next());
    QCOMPARE(opener_.opened, wanted);

    // Only the start page seeds again; the next click continues from there.
    launcher.LoadStartPage();
    expected = lv::ThreadRandom();
    lvtest::Part<lv::widgets::SkinnedButton>(launcher, "gameCentreButton")->Activate();
    QCOMPARE(opener_.opened.last(),
             prefix + QStringLiteral("4&ver=") + QString::number(expected.Next()));
  }

  // Each test's session has its own home with a Desktop folder, and the test program does not
  // run from it: the launcher's creation left exactly one entry there.
  void shortcutOnTheDesktop() {
    const QString desktop = QDir::homePath() + QStringLiteral("/Desktop");
    QFile entry(desktop + QStringLiteral("/Lanternvale.desktop"));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QByteArray text = entry.readAll();
    QVERIFY2(text.contains("\nExec=\"" + QCoreApplication::applicationFilePath().toUtf8() + "\"\n"),
             text);
    QVERIFY2(text.contains("\nComment=" + desktop.toUtf8() + "\n"), text);
    QVERIFY(entry.permissions() & QFileDevice::ExeOwner);
    QCOMPARE(QDir(desktop).entryList(QDir::Files | QDir::Hidden).size(), 1);
  }

  void cacheButtonAnsweredNoChangesNothing() {
    LauncherWindow launcher(lvtest::Profile(), settings_);
    ShowLauncher(launcher);
    QVERIFY(LoadInNewPage());
    const int fetched = server_.Count("/res.js");
    launcher.setCursor(Qt::PointingHandCursor);

    std::optional<BoxSeen> seen;
    AnswerNextBox(QMessageBox::No, &seen);
    QTest::mouseClick(lvtest::Part<lv::widgets::SkinnedButton>(launcher, "clearCacheButton"),
                      Qt::LeftButton);
    QVERIFY(seen);
    QCOMPARE(seen->title, QStringLiteral("确认"));
    QCOMPARE(seen->text, QStringLiteral("确定要清除浏览器缓存？"));
    QCOMPARE(seen->icon, QMessageBox::NoIcon);
    QCOMPARE(seen->buttons, QMessageBox::Yes | QMessageBox::No);

    QCOMPARE(launcher.cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(!lv::BrowserCacheClearer::ForProfile(lvtest::Profile())->clearing());
    QVERIFY(LoadInNewPage());
    QCOMPARE(server_.Count("/res.js"), fetched);  // still cached
  }

  void cacheButtonAnsweredYesClearsAndKeepsCookies() {
    LauncherWindow launcher(lvtest::Profile(), settings_);
    ShowLauncher(launcher);
    QVERIFY(LoadInNewPage());
    const int fetched = server_.Count("/res.js");
    QCOMPARE(launcher.cursor().shape(), Qt::ArrowCursor);

    // Look at the launcher's cursor while the clearing runs.
    lv::BrowserCacheClearer* clearer = lv::BrowserCacheClearer::ForProfile(lvtest::Profile());
    QList<Qt::CursorShape> during;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
      if (clearer->clearing()) during << launcher.cursor().shape();
    });
    watch.start(5);
    QSignalSpy finished(clearer, &lv::BrowserCacheClearer::finished);

    std::optional<BoxSeen> seen;
    AnswerNextBox(QMessageBox::Yes, &seen);
    QElapsedTimer clearing;
    clearing.start();
    QTest::mouseClick(lvtest::Part<lv::widgets::SkinnedButton>(launcher, "clearCacheButton"),
                      Qt::LeftButton);
    watch.stop();
    QVERIFY(seen);
    // The click returns once the clearing is over, having seen the engine's new cookie jar.
    QCOMPARE(finished.size(), 1);
    QVERIFY2(finished.first().first().toBool(),
             qPrintable(
                 QStringLiteral("the clearing ended after %1 ms without seeing the new cookie jar")
                     .arg(clearing.elapsed())));
    QVERIFY(!during.isEmpty());
    for (Qt::CursorShape shape : during) QCOMPARE(shape, Qt::WaitCursor);
    QCOMPARE(launcher.cursor().shape(), Qt::ArrowCursor);  // back to the default

    const qsizetype first_after = server_.Log().size();
    QVERIFY(LoadInNewPage());
    QCOMPARE(server_.Count("/res.js"), fetched + 1);
    QCOMPARE(server_.Log().at(first_after).path, QStringLiteral("/page"));
    const QByteArray sent = server_.Log().at(first_after).cookies;
    QVERIFY2(sent.contains("keep=persistent") && sent.contains("login=session-token"), sent);
  }
};

}  // namespace

QTEST_MAIN(LauncherSideActionsTest)
#include "launcher_side_actions_test.moc"
