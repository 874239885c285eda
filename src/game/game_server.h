// The game window's control server: one client at a time; "showTip" raises the tray balloon,
// at most one a second.
#pragma once

#include <QObject>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "control/control_server.h"
#include "core/protocol/balloon_pacer.h"

class QTimer;

namespace lv::game {

class GameTray;

class GameServer : public QObject {
  Q_OBJECT

 public:
  // Listens at `port`, or the first free one above it, once started; the balloons go to tray,
  // which belongs to the same window and outlives the server.
  GameServer(std::uint16_t port, GameTray& tray, QObject* owner);
  ~GameServer() override;

  // A second start finds it running and leaves it as it is. Every port failed: the server
  // stays inactive (one debug line) and the game goes on without it.
  void StartServer();
  // Errors pass on.
  void StopServer();
  bool Active() const { return server_->Active(); }
  // The port the last successful start used; the next start tries it first.
  std::uint16_t Port() const { return port_; }
  std::uint16_t ListeningPort() const { return server_->ListeningPort(); }
  // Connected clients; none while stopped.
  std::size_t ClientCount() { return server_->Active() ? server_->ClientCount() : 0; }
  // A balloon from the server or the page, to the pacer, which shows it now or later.
  void OfferBalloon(lv::protocol::BalloonRequest balloon);

 private:
  int TimeUntilWaitingBalloon() const;
  void ShowWaitingBalloon();

  std::uint16_t port_;
  GameTray& tray_;
  lv::protocol::BalloonPacer balloonPacer_;
  QTimer* balloonTimer_;
  // Last, so that it stops (and its threads end) before anything else of it goes.
  std::unique_ptr<lv::control::ControlServer> server_;
};

}  // namespace lv::game
