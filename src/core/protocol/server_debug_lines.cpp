#include "core/protocol/server_debug_lines.h"

#include <chrono>
#include <iomanip>
#include <sstream>
#include <type_traits>
#include <utility>

#include "platform/code_page.h"

namespace lv::protocol {

std::optional<std::u16string> ConnectLine(protocol::ServerKind server, const LocalTimestamp& when) {
  if (server == protocol::ServerKind::kLauncher) return std::nullopt;
  return std::u16string(kGameConnectPrefix) + FormatDateTime(when);
}

std::u16string DisconnectLine(protocol::ServerKind server, const LocalTimestamp& when) {
  const std::u16string_view prefix =
      server == protocol::ServerKind::kLauncher ? kLauncherDisconnectPrefix : kGameDisconnectPrefix;
  return std::u16string(prefix) + FormatDateTime(when);
}

std::u16string ExceptionLine(std::string_view message) {
  return std::u16string(kExceptionPrefix) + codepage::FromUtf8(message);
}

std::u16string ListenExceptionLine(std::string_view message) {
  return std::u16string(kListenExceptionPrefix) + codepage::FromUtf8(message);
}

std::u16string RefusedLine(std::size_t connected, std::size_t unreported) {
  std::string detail = "client refused: " + std::to_string(connected) +
                       " clients connected, the most this server takes";
  if (unreported > 0) detail += " (" + std::to_string(unreported) + " more refused before)";
  return ListenExceptionLine(detail);
}

std::optional<std::size_t> LineThrottle::Admit(Clock::time_point now) {
  if (last_ && now - *last_ < interval_) {
    ++heldBack_;
    return std::nullopt;
  }
  last_ = now;
  return std::exchange(heldBack_, 0);
}

}  // namespace lv::protocol
