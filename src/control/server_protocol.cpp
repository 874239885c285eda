#include "control/server_protocol.h"

#include <chrono>
#include <memory>

#include "core/protocol/server_debug_lines.h"
#include "platform/debug_output.h"

namespace lv::control {

namespace {

// A client of a running server, as the command handler sees it.
class ServerConnection final : public protocol::CommandConnection {
 public:
  ServerConnection(ControlServer& server, ClientContext& client)
      : server_(server), client_(client) {}
  bool ServerActive() const override { return server_.Active(); }
  bool HasInput() const override { return client_.InputBufferSize() > 0; }
  std::string TakeInput() override { return client_.ReadInputBuffer(); }
  void Send(std::string_view bytes) override {
    client_.Write(bytes);
    client_.Flush();
  }
  void Close() override { client_.Close(); }
  // The lock is held only for the read.
  std::size_t ClientCount() override { return server_.ClientCount(); }
  protocol::ConnectionKind& Kind() override { return client_.Kind(); }
  void WriteLine(std::u16string_view line) override { DebugOutput(line); }

 private:
  ControlServer& server_;
  ClientContext& client_;
};

}  // namespace

void ExecuteCommand(ControlServer& server, ClientContext& client, protocol::ServerKind kind,
                    const UiActions& ui) {
  ServerConnection connection(server, client);
  protocol::ExecuteCommand(connection, kind, ui);
}

void WriteConnectLine(protocol::ServerKind kind) {
  if (auto line = protocol::ConnectLine(kind, LocalNow())) DebugOutput(*line);
}

void WriteDisconnectLine(protocol::ServerKind kind) {
  DebugOutput(protocol::DisconnectLine(kind, LocalNow()));
}

void WriteExceptionLine(const std::exception& error) {
  DebugOutput(protocol::ExceptionLine(error.what()));
}

void WriteListenExceptionLine(const std::exception& error) {
  DebugOutput(protocol::ListenExceptionLine(error.what()));
}

ServerEvents StandardEvents(ControlServer& server, protocol::ServerKind kind, UiActions ui) {
  ServerEvents events;
  events.on_connect = [kind](ClientContext&) { WriteConnectLine(kind); };
  events.on_execute = [&server, kind, ui = std::move(ui)](ClientContext& client) {
    ExecuteCommand(server, client, kind, ui);
  };
  events.on_disconnect = [kind](ClientContext&) { WriteDisconnectLine(kind); };
  events.on_exception = [](ClientContext&, const std::exception& error) {
    WriteExceptionLine(error);
  };
  events.on_listen_exception = [](const std::exception& error) { WriteListenExceptionLine(error); };
  // Both servers: one line a second tells of refused clients, with how many went unreported,
  // so that a flood of connections (at the launcher's limit, or at the game's one client)
  // cannot fill the debug queue.
  auto throttle = std::make_shared<protocol::LineThrottle>(kRefusedLineInterval);
  events.on_refused = [throttle](std::size_t connected) {
    // StartServer gives the server one binding: raised on its one listener thread only.
    if (const auto unreported = throttle->Admit(protocol::LineThrottle::Clock::now())) {
      DebugOutput(protocol::RefusedLine(connected, *unreported));
    }
  };
  return events;
}

void ConfigureServer(ControlServer& server, protocol::ServerKind kind) {
  server.ClearBindings();
  server.SetMaxConnections(kind == protocol::ServerKind::kGame ? 1 : kLauncherMaxClients);
}

protocol::ProbeResult StartServer(ControlServer& server, std::uint16_t& port) {
  return protocol::ProbePorts(port, [&server](std::uint16_t candidate) {
    if (server.Active()) return;
    server.ClearBindings();
    server.AddBinding("127.0.0.1", candidate);
    server.Listen();
  });
}

void StopServer(ControlServer& server) {
  if (!server.Active()) return;
  {
    auto list = server.LockClients();
    for (const auto& client : list.Clients()) {
      client->DiscardQueued();
      client->InputBufferClear();
      client->Close();  // also ends a connection that is still open
    }
  }
  server.Shutdown();
}

}  // namespace lv::control
