// What the pages stored survives every way out of the program. A start page (and, on the exit
// flow's road, a game page) sets a persistent cookie and a local-storage value; less than a
// second later the program leaves by one of its ways out; the next start must send the cookie
// and read the value back. The engine writes both stores in batches (cookies every 30 s), so
// only the program's own teardown can keep them: a control run that ends the process at the
// same moment without that teardown shows what would be lost.
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtTest>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <signal.h>
#include <stdexcept>
#include <sys/types.h>
#include <thread>

#include "adapters/browser_profile.h"
#include "adapters/web_browser.h"
#include "app/startup.h"
#include "app/teardown.h"
#include "countdown/close_countdown_window.h"
#include "game/game_window.h"
#include "launcher/launcher_window.h"
#include "platform/open_files.h"
#include "support/page_server.h"
#include "support/window_parts.h"
#include "widgets/skinned_button.h"

using lv::countdown::CloseCountdownWindow;
using lv::game::GameWindow;
using lv::launcher::LauncherWindow;

namespace {

const QString kStartPath = QStringLiteral("/hot_update/url_redirect/jump32.html");

void Say(const QString& line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

// Clicks the first button of the next modal box that shows up.
void AnswerNextBox(QMessageBox::StandardButton answer) {
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || box->button(answer) == nullptr) return;
    poll->deleteLater();
    box->button(answer)->click();
  });
  poll->start(20);
}

// Calls then() once the browser's page carries the title.
void WhenTitle(lv::WebBrowser* browser, const QString& title, const std::function<void()>& then) {
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, poll, [=] {
    if (browser->view()->title() != title) return;
    poll->deleteLater();
    then();
  });
  poll->start(20);
}

// The program, started again by the test with LV_STORAGE_CHILD naming the way out it takes once
// the page has stored its values ("check": the next start, which leaves by the launcher's close
// button once the page has read them back).
int ChildMain(int argc, char** argv, const QByteArray& way) {
  if (way == "hung-teardown") {
    // An engine that never finishes its shutdown, as the teardown meets it.
    lv::app::TearDown([] { std::this_thread::sleep_for(std::chrono::minutes(2)); });
    return 1;
  }
  lv::app::RunOptions options;
  options.launcher.startPageHost = qEnvironmentVariable("LV_TEST_HOST");
  options.started = [way](const lv::app::Windows& windows) {
    LauncherWindow* launcher = windows.launcher;
    GameWindow* game = windows.game;
    CloseCountdownWindow* countdown = windows.countdown;
    if (way == "exception") {
      // Something fails after the page has stored, and escapes to start-up's exception box.
      if (!QTest::qWaitFor(
              [launcher] {
                return lvtest::Part<lv::WebBrowser>(launcher, "browser")->view()->title() ==
                       QLatin1String("stored");
              },
              60000))
        return;
      Say(QStringLiteral("leaving"));
      AnswerNextBox(QMessageBox::Ok);
      throw std::runtime_error("failed after the page stored");
    }
    lv::WebBrowser* browser = way == "exit-yes" ? lvtest::Part<lv::WebBrowser>(game, "browser")
                                                : lvtest::Part<lv::WebBrowser>(launcher, "browser");
    WhenTitle(browser, way == "check" ? QStringLiteral("checked") : QStringLiteral("stored"), [=] {
      Say(QStringLiteral("leaving"));
      if (way == "launcher-close" || way == "check") {
        QTest::mouseClick(lvtest::Part<lv::widgets::SkinnedButton>(launcher, "closeButton"),
                          Qt::LeftButton, {}, QPoint(10, 10));
      } else if (way == "exit-yes") {
        AnswerNextBox(QMessageBox::Yes);
        QTest::mouseClick(lvtest::Part<lv::widgets::SkinnedButton>(game, "closeButton"),
                          Qt::LeftButton, {}, QPoint(10, 10));
      } else if (way == "countdown-button") {
        QTest::mouseClick(lvtest::Part<lv::widgets::SkinnedButton>(countdown, "closeButton"),
                          Qt::LeftButton, {}, QPoint(10, 10));
      } else if (way == "countdown-timer") {
        // Seven ticks count down, the eighth ends the program.
        for (int tick = 0; tick < 8; ++tick) countdown->onCountdownTick();
      } else if (way == "engine-alone") {
        // Ends the process at once, as a program that leaves its engine to itself would.
        std::exit(0);
      }
      // "SIGTERM" and the others: the test sends the signal.
    });
  };
  return lv::app::Run(argc, argv, options);
}

}  // namespace

class ExitKeepsStorageTest : public QObject {
  Q_OBJECT

 private:
  lvtest::PageServer server_;

  struct Outcome {
    bool finished = false;
    int code = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString output;
    // From the page's report that it stored (or the start of the check run) to the process end.
    qint64 leave_ms = -1;
  };

  // Runs the program with home as its home folder; signal, when not 0, is sent to it once the
  // page has reported that it stored.
  Outcome RunChild(const QByteArray& way, const QString& home, int signal_number) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LV_STORAGE_CHILD"), QString::fromLatin1(way));
    env.insert(QStringLiteral("LV_TEST_HOST"), server_.Host());
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The program keeps SIGINT and SIGHUP ignored when it is started with them ignored (as a
    // background job of a script is); here it must see them.
    process.setChildProcessModifier([] {
      signal(SIGINT, SIG_DFL);
      signal(SIGHUP, SIG_DFL);
    });
    const int stored_before = server_.Count(QStringLiteral("/stored"));
    process.start(QCoreApplication::applicationFilePath(), {});
    Outcome outcome;
    QElapsedTimer since_stored;
    // Serve the program's requests while waiting for it.
    outcome.finished = QTest::qWaitFor(
        [&] {
          if (!since_stored.isValid() && server_.Count(QStringLiteral("/stored")) > stored_before) {
            since_stored.start();
            if (signal_number != 0) ::kill(static_cast<pid_t>(process.processId()), signal_number);
          }
          return process.state() == QProcess::NotRunning;
        },
        120000);
    if (!outcome.finished) {
      process.kill();
      process.waitForFinished();
    }
    if (since_stored.isValid()) outcome.leave_ms = since_stored.elapsed();
    outcome.code = process.exitCode();
    outcome.status = process.exitStatus();
    outcome.output = QString::fromUtf8(process.readAllStandardOutput());
    return outcome;
  }

  // The start page that stores: a persistent cookie from the server, a local-storage value by
  // script, then (after a moment for the value to reach the browser process) either the
  // hand-off to the game page or its report.
  void ServeStoringPages(bool hand_off) {
    const QByteArray done =
        hand_off ? "location.href = 'client://loadgame|" +
                       server_.Url(QStringLiteral("/game")).toUtf8() + "';"
                 : QByteArray("fetch('/stored').then(function () { document.title = 'stored'; });");
    server_.AddPage(kStartPath,
                    "<html><head><title>start</title></head><body><script>"
                    "localStorage.setItem('start', 'kept');"
                    "setTimeout(function () { " +
                        done +
                        " }, 300);"
                        "</script></body></html>",
                    "text/html; charset=utf-8",
                    "Cache-Control: no-store\r\nSet-Cookie: start=kept; Max-Age=86400; Path=/\r\n");
    server_.AddPage(QStringLiteral("/game"),
                    "<html><head><title>game</title></head><body><script>"
                    "localStorage.setItem('game', 'kept');"
                    "setTimeout(function () { fetch('/stored').then(function () { document.title = "
                    "'stored'; }); }, 300);"
                    "</script></body></html>",
                    "text/html; charset=utf-8",
                    "Cache-Control: no-store\r\nSet-Cookie: game=kept; Max-Age=86400; Path=/\r\n");
  }

  // The start page of the next run: reports what local storage holds.
  void ServeCheckingPage() {
    server_.AddPage(
        kStartPath,
        "<html><head><title>start</title></head><body><script>"
        "var held = (localStorage.getItem('start') || '-') + ',' + (localStorage.getItem('game') "
        "|| '-');"
        "fetch('/report?held=' + held).then(function () { document.title = 'checked'; });"
        "</script></body></html>");
  }

  // The cookies that the last start page request carried and what the last report said.
  QByteArray LastStartCookies() const { return server_.LastCookies(kStartPath); }
  QString LastReport() const {
    const QStringList reports = server_.Requests().filter(QStringLiteral("/report?"));
    return reports.isEmpty() ? QStringLiteral("<no report>")
                             : QUrlQuery(reports.last().section(QLatin1Char('?'), 1))
                                   .queryItemValue(QStringLiteral("held"));
  }

 private slots:
  void initTestCase() { QVERIFY(server_.Start()); }

  void theNextStartHasWhatThePagesStored_data() {
    QTest::addColumn<QByteArray>("way");
    QTest::addColumn<int>("signal_number");
    QTest::addColumn<bool>("game_page");
    QTest::newRow("exit flow, Yes") << QByteArray("exit-yes") << 0 << true;
    QTest::newRow("launcher close button") << QByteArray("launcher-close") << 0 << false;
    QTest::newRow("countdown close button") << QByteArray("countdown-button") << 0 << false;
    QTest::newRow("countdown timer") << QByteArray("countdown-timer") << 0 << false;
    QTest::newRow("exception box") << QByteArray("exception") << 0 << false;
    QTest::newRow("SIGTERM") << QByteArray("signal") << int(SIGTERM) << false;
    QTest::newRow("SIGINT") << QByteArray("signal") << int(SIGINT) << false;
    QTest::newRow("SIGHUP") << QByteArray("signal") << int(SIGHUP) << false;
  }

  void theNextStartHasWhatThePagesStored() {
    QFETCH(QByteArray, way);
    QFETCH(int, signal_number);
    QFETCH(bool, game_page);
    QTemporaryDir home;
    QVERIFY(home.isValid());

    ServeStoringPages(game_page);
    const Outcome left = RunChild(way, home.path(), signal_number);
    ServeCheckingPage();
    const Outcome next = RunChild("check", home.path(), 0);
    const QByteArray cookies = LastStartCookies();
    const QString held = LastReport();
    qInfo(
        "left %lld ms after the page stored, %s %d; the next start sent cookies \"%s\", read "
        "\"%s\"",
        left.leave_ms, left.status == QProcess::NormalExit ? "exit code" : "killed by signal",
        left.status == QProcess::NormalExit ? left.code : signal_number, cookies.constData(),
        qPrintable(held));

    QVERIFY2(left.finished, qPrintable(left.output));
    QVERIFY2(left.output.contains(QStringLiteral("leaving")) || signal_number != 0,
             qPrintable(left.output));
    QCOMPARE(left.status, QProcess::NormalExit);
    QCOMPARE(left.code, 0);
    QVERIFY2(next.finished, qPrintable(next.output));
    QCOMPARE(next.code, 0);
    QVERIFY2(cookies.contains("start=kept"), cookies);
    QCOMPARE(cookies.contains("game=kept"), game_page);
    QCOMPARE(held, game_page ? QStringLiteral("kept,kept") : QStringLiteral("kept,-"));
  }

  // A teardown that hangs does not keep the program alive: after its bound it says so in one
  // debug line and ends with exit code 0.
  void aHungTeardownStillEndsTheProgram() {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LV_STORAGE_CHILD"), QStringLiteral("hung-teardown"));
    process.setProcessEnvironment(env);
    process.start(QCoreApplication::applicationFilePath(), {});
    // Well short of the two minutes the teardown would take.
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(errors.contains(QStringLiteral(
                 "Exit: browser storage not written within 3000 ms, leaving without it")),
             qPrintable(errors));
  }

  // The same road ended at the same moment by the process alone: what the engine has not yet
  // written is gone, so the cases above pass because of the program's teardown.
  void theEngineAloneLosesThem() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    ServeStoringPages(false);
    const Outcome left = RunChild("engine-alone", home.path(), 0);
    QVERIFY2(left.finished, qPrintable(left.output));
    QCOMPARE(left.code, 0);

    ServeCheckingPage();
    const Outcome next = RunChild("check", home.path(), 0);
    QVERIFY2(next.finished, qPrintable(next.output));
    const QByteArray cookies = LastStartCookies();
    qInfo("engine alone: the next start sent cookies \"%s\", read \"%s\"", cookies.constData(),
          qPrintable(LastReport()));
    QVERIFY2(!cookies.contains("start=kept"), cookies);
    QCOMPARE(LastReport(), QStringLiteral("-,-"));
  }

  // The engine writes a store's last batch and then closes its file on threads of its own,
  // after the profile is gone; the teardown shuts the engine down only after that.
  void theProfileHasClosedItsStoresWhenItsDeletionReturns() {
    QTemporaryDir storage;
    QVERIFY(storage.isValid());
    auto profile = std::make_unique<lv::BrowserProfile>();
    profile->Profile()->setPersistentStoragePath(storage.path());
    ServeStoringPages(false);
    {
      lv::WebBrowser browser(profile->Profile());
      browser.resize(400, 300);
      browser.show();
      browser.Open(server_.Url(kStartPath));
      QTRY_COMPARE_WITH_TIMEOUT(browser.view()->title(), QStringLiteral("stored"), 60000);
    }
    const std::string folder = QFile::encodeName(storage.path()).toStdString();
    QVERIFY(lv::platform::HoldsFileOpenInside(folder, {"GPUCache"}));
    profile.reset();
    QVERIFY(!lv::platform::HoldsFileOpenInside(folder, {"GPUCache"}));
  }
};

int main(int argc, char** argv) {
  const QByteArray way = qgetenv("LV_STORAGE_CHILD");
  if (!way.isEmpty()) return ChildMain(argc, argv, way);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  ExitKeepsStorageTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "exit_keeps_storage_test.moc"
