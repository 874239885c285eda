// Start-up: the application object, the three windows in their order and the connections
// between them, the message loop, and the report of any exception that escapes them. Every way
// out returns exit code 0. This is the only place that knows more than one window.
#pragma once

#include <QApplication>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/protocol/port_probe.h"
#include "launcher/launcher_window.h"

namespace lv::countdown {
class CloseCountdownWindow;
}
namespace lv::game {
class GameWindow;
}

namespace lv::app {

using countdown::CloseCountdownWindow;
using game::GameWindow;
using launcher::LauncherSettings;
using launcher::LauncherWindow;

// Reports an exception that escapes an event handler in the exception box; the loop goes on.
class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// The exception box: the message text, as the platform shows an exception.
void ShowExceptionBox(const QString& message);

// Runs body; an exception that escapes it is shown in the exception box (one that carries no
// message of its own with an empty text).
void RunGuarded(const std::function<void()>& body);

// The launcher hands the game address to the game window, which hides it meanwhile; the game
// window's change-server button brings the launcher back with its start page; its exit timer
// shows the close-countdown window (if there is one).
void ConnectWindows(LauncherWindow& launcher, GameWindow& game, CloseCountdownWindow* countdown);

// The program's arguments for the application object, with the window system it is to use
// added where the session calls for one that the toolkit would not pick (X11 on a Wayland
// session). Lives as long as the application object, which keeps a reference.
class ApplicationArguments {
 public:
  ApplicationArguments(int argc, char** argv);
  ApplicationArguments(const ApplicationArguments&) = delete;
  ApplicationArguments& operator=(const ApplicationArguments&) = delete;
  int& Count() { return count_; }
  char** Values() { return values_.data(); }
  // The platform list added, or empty.
  const std::string& AddedPlatform() const { return platform_; }

 private:
  std::string platformOption_ = "-platform";
  std::string platform_;
  std::vector<char*> values_;
  int count_ = 0;
};

struct Windows {
  LauncherWindow* launcher = nullptr;
  GameWindow* game = nullptr;
  CloseCountdownWindow* countdown = nullptr;
};

struct RunOptions {
  LauncherSettings launcher;
  // The first port the game window's control server tries.
  std::uint16_t gameServerPort = lv::protocol::kGamePortStart;
  // Runs once the windows exist and are connected, before the loop.
  std::function<void(const Windows&)> started;
};

// The whole program: the launcher first (the main window: the program ends when it closes),
// then the game window and the close-countdown window, both hidden. Every way out (the loop's
// end, an exception that escapes start-up) ends in the ordered teardown that writes the
// browser's stores; the windows end the program by ending the loop.
int Run(int& argc, char** argv, const RunOptions& options = {});

}  // namespace lv::app
