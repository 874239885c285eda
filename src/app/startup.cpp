#include "app/startup.h"

#include <QMessageBox>
#include <cstdio>
#include <exception>
#include <memory>

#include "app/globals.h"
#include "countdown/close_countdown_window.h"
#include "game/game_window.h"
#include "launcher/launcher_window.h"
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

void CreateWindows() {
  Form1 = new LauncherWindow();
  Form2 = new GameWindow();
  Form3 = new CloseCountdownWindow();
}

void DestroyWindows() {
  delete Form3;
  Form3 = nullptr;
  delete Form2;
  Form2 = nullptr;
  delete Form1;
  Form1 = nullptr;
}

int Run(int& argc, char** argv, const std::function<void()>& started) {
  std::unique_ptr<Application> app;
  RunGuarded([&] {
    app = std::make_unique<Application>(argc, argv);
    // After the application object: image decoding looks up format plugins through it.
    lv::skins::Preload();
    QApplication::setApplicationName(QStringLiteral("Lanternvale"));
    QApplication::setWindowIcon(lv::skins::Load(QStringLiteral("app/icon")));
    // The launcher is the main window: the program ends when it closes, not when the last
    // visible window does (the launcher is hidden while the game runs).
    QApplication::setQuitOnLastWindowClosed(false);
    CreateWindows();
    if (started) started();
    Form1->show();
    QApplication::exec();
  });
  DestroyWindows();
  return 0;
}

}  // namespace lv::app
