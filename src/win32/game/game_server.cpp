#include "win32/game/game_server.h"

#include <chrono>
#include <utility>

#include "control/server_protocol.h"
#include "core/protocol/server_debug_lines.h"
#include "platform/debug_output.h"
#include "win32/game/game_tray.h"

namespace lv::win32 {

using lv::protocol::BalloonPacer;
using lv::protocol::ServerKind;

GameServer::GameServer(HWND window, UINT balloon_message, UINT_PTR timer_id, GameTray& tray,
                       std::uint16_t port)
    : window_(window),
      balloon_message_(balloon_message),
      timer_id_(timer_id),
      tray_(tray),
      port_(port),
      server_(std::make_unique<lv::control::ControlServer>()) {
  lv::control::ConfigureServer(*server_, ServerKind::kGame);
  lv::control::UiActions ui;
  ui.show_tip = [this](lv::protocol::BalloonRequest balloon) {
    {
      std::lock_guard lock(arrived_mutex_);
      arrived_.push_back(std::move(balloon));
    }
    PostMessageW(window_, balloon_message_, 0, 0);
  };
  server_->SetEvents(lv::control::StandardEvents(*server_, ServerKind::kGame, std::move(ui)));
}

GameServer::~GameServer() {
  if (timer_running_) KillTimer(window_, timer_id_);
  try {
    lv::control::StopServer(*server_);
  } catch (...) {
    // Going away: whatever stopping ran into, the server's destructor ends its threads.
  }
}

void GameServer::Start() {
  const lv::protocol::ProbeResult result = lv::control::StartServer(*server_, port_);
  if (!result.started) lv::DebugOutput(lv::protocol::ListenExceptionLine(result.last_error));
}

void GameServer::Stop() { lv::control::StopServer(*server_); }

bool GameServer::Active() const { return server_->Active(); }

std::uint16_t GameServer::ListeningPort() const { return server_->ListeningPort(); }

void GameServer::DeliverBalloons() {
  std::deque<lv::protocol::BalloonRequest> waiting;
  {
    std::lock_guard lock(arrived_mutex_);
    waiting.swap(arrived_);
  }
  // A balloon read just before the server stopped (the exit flow) is not shown.
  for (lv::protocol::BalloonRequest& balloon : waiting)
    if (server_->Active()) Offer(std::move(balloon));
}

void GameServer::Offer(lv::protocol::BalloonRequest balloon) {
  if (auto due = pacer_.Offer(std::move(balloon), BalloonPacer::Clock::now())) {
    tray_.ShowProtocolBalloon(*due);
    return;
  }
  // The kind counts from its arrival: a hide balloon shown while this one waits carries it.
  if (const auto icon = pacer_.WaitingIcon()) tray_.SetMessageIcon(*icon);
  if (!timer_running_) ArmTimer();
}

void GameServer::ArmTimer() {
  const auto until = pacer_.WaitingUntil();
  if (!until) return;
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(*until - BalloonPacer::Clock::now()).count();
  // USER_TIMER_MINIMUM at least: a timer of 0 ms is taken as the smallest anyway.
  const UINT delay = left > USER_TIMER_MINIMUM ? static_cast<UINT>(left) : USER_TIMER_MINIMUM;
  timer_running_ = SetTimer(window_, timer_id_, delay, nullptr) != 0;
}

void GameServer::OnBalloonTimer() {
  // One shot: armed again below while a balloon still waits.
  KillTimer(window_, timer_id_);
  timer_running_ = false;
  if (!server_->Active()) return;
  if (auto due = pacer_.TakeDue(BalloonPacer::Clock::now())) {
    tray_.ShowProtocolBalloon(*due);
  } else {
    ArmTimer();
  }
}

}  // namespace lv::win32
