// The game window's control server: one client at a time, "showTip" raises the tray balloon.
#include <QMetaObject>
#include <QString>
#include <QTimer>
#include <chrono>

#include "control/server_ports.h"
#include "control/server_protocol.h"
#include "core/server_debug_lines.h"
#include "game/game_window.h"
#include "platform/debug_output.h"
#include "platform/qt/tray_icon.h"

using lv::protocol::ServerKind;

std::unique_ptr<lv::control::ControlServer> TForm2::CreateIdTCPServer1() {
  auto server = std::make_unique<lv::control::ControlServer>();
  lv::control::ConfigureServer(*server, ServerKind::Game);
  lv::control::ServerEvents events;
  events.on_connect = [this](lv::control::ClientContext& c) { IdTCPServer1Connect(c); };
  events.on_execute = [this](lv::control::ClientContext& c) { IdTCPServer1Execute(c); };
  events.on_disconnect = [this](lv::control::ClientContext& c) { IdTCPServer1Disconnect(c); };
  events.on_exception = [this](lv::control::ClientContext& c, const std::exception& e) {
    IdTCPServer1Exception(c, e);
  };
  events.on_listen_exception = [this](const std::exception& e) { IdTCPServer1ListenException(e); };
  server->SetEvents(std::move(events));
  return server;
}

void TForm2::StartServer() {
  const lv::ProbeResult result = lv::control::StartServer(*IdTCPServer1, GamePort);
  if (!result.started) {
    // Every port failed: the server stays inactive and the game goes on without it.
    lv::DebugOutput(lv::ListenExceptionLine(result.last_error));
  }
}

QTimer* TForm2::CreateBalloonTimer() {
  auto* timer = new QTimer(this);
  timer->setSingleShot(true);
  connect(timer, &QTimer::timeout, this, [this] { ShowWaitingBalloon(); });
  return timer;
}

int TForm2::TimeUntilWaitingBalloon() const {
  const auto until = balloonPacer_.WaitingUntil();
  if (!until) return 0;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(
      *until - lv::protocol::BalloonPacer::Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

void TForm2::ShowWaitingBalloon() {
  if (!IdTCPServer1->Active()) return;
  if (auto due = balloonPacer_.TakeDue(lv::protocol::BalloonPacer::Clock::now())) {
    ShowProtocolBalloon(*due);
  } else if (balloonPacer_.WaitingUntil()) {
    balloonTimer_->start(TimeUntilWaitingBalloon());
  }
}

void TForm2::ShowProtocolBalloon(const lv::protocol::BalloonRequest& balloon) {
  TrayIcon1->SetBalloonTitle(QString::fromStdU16String(balloon.title));
  TrayIcon1->SetBalloonHint(QString::fromStdU16String(balloon.text));
  if (const auto icon = lv::protocol::BalloonIconFromKind(balloon.kind)) {
    TrayIcon1->SetBalloonFlags(static_cast<lv::TrayIcon::BalloonFlags>(*icon));
  }
  TrayIcon1->ShowBalloonHint();
}

void TForm2::StopServer() { lv::control::StopServer(*IdTCPServer1); }

void TForm2::IdTCPServer1Connect(lv::control::ClientContext&) {
  lv::control::WriteConnectLine(ServerKind::Game);
}

void TForm2::IdTCPServer1Disconnect(lv::control::ClientContext&) {
  lv::control::WriteDisconnectLine(ServerKind::Game);
}

void TForm2::IdTCPServer1Exception(lv::control::ClientContext&, const std::exception& error) {
  lv::control::WriteExceptionLine(error);
}

void TForm2::IdTCPServer1ListenException(const std::exception& error) {
  lv::control::WriteListenExceptionLine(error);
}

void TForm2::IdTCPServer1Execute(lv::control::ClientContext& AContext) {
  lv::control::UiActions ui;
  // Posted, never awaited: StopServer blocks the user-interface thread until this thread ends.
  // A balloon read just before the server stopped (the exit flow) is not shown.
  ui.show_tip = [this](lv::protocol::BalloonRequest balloon) {
    QMetaObject::invokeMethod(
        this,
        [this, balloon = std::move(balloon)]() mutable {
          if (!IdTCPServer1->Active()) return;
          const auto now = lv::protocol::BalloonPacer::Clock::now();
          if (auto due = balloonPacer_.Offer(std::move(balloon), now)) {
            ShowProtocolBalloon(*due);
          } else if (!balloonTimer_->isActive()) {
            balloonTimer_->start(TimeUntilWaitingBalloon());
          }
        },
        Qt::QueuedConnection);
  };
  lv::control::ExecuteCommand(*IdTCPServer1, AContext, ServerKind::Game, ui);
}
