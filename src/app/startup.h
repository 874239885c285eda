// Start-up: the application object, the three windows in their order, the message loop, and
// the report of any exception that escapes them. Every way out returns exit code 0.
#pragma once

#include <QApplication>
#include <QString>
#include <functional>

namespace lv::app {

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

// Creates the launcher, the game window and the close-countdown window, in that order, and
// stores them in Form1, Form2 and Form3. The last two stay hidden.
void CreateWindows();
// Destroys the windows, last created first (before the application object goes).
void DestroyWindows();

// The whole program. started, if given, runs once the windows exist, before the loop.
int Run(int& argc, char** argv, const std::function<void()>& started = {});

}  // namespace lv::app
