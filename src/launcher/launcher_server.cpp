// The launcher's control server: no limit on clients, "jumpto" steers the launcher's browser.
// It runs for at most a minute (Timer1), until the hand-off or until the close button.
#include <QLineEdit>
#include <QMetaObject>
#include <QString>
#include <QTimer>

#include "control/server_ports.h"
#include "control/server_protocol.h"
#include "core/server_debug_lines.h"
#include "launcher/launcher_window.h"
#include "platform/debug_output.h"
#include "adapters/web_browser.h"

using lv::protocol::ServerKind;

std::unique_ptr<lv::control::ControlServer> LauncherWindow::CreateIdTCPServer0() {
  auto server = std::make_unique<lv::control::ControlServer>();
  lv::control::ConfigureServer(*server, ServerKind::Launcher);
  lv::control::ServerEvents events;
  events.on_connect = [this](lv::control::ClientContext& c) { IdTCPServer0Connect(c); };
  events.on_execute = [this](lv::control::ClientContext& c) { IdTCPServer0Execute(c); };
  events.on_disconnect = [this](lv::control::ClientContext& c) { IdTCPServer0Disconnect(c); };
  events.on_exception = [this](lv::control::ClientContext& c, const std::exception& e) {
    IdTCPServer0Exception(c, e);
  };
  events.on_listen_exception = [this](const std::exception& e) { IdTCPServer0ListenException(e); };
  server->SetEvents(std::move(events));
  return server;
}

void LauncherWindow::StartServer() {
  const lv::ProbeResult result = lv::control::StartServer(*IdTCPServer0, LauncherPort);
  if (!result.started) {
    // Every port failed: the server stays inactive and the launcher goes on without it.
    lv::DebugOutput(lv::ListenExceptionLine(result.last_error));
    return;
  }
  // Also when the server was running already.
  Edit1->setText(QString::fromStdU16String(std::u16string(lv::kServerStartStatus)));
}

void LauncherWindow::StopServer() {
  try {
    lv::control::StopServer(*IdTCPServer0);
  } catch (...) {
    // The launcher goes on whatever stopping its server ran into.
  }
}

void LauncherWindow::Timer1Timer() {
  StopServer();
  Timer1->stop();
}

void LauncherWindow::IdTCPServer0Connect(lv::control::ClientContext&) {
  lv::control::WriteConnectLine(ServerKind::Launcher);  // writes nothing for this server
}

void LauncherWindow::IdTCPServer0Disconnect(lv::control::ClientContext&) {
  lv::control::WriteDisconnectLine(ServerKind::Launcher);
}

void LauncherWindow::IdTCPServer0Exception(lv::control::ClientContext&, const std::exception& error) {
  lv::control::WriteExceptionLine(error);
}

void LauncherWindow::IdTCPServer0ListenException(const std::exception& error) {
  lv::control::WriteListenExceptionLine(error);
}

void LauncherWindow::IdTCPServer0Execute(lv::control::ClientContext& AContext) {
  lv::control::UiActions ui;
  // Posted, never awaited: StopServer blocks the user-interface thread until this thread ends.
  // A jump read just before the server stopped must not steer a launcher that has moved on.
  ui.jump_to = [this](std::u16string address) {
    QMetaObject::invokeMethod(
        this,
        [this, address = QString::fromStdU16String(address)] {
          if (IdTCPServer0->Active()) WebBrowser1->Navigate(address);
        },
        Qt::QueuedConnection);
  };
  lv::control::ExecuteCommand(*IdTCPServer0, AContext, ServerKind::Launcher, ui);
}
