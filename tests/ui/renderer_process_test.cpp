// xsession: wm
// The engine's process model with the real engine, as the program starts it: pages of one site
// share a renderer process, a frame of another host still runs in a process of its own, and
// when the renderer that both windows' pages share ends, each window shows its cover and comes
// back by itself.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSet>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>
#include <csignal>
#include <unistd.h>

#include "adapters/failed_page_cover.h"
#include "adapters/web_browser.h"
#include "game/game_window.h"
#include "launcher/launcher_window.h"
#include "support/page_script.h"
#include "support/page_server.h"
#include "support/window_parts.h"

using lv::game::GameWindow;
using lv::launcher::LauncherSettings;
using lv::launcher::LauncherWindow;

namespace {

const QString kStartPath = QStringLiteral("/hot_update/url_redirect/jump32.html");

qint64 ParentOf(const QString& pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return -1;
  const QByteArray text = stat.readAll();
  // The name in parentheses may hold spaces; the fields after it do not.
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  return fields.size() > 1 ? fields[1].toLongLong() : -1;
}

// The engine's renderer processes below this one. Renderers are forked by the engine's zygote
// and keep its command line, so they are the zygote-typed processes without children of
// their own (a zygote has the renderers it made, or is the idle one).
QSet<qint64> Renderers() {
  QHash<qint64, qint64> parent;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    const qint64 pid = entry.toLongLong(&number);
    if (number) parent.insert(pid, ParentOf(entry));
  }
  QSet<qint64> mine;
  QSet<qint64> parents;
  for (auto it = parent.cbegin(); it != parent.cend(); ++it) {
    qint64 up = it.value();
    while (up > 1 && up != ::getpid()) up = parent.value(up, -1);
    if (up != ::getpid()) continue;
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(it.key()));
    if (!cmdline.open(QIODevice::ReadOnly) || !cmdline.readAll().contains("--type=zygote"))
      continue;
    mine.insert(it.key());
    parents.insert(it.value());
  }
  return mine - parents;
}

QString CoverText(QWidget* window) {
  auto* cover = window->findChild<lv::FailedPageCover*>();
  if (cover == nullptr || !cover->isVisible()) return {};
  QStringList texts;
  for (QLabel* label : cover->findChildren<QLabel*>()) {
    if (label->isVisibleTo(cover)) texts << label->text();
  }
  return texts.join(QLatin1Char('|'));
}

}  // namespace

class RendererProcessTest : public QObject {
  Q_OBJECT

 private slots:
  void frameOfAnotherHostRunsInAProcessOfItsOwn() {
    lvtest::PageServer publisher;
    QVERIFY(publisher.Start());
    const QByteArray port = QByteArray::number(publisher.Port());
    publisher.AddPage(QStringLiteral("/game"), "<html><body>game</body></html>");
    publisher.AddPage(QStringLiteral("/frame"), "<html><body>advertisement</body></html>");
    // The same server under another host name is another site.
    struct Case {
      const char* name;
      QString page;
      QByteArray frame_host;
      int new_renderers;
    };
    const Case cases[] = {
        {"frame of the page's own host", QStringLiteral("/same"), "127.0.0.1", 0},
        {"frame of another host", QStringLiteral("/other"), "localhost", 1},
    };
    GameWindow game(lvtest::Profile());
    game.show();
    auto* browser = game.findChild<lv::WebBrowser*>();
    for (const Case& c : cases) {
      qInfo("%s", c.name);
      const QString why = QString::fromLatin1(c.name);
      publisher.AddPage(c.page, "<html><body>game<iframe src='http://" + c.frame_host + ":" + port +
                                    "/frame'></iframe></body></html>");
      game.StartGame(publisher.Url(QStringLiteral("/game")));
      QVERIFY2(lvtest::WaitForLoadedDocument(browser->view(), QStringLiteral("/game"), 20000),
               qPrintable(why));
      const qint64 page_pid = browser->view()->page()->renderProcessPid();
      const QSet<qint64> before = Renderers();
      QVERIFY2(before.contains(page_pid), qPrintable(why));
      const int frames = publisher.Count(QStringLiteral("/frame"));
      game.StartGame(publisher.Url(c.page));
      QVERIFY2(lvtest::WaitForLoadedDocument(browser->view(), c.page, 20000), qPrintable(why));
      QCOMPARE(publisher.Count(QStringLiteral("/frame")), frames + 1);
      // The page of the same site stays in its renderer; only a frame of another site adds one.
      QCOMPARE(browser->view()->page()->renderProcessPid(), page_pid);
      QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>((Renderers() - before).size()), c.new_renderers,
                                5000);
      if (c.new_renderers == 0) {
        // Given the moment a new one would take to show up.
        QTest::qWait(1000);
        QCOMPARE(static_cast<int>((Renderers() - before).size()), 0);
      }
    }
  }

  void sharedRendererEndsAndBothWindowsComeBack() {
    lvtest::PageServer publisher;
    QVERIFY(publisher.Start());
    publisher.AddPage(kStartPath, "<html><body>start</body></html>");
    publisher.AddPage(QStringLiteral("/game"), "<html><body>game</body></html>");
    LauncherSettings settings;
    settings.startPageHost = publisher.Host();
    LauncherWindow launcher(lvtest::Profile(), settings);
    launcher.show();
    auto* start = launcher.findChild<lv::WebBrowser*>();
    QVERIFY(lvtest::WaitForLoadedDocument(start->view(), kStartPath, 20000));
    // As a hand-off asks for it: after the start page has brought the site's renderer.
    GameWindow game(lvtest::Profile());
    game.show();
    game.StartGame(publisher.Url(QStringLiteral("/game")));
    auto* play = game.findChild<lv::WebBrowser*>();
    QVERIFY(lvtest::WaitForLoadedDocument(play->view(), QStringLiteral("/game"), 20000));
    // One site, one renderer for both windows' pages.
    const qint64 pid = start->view()->page()->renderProcessPid();
    QVERIFY(pid > 0);
    QCOMPARE(play->view()->page()->renderProcessPid(), pid);

    const int starts = publisher.Count(kStartPath);
    const int games = publisher.Count(QStringLiteral("/game"));
    QCOMPARE(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
    // Each window says its page stopped and loads it again by itself.
    const QString reloading = QStringLiteral("页面停止运行，正在重新载入……");
    QTRY_COMPARE_WITH_TIMEOUT(CoverText(&launcher), reloading, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(CoverText(&game), reloading, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(publisher.Count(kStartPath), starts + 1, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(publisher.Count(QStringLiteral("/game")), games + 1, 10000);
    QVERIFY(lvtest::WaitForLoadedDocument(start->view(), kStartPath, 20000));
    QVERIFY(lvtest::WaitForLoadedDocument(play->view(), QStringLiteral("/game"), 20000));
    QTRY_COMPARE_WITH_TIMEOUT(CoverText(&launcher), QString(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(CoverText(&game), QString(), 10000);
    // Back in one new renderer again.
    QVERIFY(start->view()->page()->renderProcessPid() != pid);
    QCOMPARE(play->view()->page()->renderProcessPid(), start->view()->page()->renderProcessPid());
  }
};

QTEST_MAIN(RendererProcessTest)
#include "renderer_process_test.moc"
