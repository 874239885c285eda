#include "control/server_protocol.h"

#include "core/server_debug_lines.h"
#include "platform/debug_output.h"

namespace lv::control {

using protocol::Outcome;

void ExecuteCommand(ControlServer& server, ClientContext& client, protocol::ServerKind kind,
                    const UiActions& ui) {
  if (client.InputBufferSize() == 0) return;
  if (!server.Active()) {
    // The server is stopping: this client goes without a reply.
    client.Disconnect();
    return;
  }
  const std::string message = client.ReadInputBuffer();
  Outcome outcome = protocol::Interpret(kind, message);
  switch (outcome.action) {
    case Outcome::Action::SendAndClose:
      client.Write(outcome.reply);
      client.WriteBufferFlush();
      client.Close();
      break;
    case Outcome::Action::SendCount: {
      const std::size_t count = server.ClientCount();  // the lock is held only for the read
      client.Write(protocol::CountReply(count));
      client.WriteBufferFlush();
      break;
    }
    case Outcome::Action::JumpTo:
      if (ui.jump_to) ui.jump_to(std::move(outcome.address));
      break;
    case Outcome::Action::ShowTip:
      if (ui.show_tip) ui.show_tip(std::move(outcome.balloon));
      break;
    case Outcome::Action::Send:
      client.Write(outcome.reply);
      client.WriteBufferFlush();
      break;
  }
}

void WriteConnectLine(protocol::ServerKind kind) {
  if (auto line = ConnectLine(kind, LocalNow())) DebugOutput(*line);
}

void WriteDisconnectLine(protocol::ServerKind kind) {
  DebugOutput(DisconnectLine(kind, LocalNow()));
}

void WriteExceptionLine(const std::exception& error) { DebugOutput(ExceptionLine(error.what())); }

void WriteListenExceptionLine(const std::exception& error) {
  DebugOutput(ListenExceptionLine(error.what()));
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
  return events;
}

void ConfigureServer(ControlServer& server, protocol::ServerKind kind) {
  server.ClearBindings();
  server.SetMaxConnections(kind == protocol::ServerKind::Game ? 1 : 0);
}

ProbeResult StartServer(ControlServer& server, std::uint16_t& port) {
  return ProbePorts(port, [&server](std::uint16_t candidate) {
    if (server.Active()) return;
    server.ClearBindings();
    server.AddBinding("127.0.0.1", candidate);
    server.SetActive(true);
  });
}

void StopServer(ControlServer& server) {
  if (!server.Active()) return;
  {
    auto list = server.LockList();
    for (const auto& client : list.Clients()) {
      client->WriteBufferClear();
      client->InputBufferClear();
      client->Close();
      if (client->Connected()) client->Disconnect();
    }
  }
  server.SetActive(false);
}

}  // namespace lv::control
