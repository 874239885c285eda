#include "app/startup.h"

#include <QMessageBox>
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

#include "countdown/close_countdown_window.h"
#include "game/game_window.h"
#include "skins/skins.h"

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
  QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), message, QMessageBox::Ok);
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
  QObject::connect(&launcher, &LauncherWindow::gameAddressHandedOver, &game, [&game](const QString& address) {
    game.show();
    game.StartGame(address);
  });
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

int Run(int& argc, char** argv, const RunOptions& options) {
  std::unique_ptr<Application> app;
  // Destroyed last created first, before the application object goes.
  std::unique_ptr<LauncherWindow> launcher;
  std::unique_ptr<GameWindow> game;
  std::unique_ptr<CloseCountdownWindow> countdown;
  RunGuarded([&] {
    app = std::make_unique<Application>(argc, argv);
    // After the application object: image decoding looks up format plugins through it.
    lv::skins::Preload();
    QApplication::setApplicationName(QStringLiteral("Lanternvale"));
    QApplication::setWindowIcon(lv::skins::Load(QStringLiteral("app/icon")));
    // The launcher is the main window: the program ends when it closes, not when the last
    // visible window does (the launcher is hidden while the game runs).
    QApplication::setQuitOnLastWindowClosed(false);
    launcher = std::make_unique<LauncherWindow>(options.launcher);
    game = std::make_unique<GameWindow>();
    countdown = std::make_unique<CloseCountdownWindow>();
    ConnectWindows(*launcher, *game, countdown.get());
    QObject::connect(launcher.get(), &LauncherWindow::closed, app.get(), &QCoreApplication::quit);
    if (options.started) options.started({launcher.get(), game.get(), countdown.get()});
    launcher->show();
    QApplication::exec();
  });
  countdown.reset();
  game.reset();
  launcher.reset();
  return 0;
}

}  // namespace lv::app
