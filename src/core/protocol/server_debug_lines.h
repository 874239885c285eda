// The one-line diagnostics of the control servers' events: a fixed prefix ending in the
// fullwidth colon U+FF1A, then the local date and time or the error's message.
#pragma once

#include <chrono>
#include <cstddef>
#include <ctime>
#include <locale>
#include <optional>
#include <string>
#include <string_view>

#include "core/local_time.h"
#include "core/protocol/control_protocol.h"

namespace lv::protocol {

inline constexpr std::u16string_view kGameConnectPrefix = u"TCP\u8FDE\u63A5\u6210\u529F\uFF1A";
inline constexpr std::u16string_view kLauncherDisconnectPrefix = u"TCP Disconnected\uFF1A";
inline constexpr std::u16string_view kGameDisconnectPrefix = u"TCP\u65AD\u5F00\u8FDE\u63A5\uFF1A";
inline constexpr std::u16string_view kExceptionPrefix = u"TCPServer\u5F02\u5E38\uFF1A";
inline constexpr std::u16string_view kListenExceptionPrefix =
    u"TCPServer\u4FA6\u542C\u5F02\u5E38\uFF1A";
// Not a debug line: the launcher's status text in its address box once its server runs.
inline constexpr std::u16string_view kServerStartStatus = u"TCPServer Start\uFF1A";

// The lines; the launcher's server writes no connect line.
std::optional<std::u16string> ConnectLine(protocol::ServerKind server, const LocalTimestamp& when);
std::u16string DisconnectLine(protocol::ServerKind server, const LocalTimestamp& when);
// `message` is the error's text in UTF-8, as the exceptions of this program carry it.
std::u16string ExceptionLine(std::string_view message);
std::u16string ListenExceptionLine(std::string_view message);

// A client turned away at the server's limit: a listen-error line with how many clients were
// connected and how many refusals went unreported since the last such line.
std::u16string RefusedLine(std::size_t connected, std::size_t unreported);

// Lets through at most one line per interval and counts the ones it holds back, so that a
// flood of connections cannot flood the diagnostics.
class LineThrottle {
 public:
  using Clock = std::chrono::steady_clock;
  explicit LineThrottle(Clock::duration interval) : interval_(interval) {}
  // The number of lines held back since the last one let through, when this one may go.
  std::optional<std::size_t> Admit(Clock::time_point now);

 private:
  Clock::duration interval_;
  std::optional<Clock::time_point> last_;
  std::size_t heldBack_ = 0;
};

}  // namespace lv::protocol
