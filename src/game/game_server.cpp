// The game window's control server: one client at a time, "showTip" raises the tray balloon.
#include <QMetaObject>
#include <QString>
#include <QTimer>
#include <chrono>

#include "adapters/page_interface.h"
#include "adapters/tray_icon.h"
#include "adapters/web_browser.h"
#include "control/server_ports.h"
#include "control/server_protocol.h"
#include "core/server_debug_lines.h"
#include "game/game_window.h"
#include "lanternvale/build_config.h"
#include "platform/debug_output.h"

using lv::protocol::ServerKind;

std::unique_ptr<lv::control::ControlServer> GameWindow::CreateServer() {
  auto server = std::make_unique<lv::control::ControlServer>();
  lv::control::ConfigureServer(*server, ServerKind::Game);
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
  server->SetEvents(lv::control::StandardEvents(*server, ServerKind::Game, std::move(ui)));
  return server;
}

void GameWindow::OfferBalloon(lv::protocol::BalloonRequest balloon) {
  const auto now = lv::protocol::BalloonPacer::Clock::now();
  if (auto due = balloonPacer_.Offer(std::move(balloon), now)) {
    ShowProtocolBalloon(*due);
  } else if (!balloonTimer_->isActive()) {
    balloonTimer_->start(TimeUntilWaitingBalloon());
  }
}

void GameWindow::InstallPageInterface() {
  lv::PageInterfaceWiring wiring;
  wiring.window = lv::page::Window::kGame;
  wiring.hosts = lv::BuildPublisherHosts(
      QString::fromUtf8(lv::config::kStartPageHost.data(),
                        static_cast<qsizetype>(lv::config::kStartPageHost.size())));
  wiring.granted_game_origin = [this] { return grantedOrigin_; };
  wiring.client_count = [this] { return server_->Active() ? server_->ClientCount() : 0; };
  // The same pacing as the server's balloons: a page cannot bury the desktop either.
  wiring.show_tip = [this](lv::protocol::BalloonRequest balloon) {
    OfferBalloon(std::move(balloon));
  };
  lv::InstallPageInterface(*browser_, std::move(wiring));
  browser_->SetSoundRule([this, hosts = lv::BuildPublisherHosts(QString::fromUtf8(
                                    lv::config::kStartPageHost.data(),
                                    static_cast<qsizetype>(lv::config::kStartPageHost.size())))](
                             const QString& address) {
    return lv::page::PlaysSoundWithoutGesture(address.toStdU16String(), hosts, handedOverOrigin_);
  });
}

void GameWindow::StartServer() {
  const lv::ProbeResult result = lv::control::StartServer(*server_, GamePort);
  if (!result.started) {
    // Every port failed: the server stays inactive and the game goes on without it.
    lv::DebugOutput(lv::ListenExceptionLine(result.last_error));
  }
}

QTimer* GameWindow::CreateBalloonTimer() {
  auto* timer = new QTimer(this);
  timer->setSingleShot(true);
  connect(timer, &QTimer::timeout, this, [this] { ShowWaitingBalloon(); });
  return timer;
}

int GameWindow::TimeUntilWaitingBalloon() const {
  const auto until = balloonPacer_.WaitingUntil();
  if (!until) return 0;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(
      *until - lv::protocol::BalloonPacer::Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

void GameWindow::ShowWaitingBalloon() {
  if (!server_->Active()) return;
  if (auto due = balloonPacer_.TakeDue(lv::protocol::BalloonPacer::Clock::now())) {
    ShowProtocolBalloon(*due);
  } else if (balloonPacer_.WaitingUntil()) {
    balloonTimer_->start(TimeUntilWaitingBalloon());
  }
}

void GameWindow::ShowProtocolBalloon(const lv::protocol::BalloonRequest& balloon) {
  trayIcon_->SetBalloonTitle(QString::fromStdU16String(balloon.title));
  trayIcon_->SetBalloonHint(QString::fromStdU16String(balloon.text));
  if (const auto icon = lv::protocol::BalloonIconFromKind(balloon.kind)) {
    trayIcon_->SetBalloonFlags(static_cast<lv::TrayIcon::BalloonFlags>(*icon));
  }
  // Back at the launcher the game's icon is hidden: no balloon, not even a notification.
  if (!trayIcon_->Visible()) return;
  ShowBalloon(lv::game::DecideBalloonWay(DesktopNow(), lv::game::GameIcon::kShown));
}

void GameWindow::StopServer() { lv::control::StopServer(*server_); }
