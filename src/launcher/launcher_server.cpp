// The launcher's control server: no limit on clients, "jumpto" steers the launcher's browser.
// It runs for at most a minute (serverTimer_), until the hand-off or until the close button.
#include <QLineEdit>
#include <QMetaObject>
#include <QString>
#include <QTimer>

#include "adapters/web_browser.h"
#include "control/server_ports.h"
#include "control/server_protocol.h"
#include "core/server_debug_lines.h"
#include "launcher/launcher_window.h"
#include "platform/debug_output.h"

using lv::protocol::ServerKind;

std::unique_ptr<lv::control::ControlServer> LauncherWindow::CreateServer() {
  auto server = std::make_unique<lv::control::ControlServer>();
  lv::control::ConfigureServer(*server, ServerKind::Launcher);
  lv::control::UiActions ui;
  // Posted, never awaited: StopServer blocks the user-interface thread until the client's
  // thread ends. A jump read just before the server stopped must not steer a launcher that
  // has moved on.
  ui.jump_to = [this](const std::u16string& address) {
    QMetaObject::invokeMethod(
        this,
        [this, address = QString::fromStdU16String(address)] {
          if (server_->Active()) browser_->Navigate(address);
        },
        Qt::QueuedConnection);
  };
  server->SetEvents(lv::control::StandardEvents(*server, ServerKind::Launcher, std::move(ui)));
  return server;
}

void LauncherWindow::StartServer() {
  const lv::ProbeResult result = lv::control::StartServer(*server_, LauncherPort);
  if (!result.started) {
    // Every port failed: the server stays inactive and the launcher goes on without it.
    lv::DebugOutput(lv::ListenExceptionLine(result.last_error));
    return;
  }
  // Also when the server was running already.
  addressBox_->setText(QString::fromStdU16String(std::u16string(lv::kServerStartStatus)));
}

void LauncherWindow::StopServer() {
  try {
    lv::control::StopServer(*server_);
  } catch (...) {
    // The launcher goes on whatever stopping its server ran into.
  }
}

void LauncherWindow::onServerTimeout() {
  StopServer();
  serverTimer_->stop();
}
