// What both windows' servers do with their events: the command handler, the debug lines and
// the start and stop sequences. The windows' own handlers forward here; tests wire a server
// with StandardEvents to get the same behaviour without a window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "control/control_server.h"
#include "core/control_protocol.h"
#include "core/port_probe.h"

namespace lv::control {

// Actions for the user-interface thread. The client's thread hands them over and goes on at
// once; it never waits for them.
struct UiActions {
  std::function<void(std::u16string address)> jump_to;
  std::function<void(protocol::BalloonRequest balloon)> show_tip;
};

// One run of the execute event: takes all waiting bytes, answers or hands the action over.
// Throws for the inputs that end the connection.
void ExecuteCommand(ControlServer& server, ClientContext& client, protocol::ServerKind kind,
                    const UiActions& ui);

// The debug lines of the events, written on the calling thread.
void WriteConnectLine(protocol::ServerKind kind);
void WriteDisconnectLine(protocol::ServerKind kind);
void WriteExceptionLine(const std::exception& error);
void WriteListenExceptionLine(const std::exception& error);

// Every event of a server wired to the functions above.
ServerEvents StandardEvents(ControlServer& server, protocol::ServerKind kind, UiActions ui);

// The settings of the two servers at creation: the game window's takes one client at a time.
void ConfigureServer(ControlServer& server, protocol::ServerKind kind);

// StartServer's steps 1 to 3: when inactive, bind 127.0.0.1 at `port` and activate, stepping
// the port up after each failure (bounded by kMaxStartAttempts). `port` ends as the port the
// server listens on; `started` tells whether the server is active afterwards.
ProbeResult StartServer(ControlServer& server, std::uint16_t& port);

// StopServer's five steps; returns when every client thread has ended. Errors pass through.
void StopServer(ControlServer& server);

}  // namespace lv::control
