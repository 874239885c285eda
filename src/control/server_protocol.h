// What both windows' servers do with their events: the command handler, the debug lines and
// the start and stop sequences. The windows' own handlers forward here; tests wire a server
// with StandardEvents to get the same behaviour without a window.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "control/control_server.h"
#include "core/protocol/command_handler.h"
#include "core/protocol/control_protocol.h"
#include "core/protocol/port_probe.h"

namespace lv::control {

using protocol::UiActions;

// One run of the execute event: takes all waiting bytes, answers or hands the action over.
// Throws for the inputs that end the connection.
void ExecuteCommand(ControlServer& server, ClientContext& client, protocol::ServerKind kind,
                    const UiActions& ui);

// The debug lines of the events, written on the calling thread.
void WriteConnectLine(protocol::ServerKind kind);
void WriteDisconnectLine(protocol::ServerKind kind);
void WriteExceptionLine(const std::exception& error);
void WriteListenExceptionLine(const std::exception& error);

// At most one "client refused" line per this interval and server.
inline constexpr std::chrono::seconds kRefusedLineInterval{1};

// Every event of a server wired to the functions above.
ServerEvents StandardEvents(ControlServer& server, protocol::ServerKind kind, UiActions ui);

// The most clients the launcher's server takes at once: far above what a page opens, far
// below what would exhaust the descriptors of the process that also hosts the web engine.
inline constexpr std::size_t kLauncherMaxClients = 128;

// The settings of the two servers at creation: the game window's takes one client at a time,
// the launcher's at most kLauncherMaxClients.
void ConfigureServer(ControlServer& server, protocol::ServerKind kind);

// When inactive, bind 127.0.0.1 at `port` and activate, stepping
// the port up after each failure (bounded by kMaxStartAttempts). `port` ends as the port the
// server listens on; `started` tells whether the server is active afterwards.
protocol::ProbeResult StartServer(ControlServer& server, std::uint16_t& port);

// Empties every client's buffers, closes every connection and deactivates; returns when every
// client thread has ended. Errors pass through.
void StopServer(ControlServer& server);

}  // namespace lv::control
