// Port probing for the control servers: a port that cannot be bound makes the server try the
// next one above it, wrapping from 65535 to 0 (which asks the system for any free port).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace lv::protocol {

inline constexpr std::uint16_t kLauncherPortStart = 3581;
inline constexpr std::uint16_t kGamePortStart = 10803;

// A failure that no port change cures (no socket layer, no loopback address) must end: after
// this many failed attempts the whole port range has been run through once, the port global is
// back at its first value, and the start gives up.
inline constexpr std::size_t kMaxStartAttempts = 65536;

// The port after `port`, with 16-bit wrap-around (65535 is followed by 0).
constexpr std::uint16_t NextPort(std::uint16_t port) {
  return static_cast<std::uint16_t>(port + 1);
}

struct ProbeResult {
  bool started = false;
  std::size_t failures = 0;  // failed attempts before success (or in all, when given up)
  std::string last_error;    // message of the last failure
};

// Calls `attempt(port)` until it returns without throwing; each exception steps `port` up by
// one. Stops after `max_attempts` failures. `port` always holds the port last tried next.
ProbeResult ProbePorts(std::uint16_t& port, const std::function<void(std::uint16_t)>& attempt,
                       std::size_t max_attempts = kMaxStartAttempts);

}  // namespace lv::protocol
