#include "game/game_server.h"

#include <QMetaObject>
#include <QString>
#include <QTimer>
#include <chrono>

#include "control/server_protocol.h"
#include "core/protocol/server_debug_lines.h"
#include "game/game_tray.h"
#include "platform/debug_output.h"

namespace lv::game {

using lv::protocol::ServerKind;

GameServer::GameServer(std::uint16_t port, GameTray& tray, QObject* owner)
    : QObject(owner),
      port_(port),
      tray_(tray),
      balloonTimer_(new QTimer(this)),
      server_(std::make_unique<lv::control::ControlServer>()) {
  setObjectName(QStringLiteral("gameServer"));
  balloonTimer_->setSingleShot(true);
  connect(balloonTimer_, &QTimer::timeout, this, [this] { ShowWaitingBalloon(); });
  lv::control::ConfigureServer(*server_, ServerKind::kGame);
  lv::control::UiActions ui;
  // Posted, never awaited: StopServer blocks the user-interface thread until the client's
  // thread ends. A balloon read just before the server stopped (the exit flow) is not shown.
  ui.show_tip = [this](lv::protocol::BalloonRequest balloon) {
    QMetaObject::invokeMethod(
        this,
        [this, balloon = std::move(balloon)]() mutable {
          if (server_->Active()) OfferBalloon(std::move(balloon));
        },
        Qt::QueuedConnection);
  };
  server_->SetEvents(lv::control::StandardEvents(*server_, ServerKind::kGame, std::move(ui)));
}

GameServer::~GameServer() = default;

void GameServer::StartServer() {
  const lv::protocol::ProbeResult result = lv::control::StartServer(*server_, port_);
  if (!result.started) lv::DebugOutput(lv::protocol::ListenExceptionLine(result.last_error));
}

void GameServer::StopServer() { lv::control::StopServer(*server_); }

void GameServer::OfferBalloon(lv::protocol::BalloonRequest balloon) {
  const auto now = lv::protocol::BalloonPacer::Clock::now();
  if (auto due = balloonPacer_.Offer(std::move(balloon), now)) {
    tray_.ShowProtocolBalloon(*due);
    return;
  }
  // The kind counts from its arrival: a hide balloon shown while this one waits carries it.
  if (const auto icon = balloonPacer_.WaitingIcon()) tray_.SetMessageIcon(*icon);
  if (!balloonTimer_->isActive()) balloonTimer_->start(TimeUntilWaitingBalloon());
}

int GameServer::TimeUntilWaitingBalloon() const {
  const auto until = balloonPacer_.WaitingUntil();
  if (!until) return 0;
  // Rounded up, since 0.4 ms cut to 0 would fire the timer before the balloon is due. A moment
  // already past gives 0, which fires at once.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(
      *until - lv::protocol::BalloonPacer::Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

void GameServer::ShowWaitingBalloon() {
  if (!server_->Active()) return;
  if (auto due = balloonPacer_.TakeDue(lv::protocol::BalloonPacer::Clock::now())) {
    tray_.ShowProtocolBalloon(*due);
  } else if (balloonPacer_.WaitingUntil()) {
    // A QTimer is coarse by default and may fire about 5% early, so a 1000 ms wait can end at 950
    // ms with nothing due; the remainder is timed again.
    balloonTimer_->start(TimeUntilWaitingBalloon());
  }
}

}  // namespace lv::game
