// A blocking TCP client on 127.0.0.1 for tests of the control servers; every wait is bounded.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "core/control_protocol.h"

namespace lvtest {

class LoopbackClient {
 public:
  explicit LoopbackClient(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~LoopbackClient() { ::close(fd_); }
  LoopbackClient(const LoopbackClient&) = delete;
  LoopbackClient& operator=(const LoopbackClient&) = delete;

  bool connected() const { return connected_; }
  // A command as the server expects it: UTF-16LE.
  void Send(std::u16string_view command) {
    const std::string bytes = lv::protocol::EncodeCommandText(command);
    ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }
  // Bytes until `n` came or the server closed; "<timeout>" after 20 s of silence.
  std::string Read(std::size_t n) {
    std::string got;
    while (got.size() < n) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20000) <= 0) return "<timeout>";
      char buffer[4096];
      const ssize_t r = ::recv(fd_, buffer, sizeof buffer, 0);
      if (r <= 0) break;
      got.append(buffer, static_cast<std::size_t>(r));
    }
    return got;
  }

 private:
  int fd_;
  bool connected_ = false;
};

}  // namespace lvtest
