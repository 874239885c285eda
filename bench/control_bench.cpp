// The launcher's control server against a plain blocking echo server (one thread per client,
// read and write back), both on loopback in the same port range. Prints one line per figure:
//   <figure> <ours> <baseline> <unit>
// Each figure is the median over the runs that follow one warm-up run.
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "control/control_server.h"
#include "control/server_protocol.h"
#include "core/protocol/control_protocol.h"
#include "loopback_client/loopback_client.h"

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const char* what) {
  std::perror(what);
  std::exit(1);
}

const std::string kCheck = lv::protocol::EncodeCommandText(lv::protocol::kCheckCommand);

std::unique_ptr<lv::loopback::LoopbackClient> Connect(std::uint16_t port) {
  auto client = std::make_unique<lv::loopback::LoopbackClient>(port);
  if (!client->connected()) Fail("connect");
  return client;
}

// One "check" and its whole reply; a benchmark has no use for a short one.
void Check(lv::loopback::LoopbackClient& client, std::size_t reply_size) {
  if (client.Exchange(kCheck, reply_size).size() != reply_size) Fail("check");
}

// The baseline: accept, then per client a thread that writes back whatever it reads.
class EchoServer {
 public:
  explicit EchoServer(std::uint16_t first_port) {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    for (port_ = first_port;; ++port_) {
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_port = htons(port_);
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) break;
      if (port_ == 65535) Fail("bind");
    }
    if (::listen(listen_fd_, SOMAXCONN) != 0) Fail("listen");
    acceptor_ = std::thread([this] { AcceptLoop(); });
  }
  ~EchoServer() { Stop(); }

  std::uint16_t port() const { return port_; }

  // Stops listening, ends every connection and joins every thread.
  void Stop() {
    if (stopped_.exchange(true)) return;
    ::shutdown(listen_fd_, SHUT_RDWR);
    acceptor_.join();
    ::close(listen_fd_);
    std::vector<Client> clients;
    {
      std::lock_guard lock(mutex_);
      for (auto& client : clients_) ::shutdown(client.fd, SHUT_RDWR);
      clients.swap(clients_);
    }
    for (auto& client : clients) {
      client.thread.join();
      ::close(client.fd);
    }
  }

 private:
  struct Client {
    int fd;
    std::thread thread;
  };

  void AcceptLoop() {
    for (;;) {
      const int fd = ::accept(listen_fd_, nullptr, nullptr);
      if (fd < 0) return;
      const int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      std::lock_guard lock(mutex_);
      if (stopped_) {
        ::close(fd);
        return;
      }
      ReapLocked();
      auto done = std::make_shared<std::atomic<bool>>(false);
      clients_.push_back(
          Client{fd, std::thread([fd, done] {
                   char buffer[32768];
                   for (;;) {
                     const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                     if (n <= 0) break;
                     if (::send(fd, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL) != n) break;
                   }
                   ::shutdown(fd, SHUT_RDWR);
                   done->store(true);
                 })});
      done_.push_back(done);
    }
  }

  // Joins the threads of clients that left, so that a connection storm does not pile them up.
  void ReapLocked() {
    for (std::size_t i = 0; i < clients_.size();) {
      if (done_[i]->load()) {
        clients_[i].thread.join();
        ::close(clients_[i].fd);
        clients_.erase(clients_.begin() + static_cast<long>(i));
        done_.erase(done_.begin() + static_cast<long>(i));
      } else {
        ++i;
      }
    }
  }

  int listen_fd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopped_{false};
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<Client> clients_;
  std::vector<std::shared_ptr<std::atomic<bool>>> done_;
};

// The launcher's server as the window runs it: the standard events and start sequence.
class OurServer {
 public:
  explicit OurServer(std::uint16_t first_port) : port_(first_port) {
    lv::control::ConfigureServer(server_, lv::protocol::ServerKind::kLauncher);
    server_.SetEvents(
        lv::control::StandardEvents(server_, lv::protocol::ServerKind::kLauncher, {}));
    if (!lv::control::StartServer(server_, port_).started) Fail("StartServer");
  }
  std::uint16_t port() const { return port_; }
  void Stop() { lv::control::StopServer(server_); }
  std::size_t Clients() { return server_.ClientCount(); }

 private:
  lv::control::ControlServer server_;
  std::uint16_t port_;
};

constexpr std::uint16_t kFirstPort = 3581;

struct Stats {
  double median;
  double p99;
};

Stats Summarize(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 99 / 100)]};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One connection, `count` checks in a row; microseconds per round trip.
Stats RoundTrips(std::uint16_t port, std::size_t reply_size, int count) {
  const auto client = Connect(port);
  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const auto start = Clock::now();
    Check(*client, reply_size);
    times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  return Summarize(std::move(times));
}

// Connect, one check, close, `count` times; connections per second.
double ConnectionRate(std::uint16_t port, std::size_t reply_size, int count) {
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i) {
    Check(*Connect(port), reply_size);
  }
  return count / std::chrono::duration<double>(Clock::now() - start).count();
}

// 64 clients connected and answered once each, then the stop; milliseconds for the stop.
template <typename Server>
double StopTime(std::function<std::size_t(std::uint16_t)> reply_size_for, int clients) {
  Server server(kFirstPort);
  std::vector<std::unique_ptr<lv::loopback::LoopbackClient>> connected;
  for (int i = 0; i < clients; ++i) {
    connected.push_back(Connect(server.port()));
    Check(*connected.back(), reply_size_for(static_cast<std::uint16_t>(i + 1)));
  }
  const auto start = Clock::now();
  server.Stop();
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  return ms;
}

void Print(const char* figure, double ours, double baseline, const char* unit) {
  std::printf("%s\t%.3f\t%.3f\t%s\n", figure, ours, baseline, unit);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  const int round_trips = argc > 2 ? std::atoi(argv[2]) : 10000;
  const int connections = argc > 3 ? std::atoi(argv[3]) : 2000;
  // "count:1": the reply to a check from the only client.
  const std::size_t our_reply = 7;
  const std::size_t echo_reply = kCheck.size();

  std::vector<double> ours_med, ours_p99, base_med, base_p99, ours_rate, base_rate, ours_stop,
      base_stop;
  for (int run = 0; run <= runs; ++run) {  // run 0 is the warm-up
    {
      OurServer ours(kFirstPort);
      EchoServer echo(kFirstPort);
      const Stats o = RoundTrips(ours.port(), our_reply, round_trips);
      const Stats b = RoundTrips(echo.port(), echo_reply, round_trips);
      // The server counts a client until its thread has seen the close; wait for that so the
      // next connection's reply is "count:1" again.
      while (ours.Clients() != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const double orate = ConnectionRate(ours.port(), our_reply, connections);
      const double brate = ConnectionRate(echo.port(), echo_reply, connections);
      if (run == 0) continue;
      ours_med.push_back(o.median);
      ours_p99.push_back(o.p99);
      base_med.push_back(b.median);
      base_p99.push_back(b.p99);
      ours_rate.push_back(orate);
      base_rate.push_back(brate);
    }
    const double os = StopTime<OurServer>(
        [](std::uint16_t n) { return std::string("count:").size() + std::to_string(n).size(); },
        64);
    const double bs = StopTime<EchoServer>([&](std::uint16_t) { return echo_reply; }, 64);
    if (run == 0) continue;
    ours_stop.push_back(os);
    base_stop.push_back(bs);
  }
  Print("check round trip, median", Median(ours_med), Median(base_med), "us");
  Print("check round trip, 99th percentile", Median(ours_p99), Median(base_p99), "us");
  Print("connect+check+close rate", Median(ours_rate), Median(base_rate), "conn/s");
  Print("StopServer with 64 clients", Median(ours_stop), Median(base_stop), "ms");
  return 0;
}
