// xsession: wm dbus
// The game window on a desktop without a tray host (no `tray` here): hiding minimizes it to the
// taskbar, and balloons reach the player as desktop notifications from a notification service on
// the session's private bus. A tray host started in the middle takes the next hide.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QTest>
#include <QVariantMap>
#include <QWindow>
#include <memory>
#include <vector>

#include "adapters/desktop_notifier.h"
#include "adapters/tray_icon.h"
#include "game/game_server.h"
#include "game/game_tray.h"
#include "game/game_window.h"
#include "loopback_client/loopback_client.h"
#include "support/window_parts.h"
#include "widgets/skinned_button.h"

using lv::game::GameWindow;

namespace {

constexpr int kLongWait = 20000;
const QString kService = QStringLiteral("org.freedesktop.Notifications");

QString Run(const QString& program, const QStringList& args, bool* ok = nullptr) {
  QProcess p;
  p.start(program, args);
  const bool finished = QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 10000);
  if (ok) *ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The window's ICCCM state as the window manager set it: "Normal" or "Iconic".
QString WmState(WId window) {
  const QString out = Run(QStringLiteral("xprop"), {"-id", QString::number(window), "WM_STATE"});
  const int at = out.indexOf(QStringLiteral("window state: "));
  return at < 0 ? QString() : out.mid(at + 14).section('\n', 0, 0).trimmed();
}

}  // namespace

// A notification service of the desktop's kind, on its own connection to the private bus, that
// records what it is sent.
class NotificationReceiver : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  struct Received {
    QString app_name;
    uint replaces_id;
    QString summary;
    QString body;
    int expire_timeout;
    uint id;  // the answer
  };
  std::vector<Received> received;
  bool markup = false;
  uint next_id = 41;

  QDBusConnection bus =
      QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("receiver"));

  bool Start() {
    return bus.isConnected() &&
           bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                              QDBusConnection::ExportAllSlots) &&
           bus.registerService(kService);
  }

 public slots:
  QStringList GetCapabilities() {
    return markup ? QStringList{"body", "body-markup"} : QStringList{"body"};
  }
  uint Notify(const QString& app_name, uint replaces_id, const QString&, const QString& summary,
              const QString& body, const QStringList&, const QVariantMap&, int expire_timeout) {
    const uint id = replaces_id != 0 ? replaces_id : next_id++;
    received.push_back({app_name, replaces_id, summary, body, expire_timeout, id});
    return id;
  }
  void CloseNotification(uint) {}
  QString GetServerInformation(QString& vendor, QString& version, QString& spec_version) {
    vendor = QStringLiteral("test");
    version = QStringLiteral("1");
    spec_version = QStringLiteral("1.2");
    return QStringLiteral("receiver");
  }
};

class NoTrayTest : public QObject {
  Q_OBJECT

 public:
  static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

 private:
  NotificationReceiver receiver_;
  std::unique_ptr<GameWindow> game_;
  // The window's tray part, found by its name as the rest.
  lv::game::GameTray* Tray() { return lvtest::Part<lv::game::GameTray>(game_, "gameTray"); }

  bool Minimized() {
    return game_->isVisible() && game_->windowState().testFlag(Qt::WindowMinimized) &&
           WmState(game_->winId()) == QStringLiteral("Iconic");
  }

 private slots:
  void initTestCase() {
    QVERIFY2(!QSystemTrayIcon::isSystemTrayAvailable(), "this session must have no tray host");
    QVERIFY2(receiver_.Start(), qPrintable(receiver_.bus.lastError().message()));
    game_ = std::make_unique<GameWindow>(lvtest::Profile());
    game_->show();
    game_->StartGame(QStringLiteral("about:blank"));
    QVERIFY(QTest::qWaitForWindowExposed(game_.get(), kLongWait));
    QTRY_COMPARE_WITH_TIMEOUT(WmState(game_->winId()), QStringLiteral("Normal"), kLongWait);
  }

  // The hide button minimizes instead of hiding, the hide balloon's words arrive as a
  // notification that points to the taskbar, and the taskbar's activation brings it back as it was.
  void hideMinimizesAndTheTaskbarBringsItBack() {
    const QRect before = game_->geometry();
    const int balloons = lvtest::Part<lv::TrayIcon>(game_, "trayIcon")->MessageRequests();
    QTest::mouseClick(lvtest::Part<lv::widgets::SkinnedButton>(game_, "hideButton"), Qt::LeftButton,
                      {}, QPoint(5, 5));
    QTRY_VERIFY_WITH_TIMEOUT(Minimized(), kLongWait);
    QTRY_COMPARE_WITH_TIMEOUT(receiver_.received.size(), std::size_t{1}, kLongWait);
    QCOMPARE(receiver_.received[0].summary, QStringLiteral("游戏已经最小化"));
    QCOMPARE(receiver_.received[0].body, QStringLiteral("恢复请点击任务栏上的游戏窗口。"));
    QCOMPARE(receiver_.received[0].replaces_id, 0u);
    QCOMPARE(receiver_.received[0].expire_timeout, 10000);
    QCOMPARE(lvtest::Part<lv::TrayIcon>(game_, "trayIcon")->MessageRequests(),
             balloons);  // nothing went to the missing tray

    // What a taskbar does on a click on the window's entry.
    bool ok = false;
    Run(QStringLiteral("xdotool"), {"windowactivate", QString::number(game_->winId())}, &ok);
    QVERIFY(ok);
    QTRY_COMPARE_WITH_TIMEOUT(WmState(game_->winId()), QStringLiteral("Normal"), kLongWait);
    QTRY_VERIFY_WITH_TIMEOUT(!game_->windowState().testFlag(Qt::WindowMinimized), kLongWait);
    QVERIFY(game_->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(game_->geometry(), before, kLongWait);
  }

  // showTip from the page: title and text as the protocol made them (its text is plain already:
  // markup characters come as their full-width forms), the same for a service that reads markup,
  // each notification replacing the one before.
  void showTipBecomesANotification() {
    receiver_.received.clear();
    lv::loopback::LoopbackClient client(
        lvtest::Part<lv::game::GameServer>(game_, "gameServer")->Port());
    QVERIFY(client.connected());
    QVERIFY(client.SendCommand(u"showTip#金币#\"<10> & more\"#1"));
    QTRY_COMPARE_WITH_TIMEOUT(receiver_.received.size(), std::size_t{1}, kLongWait);
    QCOMPARE(receiver_.received[0].summary, QStringLiteral("金币"));
    const QString plain = QStringLiteral("＜10＞ ＆ more");
    QCOMPARE(receiver_.received[0].body, plain);

    receiver_.markup = true;
    QVERIFY(client.SendCommand(u"showTip#金币#\"<10> & more\"#1"));
    QTRY_COMPARE_WITH_TIMEOUT(receiver_.received.size(), std::size_t{2}, kLongWait);
    QCOMPARE(receiver_.received[1].body, plain);
    QCOMPARE(receiver_.received[1].replaces_id, receiver_.received[0].id);
    receiver_.markup = false;
  }

  // Without a notification service the window still minimizes; the words go nowhere.
  void withoutAServiceNothingIsSent() {
    QVERIFY(receiver_.bus.unregisterService(kService));
    QTRY_VERIFY_WITH_TIMEOUT(
        !QDBusConnection::sessionBus().interface()->isServiceRegistered(kService).value(),
        kLongWait);
    const int sent = lvtest::Part<lv::DesktopNotifier>(game_, "notifier")->NotificationsSent();
    Tray()->HideToTray();
    QTRY_VERIFY_WITH_TIMEOUT(Minimized(), kLongWait);
    QCOMPARE(lvtest::Part<lv::DesktopNotifier>(game_, "notifier")->NotificationsSent(), sent);
    QVERIFY(receiver_.bus.registerService(kService));
    Run(QStringLiteral("xdotool"), {"windowactivate", QString::number(game_->winId())});
    QTRY_COMPARE_WITH_TIMEOUT(WmState(game_->winId()), QStringLiteral("Normal"), kLongWait);
  }

  // A tray host that comes while the game runs takes the next hide; when it goes, hiding
  // minimizes again.
  void theNextHideFollowsATrayHostThatComesAndGoes() {
    QProcess trayer;
    trayer.start(QStringLiteral("trayer"), {"--edge", "bottom", "--align", "right", "--widthtype",
                                            "request", "--height", "32"});
    QVERIFY(trayer.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), kLongWait);
    receiver_.received.clear();
    const int balloons = lvtest::Part<lv::TrayIcon>(game_, "trayIcon")->MessageRequests();
    Tray()->HideToTray();
    QVERIFY(!game_->isVisible());
    QCOMPARE(lvtest::Part<lv::TrayIcon>(game_, "trayIcon")->MessageRequests(), balloons + 1);
    QCOMPARE(lvtest::Part<lv::TrayIcon>(game_, "trayIcon")->LastMessage().text,
             QStringLiteral("恢复请双击右下角游戏图标。"));
    Tray()->RestoreFromTray();
    QTRY_COMPARE_WITH_TIMEOUT(WmState(game_->winId()), QStringLiteral("Normal"), kLongWait);

    trayer.terminate();
    QVERIFY(trayer.waitForFinished(10000));
    QTRY_VERIFY_WITH_TIMEOUT(!QSystemTrayIcon::isSystemTrayAvailable(), kLongWait);
    Tray()->HideToTray();
    QTRY_VERIFY_WITH_TIMEOUT(Minimized(), kLongWait);
    QTRY_COMPARE_WITH_TIMEOUT(receiver_.received.size(), std::size_t{1},
                              kLongWait);  // the tray's balloon was none
    QCOMPARE(lvtest::Part<lv::TrayIcon>(game_, "trayIcon")->MessageRequests(), balloons + 1);
  }

  void cleanupTestCase() { game_.reset(); }
};

QTEST_MAIN(NoTrayTest)
#include "no_tray_test.moc"
