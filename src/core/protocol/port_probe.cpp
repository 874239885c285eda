#include "core/protocol/port_probe.h"

#include <exception>

namespace lv::protocol {

ProbeResult ProbePorts(std::uint16_t& port, const std::function<void(std::uint16_t)>& attempt,
                       std::size_t max_attempts) {
  ProbeResult result;
  while (result.failures < max_attempts) {
    try {
      attempt(port);
      result.started = true;
      return result;
    } catch (const std::exception& error) {
      result.last_error = error.what();
    } catch (...) {
      result.last_error = "unknown error";
    }
    ++result.failures;
    port = NextPort(port);
  }
  return result;
}

}  // namespace lv::protocol
