#include "app/startup.h"

#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "adapters/browser_profile.h"
#include "adapters/exit_requests.h"
#include "app/support_setup.h"
#include "app/teardown.h"
#include "core/display_platform.h"
#include "countdown/close_countdown_window.h"
#include "game/game_window.h"
#include "lanternvale/build_config.h"
#include "platform/memory_allocator.h"
#include "skins/skins.h"

#ifdef _WIN32
#include <chrono>

#include "core/teardown_watchdog.h"
#include "platform/win/session_end_win.h"
#endif

namespace lv::app {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
  bool result = false;
  RunGuarded([&] { result = QApplication::notify(receiver, event); });
  return result;
}

void ShowExceptionBox(const QString& message) {
  if (qApp == nullptr) {
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    return;
  }
  QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), message,
                  QMessageBox::Ok);
  box.exec();
}

void RunGuarded(const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& error) {
    ShowExceptionBox(QString::fromLocal8Bit(error.what()));
  } catch (...) {
    ShowExceptionBox(QString());
  }
}

void ConnectWindows(LauncherWindow& launcher, GameWindow& game, CloseCountdownWindow* countdown) {
  QObject::connect(&launcher, &LauncherWindow::gameAddressHandedOver, &game,
                   [&game](const QString& address, bool by_publisher_page) {
                     // Before the windows' changes free frame buffers, whose size the
                     // allocator's threshold would otherwise take on for the rest of the game.
                     lv::platform::KeepLargeBlocksMapped();
                     // Its page under way and its size set before it shows: the page's view
                     // is there when the native window is made, which then gets the surface
                     // that the view needs at once and is made only once. It shows once its
                     // page has loaded, since its first showing holds up the page's load.
                     game.StartGame(address, by_publisher_page);
                     game.ShowWhenPageLoaded();
                   });
  launcher.SetSuccessor(&game);
  QObject::connect(&game, &GameWindow::backToLauncher, &launcher, [&launcher] {
    launcher.show();
    launcher.LoadStartPage();
  });
  std::vector<QPointer<QWidget>> others{&launcher};
  if (countdown != nullptr) {
    QObject::connect(&game, &GameWindow::exitCountdownDue, countdown, &QWidget::show);
    others.emplace_back(countdown);
  }
  game.SetOtherWindows(std::move(others));
}

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

ApplicationArguments::ApplicationArguments(int argc, char** argv) {
  lv::DisplayEnvironment env{Environment("QT_QPA_PLATFORM"), Environment("WAYLAND_DISPLAY"),
                             Environment("XDG_SESSION_TYPE"), Environment("DISPLAY")};
  for (int i = 0; i < argc; ++i) {
    values_.push_back(argv[i]);
    if (i > 0 && std::strcmp(argv[i], "-platform") == 0) env.platform_argument = true;
  }
  platform_ = std::string(lv::ChooseDisplayPlatform(env));
  if (!platform_.empty()) {
    values_.push_back(platformOption_.data());
    values_.push_back(platform_.data());
  }
  count_ = static_cast<int>(values_.size());
  values_.push_back(nullptr);
}

namespace {

// Everything the program runs on, declared in the order it is made: ending its lifetime tears
// it down in the reverse one, the windows first (and with them every page), then the browser
// profile (which waits for its stores), then the application object (the engine's shutdown).
struct Program {
  std::unique_ptr<QApplication> app;
  std::unique_ptr<lv::BrowserProfile> profile;
  std::unique_ptr<LauncherWindow> launcher;
  std::unique_ptr<GameWindow> game;
  std::unique_ptr<CloseCountdownWindow> countdown;
};

}  // namespace

int Run(int& argc, char** argv, const RunOptions& options) {
  StartSupportLog();
  // Before the application object, which keeps them: they choose its window system.
  ProgramOptions program_options(argc, argv);
  ApplicationArguments arguments(program_options.Count(), program_options.Values());
  auto program = std::make_unique<Program>();
  const auto tear_down = [&program] { program.reset(); };
  bool ending = false;
#ifdef _WIN32
  std::unique_ptr<lv::platform::SessionEndWatch> session_end;
#endif
  RunGuarded([&] {
    Program& p = *program;
    p.app = std::make_unique<Application>(arguments.Count(), arguments.Values());
    // SIGTERM, SIGINT and SIGHUP end the program as its own ways out do.
    auto* requests = new lv::ExitRequests(p.app.get());
    QObject::connect(requests, &lv::ExitRequests::requested, [&ending] {
      ending = true;
      QCoreApplication::exit(0);
    });
    // After the application object: which painting of the pictures to unpack follows its screens.
    lv::skins::Preload();
    QApplication::setApplicationName(QStringLiteral("Lanternvale"));
    // Ties the windows to the installed desktop entry (Wayland's app id, startup notification).
    QApplication::setDesktopFileName(QString::fromUtf8(
        lv::config::kAppId.data(), static_cast<qsizetype>(lv::config::kAppId.size())));
    QApplication::setWindowIcon(lv::skins::Load(QStringLiteral("app/icon")));
    PrepareWebEngine(program_options);
    // The launcher is the main window: the program ends when it closes, not when the last
    // visible window does (the launcher is hidden while the game runs).
    QApplication::setQuitOnLastWindowClosed(false);
    p.profile = std::make_unique<lv::BrowserProfile>();
    p.launcher = std::make_unique<LauncherWindow>(p.profile->Profile(), options.launcher);
    p.game = std::make_unique<GameWindow>(p.profile->Profile(), options.gameServerPort);
    p.countdown = std::make_unique<CloseCountdownWindow>();
    ConnectWindows(*p.launcher, *p.game, p.countdown.get());
    QObject::connect(p.launcher.get(), &LauncherWindow::closed, p.app.get(),
                     &QCoreApplication::quit);
    if (options.started) options.started({p.launcher.get(), p.game.get(), p.countdown.get()});
#ifdef _WIN32
    // Windows may end the process as soon as it has said that the session ends or the console
    // closes, so the teardown runs right there and the process ends after it.
    session_end = std::make_unique<lv::platform::SessionEndWatch>(
        [&] {
          TearDown(tear_down);
          std::exit(0);
        },
        lv::shutdown::kTeardownBound + std::chrono::seconds(1));
#endif
    // A request that came while no loop ran yet (during a box shown at start-up) still counts.
    if (ending) return;
    p.launcher->show();
    QApplication::exec();
  });
#ifdef _WIN32
  session_end.reset();
#endif
  TearDown(tear_down);
  return 0;
}

}  // namespace lv::app
