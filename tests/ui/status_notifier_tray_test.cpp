// xsession: wm dbus
// The game's tray icon on a desktop whose panel is a StatusNotifier host (Plasma, the SteamOS
// desktop, GNOME with its AppIndicator extension): the icon registers with the host on the
// session bus, a click on it (the host's Activate) brings the hidden game back, and its menu,
// read and clicked as the panel does, offers 显示游戏 and 退出游戏.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <memory>

#include "adapters/tray_icon.h"
#include "game/game_tray.h"
#include "game/game_window.h"
#include "support/page_server.h"
#include "support/window_parts.h"

using lv::game::GameWindow;

namespace {

constexpr int kLongWait = 20000;

// The host process, driven by its standard input and read by its standard output.
class Host {
 public:
  bool Start() {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QString::fromLocal8Bit(qgetenv("LV_STATUS_NOTIFIER_HOST")), {});
    return !WaitFor(QStringLiteral("ready")).isEmpty();
  }
  // The next line that starts with `prefix` (lines before it are passed over) or an error;
  // empty when none came in time.
  QString WaitFor(const QString& prefix) {
    QString found;
    (void)QTest::qWaitFor(
        [&] {
          while (process_.canReadLine()) {
            const QString line = QString::fromUtf8(process_.readLine()).trimmed();
            lines_ << line;
            unread_ << line;
          }
          while (found.isEmpty() && !unread_.isEmpty()) {
            const QString line = unread_.takeFirst();
            if (line.startsWith(prefix) || line.startsWith("error")) found = line;
          }
          return !found.isEmpty() || process_.state() == QProcess::NotRunning;
        },
        kLongWait);
    return found;
  }
  QString Command(const QString& line, const QString& answer) {
    process_.write((line + '\n').toUtf8());
    return WaitFor(answer);
  }
  // The menu's entries as "ID LABEL".
  QStringList Menu() {
    process_.write("menu\n");
    QStringList entries;
    // Every line up to "menu-end" (or an error) is an entry.
    for (QString line = WaitFor(QString()); line.startsWith("entry"); line = WaitFor(QString())) {
      entries << line.mid(6);
    }
    return entries;
  }
  ~Host() {
    process_.closeWriteChannel();
    if (!process_.waitForFinished(3000)) process_.kill();
    process_.waitForFinished(3000);
  }
  // Everything the host said, for a failure's message.
  QStringList lines_;

 private:
  QProcess process_;
  QStringList unread_;
};

QString IdOf(const QStringList& entries, const QString& label) {
  for (const QString& entry : entries)
    if (entry.section(' ', 1) == label) return entry.section(' ', 0, 0);
  return {};
}

}  // namespace

class StatusNotifierTrayTest : public QObject {
  Q_OBJECT

 public:
  static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

 private:
  lvtest::PageServer pages_;
  // Before the window: the toolkit picks the kind of tray once, when the first icon is made.
  Host host_;
  std::unique_ptr<GameWindow> game_;
  // The window's tray part, found by its name as the rest.
  lv::game::GameTray* Tray() { return lvtest::Part<lv::game::GameTray>(game_, "gameTray"); }

 private slots:
  void initTestCase() {
    QVERIFY(host_.Start());
    QVERIFY(pages_.Start());
    pages_.AddPage("/game", "<html><head><title>Game</title></head><body>game</body></html>");
    game_ = std::make_unique<GameWindow>(lvtest::Profile());
    QCOMPARE(lvtest::Part<lv::TrayIcon>(game_, "trayIcon")->Host(),
             lv::game::TrayHost::kStatusNotifier);
    game_->StartGame(pages_.Url("/game"));
    game_->show();
    QTRY_VERIFY_WITH_TIMEOUT(game_->isVisible() && game_->windowHandle()->isExposed(), kLongWait);
    const QString item = host_.WaitFor(QStringLiteral("item"));
    QVERIFY2(item.startsWith("item "), qPrintable(item));
  }

  void aClickOnTheIconBringsTheHiddenGameBack() {
    const QRect place = game_->geometry();
    // The panel is a tray: hiding hides, with the balloon that tells the way back.
    QVERIFY(QSystemTrayIcon::isSystemTrayAvailable());
    Tray()->HideToTray();
    QVERIFY(!game_->isVisible());
    QVERIFY(!game_->windowState().testFlag(Qt::WindowMinimized));
    QVERIFY(lvtest::Part<lv::TrayIcon>(game_, "trayIcon")->LastMessage().shown);

    QCOMPARE(host_.Command(QStringLiteral("activate"), QStringLiteral("activated")),
             QStringLiteral("activated"));
    QTRY_VERIFY_WITH_TIMEOUT(game_->isVisible(), kLongWait);
    QTRY_COMPARE_WITH_TIMEOUT(game_->geometry(), place, kLongWait);

    // A click while the game shows changes nothing.
    QCOMPARE(host_.Command(QStringLiteral("activate"), QStringLiteral("activated")),
             QStringLiteral("activated"));
    QTest::qWait(300);
    QVERIFY(game_->isVisible());
    QCOMPARE(game_->geometry(), place);
  }

  void theMenuShowsTheGameAndAsksBeforeItEnds() {
    const QStringList entries = host_.Menu();
    for (const char* label : {"显示游戏", "静音", "隐藏时静音", "退出游戏"})
      QVERIFY2(!IdOf(entries, QString::fromUtf8(label)).isEmpty(),
               qPrintable(host_.lines_.join('|')));

    Tray()->HideToTray();
    QVERIFY(!game_->isVisible());
    QCOMPARE(host_.Command("click " + IdOf(entries, QStringLiteral("显示游戏")), "clicked"),
             QStringLiteral("clicked"));
    QTRY_VERIFY_WITH_TIMEOUT(game_->isVisible(), kLongWait);

    // 退出游戏 asks first; No leaves the game as it was.
    Tray()->HideToTray();
    bool asked = false;
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        asked = box->text() == QStringLiteral("亲，确定要退出游戏吗？");
        box->button(QMessageBox::No)->click();
      }
    });
    answer.start(50);
    QCOMPARE(host_.Command("click " + IdOf(entries, QStringLiteral("退出游戏")), "clicked"),
             QStringLiteral("clicked"));
    QTRY_VERIFY_WITH_TIMEOUT(asked, kLongWait);
    answer.stop();
    QVERIFY(!game_->isVisible());
    QVERIFY(lvtest::Part<lv::TrayIcon>(game_, "trayIcon")->Visible());
    Tray()->RestoreFromTray();
  }
};

QTEST_MAIN(StatusNotifierTrayTest)
#include "status_notifier_tray_test.moc"
