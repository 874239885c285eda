/*
 * Implements a blocking client whose reads all go through one step, ReadSome, which polls and then
 * receives once. That step reports a timeout by returning false and a closed connection by setting
 * eof_; the public reads differ in how they loop on it and what they make of those two endings.
 * Each poll gets the full deadline afresh, so a reply that trickles in can take longer than one
 * deadline in total.
 */
#include "loopback_client/loopback_client.h"

#include <algorithm>

namespace lv::loopback {

LoopbackClient::LoopbackClient(std::uint16_t port, std::chrono::milliseconds deadline)
    : fd_(OpenTcpSocket()), deadline_(deadline) {
  const sockaddr_in addr = LoopbackAddress(port);
  connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  // Small commands go out at once, as a page's program sends them.
  const int one = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
}

LoopbackClient::~LoopbackClient() { CloseSocket(fd_); }

bool LoopbackClient::Send(std::string_view bytes) {
  return ::send(fd_, bytes.data(), static_cast<int>(bytes.size()), kNoSignal) ==
         static_cast<int>(bytes.size());
}

std::string LoopbackClient::Read(std::size_t n) {
  std::string got;
  while (got.size() < n && !eof_) {
    if (!ReadSome(&got, n - got.size())) break;
  }
  return got;
}

std::optional<std::string> LoopbackClient::ReadUntilClosed() {
  std::string got;
  while (!eof_) {
    if (!ReadSome(&got, kChunk)) return std::nullopt;
  }
  return got;
}

std::string LoopbackClient::ReadArrived() {
  std::string got;
  if (!eof_) ReadSome(&got, kChunk);
  return got;
}

std::string LoopbackClient::ReadUntilQuiet() {
  std::string got;
  while (!eof_) {
    if (!ReadSome(&got, kChunk)) break;
  }
  return got;
}

std::string LoopbackClient::Exchange(std::string_view request, std::size_t reply_size) {
  if (!Send(request)) return {};
  return Read(reply_size);
}

bool LoopbackClient::ReadSome(std::string* out, std::size_t max) {
  pollfd p{fd_, POLLIN, 0};
  if (PollSocket(&p, 1, static_cast<int>(deadline_.count())) <= 0) return false;
  char buffer[kChunk];
  const auto n = ::recv(fd_, buffer, static_cast<int>(std::min(max, sizeof buffer)), 0);
  // Setting eof_ and still returning true lets ReadUntilClosed tell a close, which hands over the
  // bytes so far, from a timeout, which gives nullopt.
  if (n <= 0) {
    eof_ = true;  // closed, or reset by a server that closed with bytes unread
    return true;
  }
  out->append(buffer, static_cast<std::size_t>(n));
  return true;
}

}  // namespace lv::loopback
