// xsession: wayland
// The program on a Wayland desktop: weston with XWayland and no tray host. Start-up picks X11
// through XWayland; the compositor then shows the launcher cut out along its skin at the
// centre of the screen and moves it by a drag on the skin, the hand-off gives the game window
// its size and place, hiding it without a tray minimizes it instead of taking it away, and the
// program ends by its buttons. The program runs as a child process (this executable again), so
// that its own start-up chooses the platform; the test moves the compositor's pointer and
// reads the compositor's screen.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegion>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <cstdio>
#include <memory>

#include "adapters/tray_icon.h"
#include "adapters/web_browser.h"
#include "app/startup.h"
#include "game/game_window.h"
#include "launcher/launcher_window.h"
#include "support/page_server.h"
#include "support/window_manager_drag.h"
#include "support/window_parts.h"
#include "widgets/skinned_button.h"

using lv::game::GameWindow;
using lv::launcher::LauncherWindow;

namespace child {

void Say(const QString& line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

QString Centre(QWidget* widget) {
  const QPoint p = widget->mapToGlobal(widget->rect().center());
  return QStringLiteral("%1 %2").arg(p.x()).arg(p.y());
}

QString Rect(const QRect& r) {
  return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

bool Exposed(QWidget* window) {
  return window->isVisible() && window->windowHandle() != nullptr &&
         window->windowHandle()->isExposed();
}

// Reports, one line each, the moments the test waits for: the launcher shown with its start
// page, the game window shown, the game window after the hide button, the launcher back.
int Main(int argc, char** argv) {
  lv::app::RunOptions options;
  options.launcher.startPageHost = qEnvironmentVariable("LV_TEST_HOST");
  const QString mask_file = qEnvironmentVariable("LV_MASK_FILE");
  options.started = [mask_file](const lv::app::Windows& windows) {
    Say(QStringLiteral("platform ") + QGuiApplication::platformName());
    LauncherWindow* launcher = windows.launcher;
    GameWindow* game = windows.game;
    auto navigations = std::make_shared<int>(0);
    QObject::connect(lvtest::Part<lv::WebBrowser>(launcher, "browser"),
                     &lv::WebBrowser::addressReached, launcher,
                     [navigations](const QString&) { ++*navigations; });
    auto step = std::make_shared<int>(0);
    auto* poll = new QTimer(launcher);
    QObject::connect(poll, &QTimer::timeout, launcher, [=] {
      if (*step == 0 && Exposed(launcher) && *navigations >= 2) {
        // The cut as the program made it, for the test to hold against the screen.
        QImage mask(launcher->size(), QImage::Format_RGB32);
        mask.fill(Qt::black);
        QPainter painter(&mask);
        painter.setClipRegion(launcher->mask());
        painter.fillRect(mask.rect(), Qt::white);
        painter.end();
        mask.save(mask_file);
        Say(QStringLiteral("launcher %1 transparent %2 close %3 grip %4 window %5")
                .arg(Rect(launcher->geometry()))
                .arg(launcher->testAttribute(Qt::WA_TranslucentBackground) ? 1 : 0)
                .arg(Centre(lvtest::Part<lv::widgets::SkinnedButton>(launcher, "closeButton")))
                .arg(QStringLiteral("%1 %2")
                         .arg(launcher->x() + 200)
                         .arg(launcher->y() + 400))  // the skin, outside every child
                .arg(launcher->winId()));
        *step = 1;
      } else if (*step == 1 && Exposed(game)) {
        Say(QStringLiteral("game %1 hide %2 back %3")
                .arg(game->winId())
                .arg(Centre(lvtest::Part<lv::widgets::SkinnedButton>(game, "hideButton")))
                .arg(Centre(lvtest::Part<lv::widgets::SkinnedButton>(game, "changeServerButton"))));
        *step = 2;
      } else if (*step == 2 &&
                 (game->windowState().testFlag(Qt::WindowMinimized) || !game->isVisible())) {
        Say(QStringLiteral("hidden minimized %1 visible %2 balloons %3")
                .arg(game->windowState().testFlag(Qt::WindowMinimized) ? 1 : 0)
                .arg(game->isVisible() ? 1 : 0)
                .arg(lvtest::Part<lv::TrayIcon>(game, "trayIcon")->MessageRequests()));
        *step = 3;
      } else if (*step == 3 && Exposed(launcher)) {
        Say(QStringLiteral("launcher back"));
        *step = 4;
      }
    });
    poll->start(50);
  };
  const int code = lv::app::Run(argc, argv, options);
  Say(QStringLiteral("returned"));
  return code;
}

}  // namespace child

namespace {

constexpr int kWait = 30000;

QColor ColourAt(const QImage& image, QPoint p) { return QColor(image.pixel(p)); }

// A screen pixel that shows the desktop, perhaps darkened by a shadow the compositor draws
// under the window: the desktop's colour times a factor from 0.3 to 1, channel by channel.
bool ShowsDesktop(QColor seen, QColor desktop) {
  const double k = seen.blueF() / desktop.blueF();
  if (k < 0.3 || k > 1.02) return false;
  const auto near = [k](double channel, double of) { return std::abs(channel - k * of) < 0.03; };
  return near(seen.redF(), desktop.redF()) && near(seen.greenF(), desktop.greenF());
}

}  // namespace

class WaylandSessionTest : public QObject {
  Q_OBJECT

 private:
  lvtest::PageServer server_;
  QTemporaryDir dir_;
  QProcess program_;
  QStringList lines_;
  QRect launcher_;
  QPoint close_, grip_;
  WId launcherWindow_ = 0;
  WId game_ = 0;
  QPoint hide_, back_;

  // Empty when the screen shows the launcher at origin as its mask says: the desktop (perhaps
  // shaded) where the skin is cut out, the skin elsewhere, and the key colour nowhere.
  // Points within two pixels of the cut's edge are left out (the artwork's blended rim).
  static QString CheckCutOut(const QImage& screen, const QImage& mask, QPoint origin,
                             QColor desktop) {
    const auto kept = [&](int x, int y) { return QColor(mask.pixel(x, y)).red() > 127; };
    int cut = 0, cut_wrong = 0, shown = 0, shown_as_desktop = 0, key = 0;
    QString first;
    for (int y = 0; y < mask.height(); ++y) {
      for (int x = 0; x < mask.width(); ++x) {
        const QColor seen = ColourAt(screen, origin + QPoint(x, y));
        if (seen == QColor(255, 0, 255)) ++key;
        if (x % 4 != 0 || y % 4 != 0 || x < 2 || y < 2 || x >= mask.width() - 2 ||
            y >= mask.height() - 2)
          continue;
        const bool here = kept(x, y);
        if (kept(x - 2, y) != here || kept(x + 2, y) != here || kept(x, y - 2) != here ||
            kept(x, y + 2) != here)
          continue;
        if (here) {
          ++shown;
          if (ShowsDesktop(seen, desktop)) ++shown_as_desktop;
        } else {
          ++cut;
          if (!ShowsDesktop(seen, desktop)) {
            if (cut_wrong++ == 0) {
              first = QStringLiteral("%1,%2 shows %3").arg(x).arg(y).arg(seen.name());
            }
          }
        }
      }
    }
    // Kept points may show the desktop where the skin is nearly transparent (its glow), not
    // wholesale.
    if (key > 0 || cut_wrong > 0 || cut == 0 || shown_as_desktop * 10 > shown) {
      return QStringLiteral(
                 "%1 key-colour pixels; %2 of %3 cut points do not show the desktop %4 (first: "
                 "%5); %6 of %7 kept points show the desktop")
          .arg(key)
          .arg(cut_wrong)
          .arg(cut)
          .arg(desktop.name())
          .arg(first)
          .arg(shown_as_desktop)
          .arg(shown);
    }
    return {};
  }

  // The program's next line that starts with prefix, waited for at most kWait ms; on timeout
  // the warning names what it waited for and the lines the test had not read yet.
  QStringList WaitForLine(const QString& prefix) {
    QStringList found;
    (void)QTest::qWaitFor(
        [&] {
          lines_ += QString::fromUtf8(program_.readAllStandardOutput())
                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
          for (int i = 0; i < lines_.size(); ++i) {
            if (lines_[i].startsWith(prefix)) {
              found = lines_[i].split(QLatin1Char(' '));
              lines_ = lines_.mid(i + 1);
              return true;
            }
          }
          return program_.state() == QProcess::NotRunning;
        },
        kWait);
    if (found.isEmpty()) {
      qWarning("waited %d ms for the program's line \"%s...\"; it wrote (unread): %s", kWait,
               qPrintable(prefix), qPrintable(lines_.join(QStringLiteral(" | "))));
    }
    return found;
  }

  // What the compositor shows, without the alpha its picture carries (the screen ignores it).
  QImage Screenshot(const QString& keep_as) {
    QDir shots(dir_.filePath(QStringLiteral("shots")));
    shots.removeRecursively();
    QDir().mkpath(shots.path());
    QProcess shooter;
    shooter.setWorkingDirectory(shots.path());
    shooter.start(QStringLiteral("weston-screenshooter"), {});
    if (!QTest::qWaitFor([&] { return shooter.state() == QProcess::NotRunning; }, 10000)) return {};
    const QStringList files = shots.entryList({QStringLiteral("*.png")});
    if (files.isEmpty()) return {};
    const QImage image =
        QImage(shots.filePath(files.first())).convertToFormat(QImage::Format_RGB32);
    const QString keep = qEnvironmentVariable("LV_WAYLAND_SHOTS");
    if (!keep.isEmpty()) {
      QDir().mkpath(keep);
      image.save(QDir(keep).filePath(keep_as));
    }
    return image;
  }

  // Pointer input through the compositor's seat: the pointer of the display it draws into.
  // The compositor follows the pointer's motion, not its place: the pointer goes to the
  // corner first, where both stop, so that places agree from there on.
  static bool Input(const QStringList& args) {
    QProcess xdotool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("LV_INPUT_DISPLAY"));
    xdotool.setProcessEnvironment(env);
    xdotool.start(QStringLiteral("xdotool"),
                  QStringList{"mousemove", "0", "0", "sleep", "0.1"} + args);
    const bool finished =
        QTest::qWaitFor([&] { return xdotool.state() == QProcess::NotRunning; }, 10000);
    return finished && xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
  }

  static QStringList ClickAt(QPoint p) {
    return {"mousemove", QString::number(p.x()), QString::number(p.y()), "sleep", "0.1", "click",
            "1"};
  }

  static QPoint Point(const QStringList& fields, int at) {
    return {fields.value(at).toInt(), fields.value(at + 1).toInt()};
  }

 private slots:
  void initTestCase() {
    QVERIFY2(qEnvironmentVariable("XDG_SESSION_TYPE") == QStringLiteral("wayland") &&
                 qEnvironmentVariableIsSet("WAYLAND_DISPLAY") &&
                 qEnvironmentVariableIsSet("DISPLAY"),
             "run under xsession.sh wayland");
    QVERIFY(dir_.isValid());
    QVERIFY(server_.Start());
    // A start page that is one server link: a click anywhere on it hands the player over.
    server_.AddPage(QStringLiteral("/hot_update/url_redirect/jump32.html"),
                    "<html><head><title>start</title></head><body style=\"margin:0\">"
                    "<a href=\"client://loadgame|" +
                        server_.Url(QStringLiteral("/game")).toUtf8() +
                        "\" style=\"display:block;width:100%;height:400px\">play</a>"
                        "</body></html>");
    server_.AddPage(QStringLiteral("/game"),
                    "<html><head><title>game</title></head><body>game page</body></html>");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LV_WAYLAND_CHILD"), QStringLiteral("1"));
    env.insert(QStringLiteral("LV_TEST_HOST"), server_.Host());
    env.insert(QStringLiteral("LV_MASK_FILE"), dir_.filePath(QStringLiteral("mask.png")));
    program_.setProcessEnvironment(env);
    program_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program_.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(program_.waitForStarted());
  }

  // Start-up chose X11 on this Wayland session, and the compositor shows the launcher at the
  // centre of the screen with the desktop, not the key colour, wherever the skin is cut out.
  void theLauncherIsCutOutAndCentred() {
    QCOMPARE(WaitForLine(QStringLiteral("platform")).value(1), QStringLiteral("xcb"));
    const QStringList shown = WaitForLine(QStringLiteral("launcher "));
    QVERIFY(!shown.isEmpty());
    launcher_ = QRect(Point(shown, 1), QSize(shown.value(3).toInt(), shown.value(4).toInt()));
    QCOMPARE(shown.value(6), QStringLiteral("1"));  // drawn on a transparent surface
    close_ = Point(shown, 8);
    grip_ = Point(shown, 11);
    launcherWindow_ = shown.value(14).toULongLong();
    const QRect centred(QPoint((1920 - 1127) / 2, (1080 - 621) / 2), QSize(1127, 621));
    QCOMPARE(launcher_, centred);

    const QImage mask(dir_.filePath(QStringLiteral("mask.png")));
    QCOMPARE(mask.size(), centred.size());
    const QColor desktop(qEnvironmentVariable("LV_DESKTOP_COLOUR"));
    QVERIFY(desktop.isValid());
    // The compositor shows the window's first frames a moment after the program has drawn them:
    // a bounded poll for the picture, which names what it last saw.
    QString seen;
    const bool settled = QTest::qWaitFor(
        [&] {
          const QImage screen = Screenshot(QStringLiteral("launcher.png"));
          if (screen.isNull()) {
            seen = QStringLiteral("no screenshot from weston-screenshooter");
            return false;
          }
          seen = CheckCutOut(screen, mask, centred.topLeft(), desktop);
          return seen.isEmpty();
        },
        kWait);
    QVERIFY2(settled,
             qPrintable(QStringLiteral("the launcher as the compositor shows it: ") + seen));
  }

  // A press and drag on the artwork: the program hands the move to the compositor's window
  // manager, which moves the window with the pointer.
  void aDragOnTheArtworkMovesTheWindow() {
    const auto at = [](QPoint p) {
      return QStringList{QString::number(p.x()), QString::number(p.y())};
    };
    QVERIFY(Input(QStringList{"mousemove"} + at(grip_) +
                  QStringList{"sleep", "0.1", "mousedown", "1", "mousemove"} +
                  at(grip_ + QPoint(1, 0)) + QStringList{"sleep", "0.2", "mousemove"} +
                  at(grip_ + QPoint(40, 25)) + QStringList{"sleep", "0.2", "mousemove"} +
                  at(grip_ + QPoint(80, 50)) + QStringList{"sleep", "0.2", "mouseup", "1"}));
    QTRY_COMPARE_WITH_TIMEOUT(lv::test::XGeometry(launcherWindow_), launcher_.translated(80, 50),
                              kWait);
    launcher_.translate(80, 50);
    close_ += QPoint(80, 50);
  }

  // The player clicks the start page's server link: the page hands over to the game window,
  // which comes at 90 % of the screen (the compositor publishes no work area of its own to
  // X11 clients), centred.
  void theHandOffGivesTheGameWindowItsPlace() {
    QVERIFY(Input(ClickAt(launcher_.topLeft() + QPoint(700, 300))));  // on the page
    const QStringList game = WaitForLine(QStringLiteral("game "));
    QVERIFY(!game.isEmpty());
    game_ = game.value(1).toULongLong();
    hide_ = Point(game, 3);
    back_ = Point(game, 6);
    // 1920 x 1080 times the single-precision 0.9, truncated, centred.
    QTRY_COMPARE_WITH_TIMEOUT(lv::test::XGeometry(game_), QRect(96, 54, 1727, 971), kWait);
    const QImage screen = Screenshot(QStringLiteral("game.png"));
    QVERIFY(!screen.isNull());
  }

  // No tray host here: the hide button minimizes the window instead of hiding it, and no tray
  // balloon is asked for. The window stays one the desktop manages (this compositor's X window
  // manager does not iconify windows, so it stays in sight); never withdrawn, which on a
  // desktop without a tray would leave nothing to bring it back with.
  void hidingWithoutATrayKeepsTheWindowWithinReach() {
    QVERIFY(Input(ClickAt(hide_)));
    const QStringList hidden = WaitForLine(QStringLiteral("hidden "));
    QVERIFY(!hidden.isEmpty());
    QCOMPARE(hidden.value(2), QStringLiteral("1"));  // minimized
    QCOMPARE(hidden.value(4), QStringLiteral("1"));  // not hidden
    QCOMPARE(hidden.value(6), QStringLiteral("0"));  // no balloon for a tray that is not there
    const QString state =
        lv::test::RunHelper(QStringLiteral("xprop"), {"-id", QString::number(game_), "WM_STATE"});
    QVERIFY2(state.contains(QStringLiteral("window state: Normal")) ||
                 state.contains(QStringLiteral("window state: Iconic")),
             qPrintable(state));
  }

  // The change-server button brings the launcher back; its close button ends the program with
  // exit code 0.
  void changeServerThenCloseEndTheProgram() {
    QVERIFY(Input(ClickAt(back_)));
    QVERIFY(!WaitForLine(QStringLiteral("launcher back")).isEmpty());
    // The compositor places the window it maps again where it likes.
    const QRect back = lv::test::XGeometry(launcherWindow_);
    QCOMPARE(back.size(), launcher_.size());
    QVERIFY(Input(ClickAt(back.topLeft() + (close_ - launcher_.topLeft()))));
    QVERIFY(!WaitForLine(QStringLiteral("returned")).isEmpty());
    // It may have ended while the line was awaited; waitForFinished is false for a process that
    // has already finished.
    QVERIFY(program_.state() == QProcess::NotRunning || program_.waitForFinished(kWait));
    QCOMPARE(program_.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program_.exitCode(), 0);
  }

  void cleanupTestCase() {
    if (program_.state() != QProcess::NotRunning) {
      program_.kill();
      program_.waitForFinished();
    }
  }
};

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsSet("LV_WAYLAND_CHILD")) return child::Main(argc, argv);
  QCoreApplication app(argc, argv);  // the test itself shows no window
  WaylandSessionTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "wayland_session_test.moc"
