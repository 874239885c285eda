// The launcher's control server: no limit on clients; "jumpto" steers the launcher's browser.
// It runs for at most a minute after the launcher was made (its timer), until the hand-off or
// until the close button.
#pragma once

#include <QObject>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "control/control_server.h"

class QTimer;

namespace lv::launcher {

class LauncherServer : public QObject {
  Q_OBJECT

 public:
  static constexpr int kLifetimeMs = 60000;

  // Listens at `port`, or the first free one above it, once started; a "jumpto" address goes
  // to jump_to on the user-interface thread while the server is still active. The timer runs
  // from here.
  LauncherServer(std::uint16_t port, std::function<void(const QString& address)> jump_to,
                 QObject* owner);
  ~LauncherServer() override;

  // False when every port failed (one debug line): the launcher goes on without it.
  bool StartServer();
  // Swallows errors: the launcher goes on whatever stopping its server ran into.
  void StopServer();
  // The close button: the timer and the server stop.
  void StopForGood();
  bool Active() const { return server_->Active(); }
  // The port the last successful start used; the next start tries it first.
  std::uint16_t Port() const { return port_; }
  std::uint16_t ListeningPort() const { return server_->ListeningPort(); }
  // Connected clients; none while stopped.
  std::size_t ClientCount() { return server_->Active() ? server_->ClientCount() : 0; }

 private:
  std::uint16_t port_;
  // kLifetimeMs, running from creation; stops the server once.
  QTimer* lifetime_;
  // Last, so that it stops (and its threads end) before anything else of it goes.
  std::unique_ptr<lv::control::ControlServer> server_;
};

}  // namespace lv::launcher
