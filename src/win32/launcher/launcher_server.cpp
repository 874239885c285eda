/*
 * Runs the launcher's control server for a limited time and carries its jump addresses to the
 * window's thread. The server's event queues an address under the mutex and posts jump_message;
 * the window answers with DeliverJumps, which empties the queue. The timer starts in the
 * constructor, before Start is called.
 */
#include "win32/launcher/launcher_server.h"

#include <utility>

#include "control/server_protocol.h"
#include "core/protocol/server_debug_lines.h"
#include "platform/debug_output.h"

namespace lv::win32 {

using lv::protocol::ServerKind;

LauncherServer::LauncherServer(HWND window, UINT jump_message, UINT_PTR timer_id,
                               std::uint16_t port)
    : window_(window),
      jump_message_(jump_message),
      timer_id_(timer_id),
      port_(port),
      server_(std::make_unique<lv::control::ControlServer>()) {
  timer_running_ = SetTimer(window_, timer_id_, kLifetimeMs, nullptr) != 0;
  lv::control::ConfigureServer(*server_, ServerKind::kLauncher);
  lv::control::UiActions ui;
  ui.jump_to = [this](std::u16string address) {
    {
      // The inner block releases the lock before the message is posted, so the address is in the
      // queue when the window looks.
      std::lock_guard lock(jumps_mutex_);
      jumps_.push_back(std::move(address));
    }
    PostMessageW(window_, jump_message_, 0, 0);
  };
  server_->SetEvents(lv::control::StandardEvents(*server_, ServerKind::kLauncher, std::move(ui)));
}

LauncherServer::~LauncherServer() {
  if (timer_running_) KillTimer(window_, timer_id_);
  Stop();
}

bool LauncherServer::Start() {
  const lv::protocol::ProbeResult result = lv::control::StartServer(*server_, port_);
  if (!result.started) lv::DebugOutput(lv::protocol::ListenExceptionLine(result.last_error));
  return result.started;
}

void LauncherServer::Stop() {
  try {
    lv::control::StopServer(*server_);
  } catch (...) {
    // The launcher goes on whatever stopping its server ran into.
  }
}

void LauncherServer::OnLifetimeEnded() {
  // A window timer repeats until killed. Clearing the flag keeps later calls and the destructor
  // from killing it again.
  if (timer_running_) KillTimer(window_, timer_id_);
  timer_running_ = false;
  Stop();
}

void LauncherServer::StopForGood() { OnLifetimeEnded(); }

bool LauncherServer::Active() const { return server_->Active(); }

std::size_t LauncherServer::ClientCount() const { return server_->ClientCount(); }

std::uint16_t LauncherServer::ListeningPort() const { return server_->ListeningPort(); }

void LauncherServer::DeliverJumps(
    const std::function<void(const std::u16string& address)>& jump_to) {
  std::deque<std::u16string> waiting;
  {
    // The swap takes everything at once, so jump_to runs without the lock and new addresses can
    // queue meanwhile. If two were waiting, the second message finds an empty queue.
    std::lock_guard lock(jumps_mutex_);
    waiting.swap(jumps_);
  }
  for (const std::u16string& address : waiting) {
    if (server_->Active()) jump_to(address);
  }
}

}  // namespace lv::win32
