// The system's requests to end the program (SIGTERM, SIGINT, SIGHUP), delivered as one signal
// on the user-interface thread, from its event loop. Windows has none of these signals: its
// session end and console close are watched by platform/win/session_end_win.h, from start-up.
#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace lv {

namespace platform {
class ExitSignalPipe;
}

class ExitRequests : public QObject {
  Q_OBJECT

 public:
  explicit ExitRequests(QObject* parent = nullptr);
  ~ExitRequests() override;

 signals:
  // Once per arrival of one or more of the signals.
  void requested();

 private:
#ifndef _WIN32
  std::unique_ptr<platform::ExitSignalPipe> pipe_;
  QSocketNotifier* notifier_ = nullptr;
#endif
};

}  // namespace lv
