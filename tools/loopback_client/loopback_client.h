// A blocking TCP client on 127.0.0.1 for lvctl, the control servers' tests and the benchmark.
// Failures are returned, never asserted, so that it can run on any thread; every wait is bounded by
// its deadline.
#pragma once

#ifdef _WIN32
#include <winsock2.h>

#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/protocol/control_protocol.h"

namespace lv::loopback {

// The few socket calls whose names or flags differ between Winsock and POSIX.
#ifdef _WIN32
using NativeSocket = SOCKET;
inline constexpr int kNoSignal = 0;  // Winsock raises no signal on a closed peer
inline int CloseSocket(NativeSocket socket) { return ::closesocket(socket); }
inline int PollSocket(pollfd* fds, ULONG count, int timeout) {
  return ::WSAPoll(fds, count, timeout);
}
#else
using NativeSocket = int;
inline constexpr int kNoSignal = MSG_NOSIGNAL;
inline int CloseSocket(NativeSocket socket) { return ::close(socket); }
inline int PollSocket(pollfd* fds, nfds_t count, int timeout) {
  return ::poll(fds, count, timeout);
}
#endif

// A new TCP socket; on Windows, Winsock is started once before the first.
inline NativeSocket OpenTcpSocket() {
#ifdef _WIN32
  static const int started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data);
  }();
  (void)started;
#endif
  return ::socket(AF_INET, SOCK_STREAM, 0);
}

inline sockaddr_in LoopbackAddress(std::uint16_t port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return addr;
}

// A command as the server expects it: UTF-16LE.
inline std::string Utf16(std::u16string_view text) { return lv::protocol::EncodeCommandText(text); }

class LoopbackClient {
 public:
  static constexpr std::chrono::milliseconds kDefaultDeadline = std::chrono::seconds(20);

  explicit LoopbackClient(std::uint16_t port,
                          std::chrono::milliseconds deadline = kDefaultDeadline);
  ~LoopbackClient();
  LoopbackClient(const LoopbackClient&) = delete;
  LoopbackClient& operator=(const LoopbackClient&) = delete;

  bool connected() const { return connected_; }
  // True once the peer closed or reset the connection.
  bool eof() const { return eof_; }
  NativeSocket fd() const { return fd_; }

  // False unless every byte went out.
  bool Send(std::string_view bytes);
  bool SendCommand(std::u16string_view command) { return Send(Utf16(command)); }

  // Reads until `n` bytes came, the peer closed or the deadline passed.
  std::string Read(std::size_t n);
  // Everything until the peer closes; nullopt when it stays open past the deadline.
  std::optional<std::string> ReadUntilClosed();
  // Whatever has arrived (at least one byte); empty once the peer closed or the deadline passed.
  std::string ReadArrived();
  // Everything until the peer closes or sends nothing for the deadline.
  std::string ReadUntilQuiet();
  // The reply to `request`; short when the send failed, the peer closed or the deadline passed.
  std::string Exchange(std::string_view request, std::size_t reply_size);

 private:
  static constexpr std::size_t kChunk = 65536;

  // False when nothing came before the deadline.
  bool ReadSome(std::string* out, std::size_t max);

  NativeSocket fd_;
  std::chrono::milliseconds deadline_;
  bool connected_ = false;
  bool eof_ = false;
};

}  // namespace lv::loopback
