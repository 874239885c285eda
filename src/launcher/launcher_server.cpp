#include "launcher/launcher_server.h"

#include <QMetaObject>
#include <QTimer>

#include "control/server_protocol.h"
#include "core/protocol/server_debug_lines.h"
#include "platform/debug_output.h"

namespace lv::launcher {

using lv::protocol::ServerKind;

LauncherServer::LauncherServer(std::uint16_t port,
                               std::function<void(const QString& address)> jump_to, QObject* owner)
    : QObject(owner),
      port_(port),
      lifetime_(new QTimer(this)),
      server_(std::make_unique<lv::control::ControlServer>()) {
  setObjectName(QStringLiteral("launcherServer"));
  lifetime_->setObjectName(QStringLiteral("serverTimer"));
  lifetime_->setInterval(kLifetimeMs);
  connect(lifetime_, &QTimer::timeout, this, [this] {
    StopServer();
    lifetime_->stop();
  });
  lifetime_->start();
  lv::control::ConfigureServer(*server_, ServerKind::kLauncher);
  lv::control::UiActions ui;
  // Posted, never awaited: StopServer blocks the user-interface thread until the client's
  // thread ends. A jump read just before the server stopped must not steer a launcher that
  // has moved on.
  ui.jump_to = [this, jump_to = std::move(jump_to)](const std::u16string& address) {
    QMetaObject::invokeMethod(
        this,
        [this, jump_to, address = QString::fromStdU16String(address)] {
          if (server_->Active()) jump_to(address);
        },
        Qt::QueuedConnection);
  };
  server_->SetEvents(lv::control::StandardEvents(*server_, ServerKind::kLauncher, std::move(ui)));
}

LauncherServer::~LauncherServer() = default;

bool LauncherServer::StartServer() {
  const lv::protocol::ProbeResult result = lv::control::StartServer(*server_, port_);
  if (!result.started) lv::DebugOutput(lv::protocol::ListenExceptionLine(result.last_error));
  return result.started;
}

void LauncherServer::StopServer() {
  try {
    lv::control::StopServer(*server_);
  } catch (...) {
    // The launcher goes on whatever stopping its server ran into.
  }
}

void LauncherServer::StopForGood() {
  if (lifetime_->isActive()) lifetime_->stop();
  StopServer();
}

}  // namespace lv::launcher
