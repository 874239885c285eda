/*
 * Checks how the program starts, ends and reports exceptions. Because a run ends with an exit
 * code, this executable starts itself again: main() sees LV_STARTUP_CHILD and goes to child::Main,
 * which runs the real start-up, acts on its windows from the started callback and prints what it
 * sees. The parent's RunChild serves the start page meanwhile, then hands the exit code and
 * printed lines to the test. The printed texts are thus a protocol between the two halves and must
 * change together. The countdown layout and the exception boxes are checked in the parent itself.
 */
#include "app/startup.h"

#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <stdexcept>

#include "adapters/web_browser.h"
#include "countdown/close_countdown_window.h"
#include "game/game_window.h"
#include "launcher/launcher_window.h"
#include "support/page_server.h"
#include "support/window_parts.h"
#include "widgets/skinned_button.h"

using lv::countdown::CloseCountdownWindow;
using lv::launcher::LauncherWindow;
using lv::widgets::SkinnedButton;

// The program's exits are checked in a child process: this executable, started again with
// LV_STARTUP_CHILD naming what the child does.
namespace child {

void Say(const QString& line) {
  // Output to a pipe is buffered in blocks, so each line is flushed at once and reaches the parent
  // however the child ends.
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

// Checks `ready` every 50 ms and clicks once when it first returns true. `ready` may also print
// its findings, as the close mode does, since it is not called again after that.
void ClickWhenReady(QWidget* window, SkinnedButton* button, const std::function<bool()>& ready) {
  auto* poll = new QTimer(qApp);
  // Capturing by value copies the std::function; the caller's temporary is gone by the time the
  // timer fires.
  QObject::connect(poll, &QTimer::timeout, poll, [=] {
    if (!ready()) return;
    // Stopped before the click, which may end the program or run events that would fire the timer
    // again.
    poll->stop();
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    (void)window;
  });
  poll->start(50);
}

// The windows start-up made, once it made them.
lv::app::Windows windows;

// Makes no application object of its own and leaves that to Run. The callback's references to
// locals here stay valid because Run returns only after the event loop has ended.
int Main(int argc, char** argv, const QByteArray& mode) {
  lv::app::RunOptions options;
  // Points the launcher's start page at the parent's page server.
  options.launcher.startPageHost = qEnvironmentVariable("LV_TEST_HOST");
  auto urls = std::make_shared<QStringList>();
  options.started = [&](const lv::app::Windows& made) {
    windows = made;
    // The parent expects about:blank as the first navigation, so this has to be connected before
    // the launcher opens its first page.
    QObject::connect(lvtest::Part<lv::WebBrowser>(windows.launcher, "browser"),
                     &lv::WebBrowser::addressReached, windows.launcher, [urls](const QString& url) {
                       urls->append(url);
                       Say(QStringLiteral("navigated ") + url);
                     });
    if (mode == "close") {
      ClickWhenReady(windows.launcher,
                     lvtest::Part<lv::widgets::SkinnedButton>(windows.launcher, "closeButton"),
                     [urls] {
                       // Two addresses are about:blank and the start page; closing earlier could
                       // end the program before the second is reported.
                       if (!windows.launcher->isVisible() || urls->size() < 2) return false;
                       QStringList visible;
                       for (QWidget* w : QApplication::topLevelWidgets()) {
                         if (w->isVisible())
                           visible << QString::fromLatin1(w->metaObject()->className());
                       }
                       Say(QStringLiteral("visible ") + visible.join(QLatin1Char(',')));
                       // The bools print as 1 or 0, so the parent looks for "game window 1
                       // countdown window 1": both windows exist although only the launcher is
                       // visible.
                       Say(QStringLiteral("game window %1 countdown window %2")
                               .arg(windows.game != nullptr)
                               .arg(windows.countdown != nullptr));
                       return true;
                     });
    } else if (mode == "countdown-button") {
      ClickWhenReady(windows.countdown,
                     lvtest::Part<lv::widgets::SkinnedButton>(windows.countdown, "closeButton"),
                     [] { return windows.launcher->isVisible(); });
    } else if (mode == "countdown-timer") {
      // Put off until the event loop runs, because the last tick has to end a running loop.
      QTimer::singleShot(0, [] {
        Say(QStringLiteral("timer %1 %2 label %3")
                .arg(lvtest::Part<QTimer>(windows.countdown, "countdownTimer")->isActive())
                .arg(lvtest::Part<QTimer>(windows.countdown, "countdownTimer")->interval())
                .arg(lvtest::Part<QLabel>(windows.countdown, "secondsLabel")->text()));
        // Ticks are called by hand, so the test does not wait a second for each. The first one
        // replaces the label's initial 5 with 7, and the seventh shows 1.
        for (int i = 0; i < 7; ++i) {
          windows.countdown->onCountdownTick();
          Say(QStringLiteral("tick ") +
              lvtest::Part<QLabel>(windows.countdown, "secondsLabel")->text());
        }
        // The eighth ends the program (a child that went on would never finish).
        windows.countdown->onCountdownTick();
      });
    }
  };
  const int code = lv::app::Run(argc, argv, options);
  // Printed only if Run came back to its caller, which tells an orderly return from an exit
  // somewhere inside it.
  Say(QStringLiteral("returned"));
  return code;
}

}  // namespace child

class StartupTest : public QObject {
  Q_OBJECT

 private:
  lvtest::PageServer server_;

  // The defaults describe a failure, so a child that had to be killed fails both the status and
  // the code check.
  struct Outcome {
    int code = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QStringList lines;
  };

  Outcome RunChild(const QByteArray& mode) {
    QProcess process;
    // Starts from the parent's environment so that the child keeps the display and library
    // settings it needs.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LV_STARTUP_CHILD"), QString::fromLatin1(mode));
    env.insert(QStringLiteral("LV_TEST_HOST"), server_.Host());
    process.setProcessEnvironment(env);
    // Errors go to the test's own output, while standard output stays captured for the lines to be
    // parsed.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), {});
    Outcome outcome;
    // Serve the child's page requests while waiting for it.
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 120000)) {
      // After two minutes the child is killed and waited for, so that no running process is left
      // when the QProcess is destroyed.
      process.kill();
      process.waitForFinished();
      return outcome;
    }
    outcome.code = process.exitCode();
    outcome.status = process.exitStatus();
    outcome.lines = QString::fromUtf8(process.readAllStandardOutput())
                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return outcome;
  }

 private slots:
  void initTestCase() {
    QVERIFY(server_.Start());
    server_.AddPage(QStringLiteral("/hot_update/url_redirect/jump32.html"),
                    "<html><head><title>start</title></head><body>start page</body></html>");
  }

  void onlyTheLauncherShowsItsPagesOpenInOrderAndCloseEndsWithZero() {
    const Outcome out = RunChild("close");
    QCOMPARE(out.status, QProcess::NormalExit);
    QCOMPARE(out.code, 0);
    const QStringList navigations =
        out.lines.filter(QRegularExpression(QStringLiteral("^navigated ")));
    // Checked before at(0) and at(1), which need both entries, and the message shows all the
    // child's output.
    QVERIFY2(navigations.size() >= 2, qPrintable(out.lines.join(QLatin1Char('\n'))));
    QCOMPARE(navigations.at(0), QStringLiteral("navigated about:blank"));
    // The host is escaped because its dots would otherwise match any character. The ver number may
    // differ between runs, so it is captured and only its upper limit is checked.
    const QRegularExpression start(
        QStringLiteral(
            "^navigated http://%1/hot_update/url_redirect/jump32\\.html\\?type=0&ver=(\\d+)$")
            .arg(QRegularExpression::escape(server_.Host())));
    const QRegularExpressionMatch match = start.match(navigations.at(1));
    QVERIFY2(match.hasMatch(), qPrintable(navigations.at(1)));
    QVERIFY(match.captured(1).toInt() <= 32767);
    QVERIFY(out.lines.contains(QStringLiteral("visible lv::launcher::LauncherWindow")));
    QVERIFY(out.lines.contains(QStringLiteral("game window 1 countdown window 1")));
    QVERIFY(out.lines.contains(QStringLiteral("returned")));
  }

  // The countdown window ends the loop; start-up then tears the program down and returns 0.
  void countdownCloseButtonEndsWithZero() {
    const Outcome out = RunChild("countdown-button");
    QCOMPARE(out.status, QProcess::NormalExit);
    QCOMPARE(out.code, 0);
    QVERIFY(out.lines.contains(QStringLiteral("returned")));
  }

  void countdownTimerShowsSevenToOneThenEndsWithZero() {
    const Outcome out = RunChild("countdown-timer");
    QCOMPARE(out.status, QProcess::NormalExit);
    QCOMPARE(out.code, 0);
    QVERIFY2(out.lines.contains(QStringLiteral("timer 0 1000 label 5")),
             qPrintable(out.lines.join(QLatin1Char('\n'))));
    // Comparing the whole list checks the order as well, and that the eighth tick printed nothing.
    QCOMPARE(
        out.lines.filter(QStringLiteral("tick ")),
        (QStringList{QStringLiteral("tick 7"), QStringLiteral("tick 6"), QStringLiteral("tick 5"),
                     QStringLiteral("tick 4"), QStringLiteral("tick 3"), QStringLiteral("tick 2"),
                     QStringLiteral("tick 1")}));
    QVERIFY(out.lines.contains(QStringLiteral("returned")));
  }

  void countdownWindowLayout() {
    CloseCountdownWindow countdown;
    QVERIFY(countdown.isHidden());
    QCOMPARE(countdown.size(), QSize(350, 133));
    QVERIFY(countdown.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(countdown.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(lvtest::Part<QLabel>(countdown, "plaqueImage")->geometry(), QRect(32, 32, 281, 73));
    QCOMPARE(lvtest::Part<QLabel>(countdown, "arrowDownRightImage")->geometry(),
             QRect(271, 78, 66, 41));
    QCOMPARE(lvtest::Part<QLabel>(countdown, "messageLabel")->text(),
             QStringLiteral("秒之后自动关闭。"));
    QCOMPARE(lvtest::Part<QLabel>(countdown, "secondsLabel")->geometry(), QRect(128, 77, 7, 16));
    QCOMPARE(lvtest::Part<QWidget>(countdown, "closePanel")->geometry(), QRect(20, 20, 34, 34));
    // One column wider than the 34 x 34 closePanel around it, the same case the skinned button
    // test covers with a squeezed picture.
    QCOMPARE(lvtest::Part<lv::widgets::SkinnedButton>(countdown, "closeButton")->geometry(),
             QRect(0, 0, 35, 34));
    QVERIFY(!lvtest::Part<QTimer>(countdown, "countdownTimer")->isActive());
  }

  void anExceptionIsShownInOneBoxWithItsMessage() {
    QStringList shown;
    // The message box blocks its caller in a loop of its own, so the answering timer must be
    // started before the call that opens the box.
    auto answer = [&] {
      auto* poll = new QTimer(this);
      connect(poll, &QTimer::timeout, this, [&shown, poll] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        shown << box->text();
        // The timer is still emitting its signal, so it is deleted later rather than here.
        poll->deleteLater();
        box->button(QMessageBox::Ok)->click();
      });
      poll->start(20);
    };
    answer();
    lv::app::RunGuarded([] { throw std::runtime_error("window creation failed"); });
    answer();
    // An int carries no message, so the box still appears but its text is empty.
    lv::app::RunGuarded([] { throw 42; });
    QCOMPARE(shown, (QStringList{QStringLiteral("window creation failed"), QString()}));

    // An event handler that throws while the loop runs: one box, and the loop goes on.
    auto* app = static_cast<lv::app::Application*>(qApp);
    QVERIFY(app != nullptr);
    QObject thrower;
    int after = 0;
    QTimer::singleShot(0, &thrower, [] { throw std::runtime_error("handler failed"); });
    QTimer::singleShot(5, &thrower, [&after] { ++after; });
    answer();
    // Both timers wait until this line runs the event loop; `after` reaches 1 only if the loop
    // survives the throwing handler.
    QTRY_COMPARE(after, 1);
    QCOMPARE(shown.last(), QStringLiteral("handler failed"));
  }
};

int main(int argc, char** argv) {
  const QByteArray mode = qgetenv("LV_STARTUP_CHILD");
  // Decided before an application object is made: a process can have only one, and in the child
  // Run needs to create it.
  if (!mode.isEmpty()) return child::Main(argc, argv, mode);
  // The program's own application class, not a plain QApplication: the test of a throwing event
  // handler casts qApp to it and relies on the exception being caught.
  lv::app::Application app(argc, argv);
  StartupTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "startup_test.moc"
