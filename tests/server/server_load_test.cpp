// The launcher's server under load and abuse, on loopback: many clients at once, a stop in the
// middle of their traffic, repeated start and stop, idle and trickling clients, and a browser's
// HTTP request aimed at the port. Every test ends by itself; waits have generous deadlines.
//
// There is no framing in the protocol: a client sends one command and reads its whole reply (or,
// for "jumpto", waits until the address was handed over) before the next, or two commands may
// arrive as one message.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "control/control_server.h"
#include "control/server_protocol.h"
#include "core/protocol/control_protocol.h"
#include "core/protocol/server_debug_lines.h"
#include "loopback_client/loopback_client.h"
#include "platform/code_page.h"
#include "support/debug_lines.h"
#include "support/sanitizers.h"

namespace {

using lv::control::ControlServer;
using lv::loopback::Utf16;
using lv::protocol::ServerKind;
using namespace std::chrono_literals;

constexpr auto kDeadline = 60s;

const std::string kPrefix(lv::protocol::kEchoPrefix);

bool WaitFor(const std::function<bool()>& condition) {
  return lvtest::WaitFor(condition, kDeadline);
}

// The shared client with this file's longer deadline.
class Client : public lv::loopback::LoopbackClient {
 public:
  explicit Client(std::uint16_t port) : LoopbackClient(port, kDeadline) {}
};

// Entries in a /proc/self folder: the process's threads or its open descriptors.
std::size_t CountEntries(const char* folder) {
  std::size_t n = 0;
  if (DIR* dir = ::opendir(folder)) {
    while (const dirent* entry = ::readdir(dir)) n += entry->d_name[0] != '.';
    ::closedir(dir);
  }
  return n;
}
std::size_t ThreadCount() { return CountEntries("/proc/self/task"); }
// The thread count to come back to. A thread is started and joined first, because some runtimes
// (the thread sanitizer's among them) add a helper thread of their own at the first one.
std::size_t ThreadBaseline() {
  std::thread([] {}).join();
  return ThreadCount();
}
// One less: the descriptor of the folder being listed.
std::size_t DescriptorCount() { return CountEntries("/proc/self/fd") - 1; }

class ServerLoadTest : public ::testing::Test {
 protected:
  void Start() {
    lv::control::ConfigureServer(server_, ServerKind::kLauncher);
    lv::control::UiActions ui;
    ui.jump_to = [this](std::u16string address) {
      {
        std::lock_guard lock(jumps_mutex_);
        seen_.insert(address);
        jumps_.push_back(std::move(address));
      }
      jumped_.notify_all();
    };
    server_.SetEvents(lv::control::StandardEvents(server_, ServerKind::kLauncher, ui));
    std::uint16_t port = 0;
    const auto probe = lv::control::StartServer(server_, port);
    ASSERT_TRUE(probe.started) << probe.last_error;
  }
  std::uint16_t port() const { return server_.ListeningPort(); }

  std::vector<std::u16string> Jumps() {
    std::lock_guard lock(jumps_mutex_);
    return jumps_;
  }
  // Waits until an address has been handed over that equals `address`.
  bool WaitForJump(const std::u16string& address) {
    std::unique_lock lock(jumps_mutex_);
    return jumped_.wait_for(lock, kDeadline, [&] { return seen_.contains(address); });
  }

  lvtest::DebugLines lines_;  // declared first: outlives the server's last lines
  ControlServer server_;
  std::mutex jumps_mutex_;
  std::condition_variable jumped_;
  std::vector<std::u16string> jumps_;
  std::set<std::u16string> seen_;
};

// Joins a group of threads, but gives up (and says so) when they do not end in time.
bool JoinAll(std::vector<std::thread>& threads, std::vector<std::future<void>>& done) {
  bool all = true;
  for (auto& f : done) all = all && f.wait_for(kDeadline) == std::future_status::ready;
  if (!all) {
    for (auto& t : threads) t.detach();
    return false;
  }
  for (auto& t : threads) t.join();
  return true;
}

TEST_F(ServerLoadTest, SixtyFourClientsGetEveryReplyOfTheirOwn) {
  constexpr int kClients = 64;
  constexpr int kCommands = 1000;
  Start();

  std::atomic<int> connected{0};
  std::atomic<int> finished{0};
  std::mutex failures_mutex;
  std::vector<std::string> failures;
  auto fail = [&](int id, int i, const std::string& what) {
    std::lock_guard lock(failures_mutex);
    failures.push_back("client " + std::to_string(id) + " command " + std::to_string(i) + ": " +
                       what);
  };

  std::vector<std::thread> threads;
  std::vector<std::future<void>> done;
  const auto started = std::chrono::steady_clock::now();
  for (int id = 0; id < kClients; ++id) {
    std::promise<void> promise;
    done.push_back(promise.get_future());
    threads.emplace_back([&, id, promise = std::move(promise)]() mutable {
      Client client(port());
      if (!client.connected()) fail(id, -1, "no connection");
      ++connected;
      // Everyone is connected before anyone counts, and stays until everyone is done, so
      // that every "check" sees all 64.
      const bool all_in = WaitFor([&] { return server_.ClientCount() == kClients; });
      if (!all_in) fail(id, -1, "not every client got in");
      for (int i = 0; i < kCommands && all_in; ++i) {
        const std::u16string tag =
            u"c" + lv::codepage::FromUtf8(std::to_string(id) + "-" + std::to_string(i));
        std::string expected;
        std::optional<std::u16string> jump;
        std::u16string command;
        switch (i % 5) {
          case 0:
            command = u"check";
            expected = "count:64";
            break;
          case 1:  // an echo with characters of the code page and one it lacks
            command = u"echo#" + tag + u"#\x670D\x52A1#\x0E01";
            expected = kPrefix + "echo#" + lv::codepage::ToUtf8(tag) + "#\xB7\xFE\xCE\xF1#?";
            break;
          case 2:
            command = u"jumpto#client://loadgame|http://127.0.0.1/" + tag;
            jump = u"http://127.0.0.1/" + tag;
            break;
          case 3:  // the launcher has no "showTip": echoed, quotes and all
            command = u"showTip#\"" + tag + u" x\"#text#1";
            expected = kPrefix + lv::codepage::ToGbk(command);
            break;
          case 4:  // an odd length: the last byte is dropped
            command = u"check#" + tag;
            expected = "count:64";
            break;
        }
        std::string bytes = Utf16(command);
        if (i % 5 == 4) bytes.push_back('\x7F');
        if (!client.Send(bytes)) {
          fail(id, i, "send failed");
          break;
        }
        if (jump) {
          if (!WaitForJump(*jump)) fail(id, i, "address not handed over");
          continue;
        }
        const std::string got = client.Read(expected.size());
        if (got != expected) {
          fail(id, i, "reply '" + got + "' instead of '" + expected + "'");
          break;
        }
      }
      ++finished;
      WaitFor([&] { return finished == kClients; });
      promise.set_value();
    });
  }
  ASSERT_TRUE(JoinAll(threads, done)) << "clients did not finish";
  const auto elapsed = std::chrono::steady_clock::now() - started;
  {
    std::lock_guard lock(failures_mutex);
    EXPECT_TRUE(failures.empty()) << failures.size() << " failures, first: " << failures.front();
  }

  // Every address arrived once, from the client and in the order it was sent.
  const auto jumps = Jumps();
  EXPECT_EQ(jumps.size(), static_cast<std::size_t>(kClients * kCommands / 5));
  std::map<std::string, int> next_by_client;
  for (const auto& address : jumps) {
    const std::string text = lv::codepage::ToUtf8(address);
    const auto dash = text.rfind('-');
    const std::string client = text.substr(0, dash);
    const int seq = std::stoi(text.substr(dash + 1));
    int& next = next_by_client.try_emplace(client, 2).first->second;
    EXPECT_EQ(seq, next) << text;
    next = seq + 5;
  }
  EXPECT_EQ(next_by_client.size(), static_cast<std::size_t>(kClients));
  ASSERT_TRUE(WaitFor([&] { return server_.ClientCount() == 0; }));
  // The debug channel delivers its lines on its own thread, after the clients have gone.
  EXPECT_TRUE(WaitFor([&] {
    return lines_.CountStarting(lv::protocol::kLauncherDisconnectPrefix) ==
           static_cast<std::size_t>(kClients);
  })) << lines_.CountStarting(lv::protocol::kLauncherDisconnectPrefix)
      << " disconnect lines";
  EXPECT_EQ(lines_.CountStarting(lv::protocol::kExceptionPrefix), 0u);
  std::printf("%d clients x %d commands in %.1f s\n", kClients, kCommands,
              std::chrono::duration<double>(elapsed).count());
}

TEST_F(ServerLoadTest, StopServerWhileSixtyFourClientsSendEndsEveryThread) {
  constexpr int kClients = 64;
  const std::size_t threads_before = ThreadBaseline();
  Start();

  std::atomic<int> answered{0};
  std::atomic<int> closed{0};
  std::vector<std::thread> threads;
  std::vector<std::future<void>> done;
  for (int id = 0; id < kClients; ++id) {
    std::promise<void> promise;
    done.push_back(promise.get_future());
    threads.emplace_back([&, id, promise = std::move(promise)]() mutable {
      Client client(port());
      bool counted = false;
      // Sends until the server ends the connection, mixing replies with hand-overs.
      for (int i = 0; client.connected(); ++i) {
        const bool jump = i % 3 == 2;
        const std::u16string command = jump ? u"jumpto#client://loadgame|http://127.0.0.1/stop"
                                            : u"echo#" + std::u16string(1, u'a' + id % 26);
        if (!client.SendCommand(command)) break;
        if (jump) continue;  // may coalesce with the next command: replies are not checked here
        const std::string reply = client.Read(kPrefix.size() + 6);
        if (client.eof()) break;
        if (!counted && reply.starts_with(kPrefix)) {
          counted = true;
          ++answered;
        }
      }
      ++closed;
      promise.set_value();
    });
  }
  ASSERT_TRUE(WaitFor([&] { return answered == kClients; })) << "not every client got a reply";
  ASSERT_EQ(server_.ClientCount(), static_cast<std::size_t>(kClients));

  auto stop = std::async(std::launch::async, [&] { lv::control::StopServer(server_); });
  ASSERT_EQ(stop.wait_for(kDeadline), std::future_status::ready) << "StopServer hangs";
  EXPECT_FALSE(server_.Active());
  EXPECT_EQ(server_.ClientCount(), 0u);
  // Every client thread has written its line before StopServer returned.
  EXPECT_EQ(lines_.CountStarting(lv::protocol::kLauncherDisconnectPrefix),
            static_cast<std::size_t>(kClients));

  ASSERT_TRUE(JoinAll(threads, done)) << "a client was never disconnected";
  EXPECT_EQ(closed, kClients);
  // The listener and all 64 client threads are gone.
  EXPECT_TRUE(WaitFor([&] { return ThreadCount() == threads_before; }))
      << ThreadCount() << " threads, " << threads_before << " before";
}

TEST_F(ServerLoadTest, TwoHundredStartsAndStopsLeaveNothingBehind) {
  Start();  // the first start sets up what lives as long as the process
  lv::control::StopServer(server_);
  const std::size_t threads_before = ThreadBaseline();
  const std::size_t descriptors_before = DescriptorCount();

  for (int cycle = 0; cycle < 200; ++cycle) {
    std::uint16_t port = 0;
    ASSERT_TRUE(lv::control::StartServer(server_, port).started) << "cycle " << cycle;
    {
      Client client(server_.ListeningPort());
      ASSERT_TRUE(client.SendCommand(u"check"));
      ASSERT_EQ(client.Read(7), "count:1") << "cycle " << cycle;
      lv::control::StopServer(server_);
      ASSERT_FALSE(server_.Active());
      ASSERT_EQ(client.ReadUntilClosed(), "") << "cycle " << cycle;
    }
    ASSERT_EQ(lines_.CountStarting(lv::protocol::kLauncherDisconnectPrefix),
              static_cast<std::size_t>(cycle + 1));
  }
  EXPECT_EQ(ThreadCount(), threads_before);
  EXPECT_EQ(DescriptorCount(), descriptors_before);
}

// A process at its descriptor limit: the accept fails. The listener says so, pauses instead of
// spinning on the connection that waits, and takes that client once a descriptor is free.
TEST_F(ServerLoadTest, NoDescriptorLeftIsReportedWithoutSpinningAndTheClientIsTakenLater) {
#ifdef LV_ADDRESS_SANITIZED
  // The address sanitizer's build also checks for undefined behaviour; that checker opens a pipe
  // to look at an object's type the first time it meets it, and reports an error where it
  // cannot.
  GTEST_SKIP() << "the undefined-behaviour checker needs descriptors of its own";
#endif
  Start();
  // Takes every descriptor but one (for the client) and gives them back at the end.
  struct Exhaustion {
    rlimit saved{};
    std::vector<int> fillers;
    bool ok = false;
    Exhaustion() {
      if (::getrlimit(RLIMIT_NOFILE, &saved) != 0) return;
      rlimit low = saved;
      low.rlim_cur = DescriptorCount() + 16;
      if (::setrlimit(RLIMIT_NOFILE, &low) != 0) return;
      for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) fillers.push_back(fd);
      ok = errno == EMFILE && !fillers.empty();
      if (!fillers.empty()) {
        ::close(fillers.back());
        fillers.pop_back();
      }
    }
    ~Exhaustion() {
      for (int fd : fillers) ::close(fd);
      ::setrlimit(RLIMIT_NOFILE, &saved);
    }
  };
  std::optional<Client> client;
  std::size_t reported = 0;
  std::chrono::milliseconds failing{};
  {
    Exhaustion exhaustion;
    ASSERT_TRUE(exhaustion.ok);
    const auto start = std::chrono::steady_clock::now();
    client.emplace(port());
    ASSERT_TRUE(client->connected());  // the system takes it; the server cannot
    ASSERT_TRUE(
        WaitFor([&] { return lines_.CountStarting(lv::protocol::kListenExceptionPrefix) >= 1; }));
    std::this_thread::sleep_for(500ms);
    reported = lines_.CountStarting(lv::protocol::kListenExceptionPrefix);
    failing = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
  }
  // A failed try every 100 ms at most, however long this thread took: not thousands.
  EXPECT_LE(reported, 2 + static_cast<std::size_t>(failing / 100ms)) << failing.count() << " ms";
  ASSERT_TRUE(client->SendCommand(u"check"));
  EXPECT_EQ(client->Read(7), "count:1");
  lv::control::StopServer(server_);
}

TEST_F(ServerLoadTest, IdleAndTricklingClientsHoldUpNeitherOthersNorTheStop) {
  Start();
  Client idle(port());  // connects and never sends
  // A unit at a time: each two-byte message is a one-letter command, echoed on its own.
  Client units(port());
  ASSERT_TRUE(WaitFor([&] { return server_.ClientCount() == 2; }));

  Client busy(port());
  const std::u16string word = u"trickle";
  for (int i = 0; i < 100; ++i) {
    const char16_t letter = word[i % word.size()];
    ASSERT_TRUE(units.SendCommand(std::u16string(1, letter)));
    ASSERT_EQ(units.Read(kPrefix.size() + 1), kPrefix + static_cast<char>(letter));
    const std::u16string text = u"busy" + std::u16string(1, u'0' + i % 10);
    ASSERT_TRUE(busy.SendCommand(text));
    ASSERT_EQ(busy.Read(kPrefix.size() + 5), kPrefix + lv::codepage::ToGbk(text));
  }

  // A byte at a time: a lone byte is no UTF-16 text, so the server ends that connection at
  // the first byte instead of waiting for the second.
  {
    Client bytes(port());
    ASSERT_TRUE(bytes.Send("c"));
    EXPECT_EQ(bytes.ReadUntilClosed(), "");
    ASSERT_TRUE(WaitFor([&] { return lines_.CountStarting(lv::protocol::kExceptionPrefix) == 1; }));
  }
  ASSERT_TRUE(busy.SendCommand(u"check"));
  EXPECT_EQ(busy.Read(7), "count:3");

  // The stop does not wait for the idle client to speak.
  auto stop = std::async(std::launch::async, [&] { lv::control::StopServer(server_); });
  ASSERT_EQ(stop.wait_for(kDeadline), std::future_status::ready) << "StopServer hangs";
  EXPECT_EQ(lines_.CountStarting(lv::protocol::kLauncherDisconnectPrefix), 4u);
  EXPECT_EQ(idle.ReadUntilClosed(), "");
  EXPECT_EQ(units.ReadUntilClosed(), "");
  EXPECT_EQ(busy.ReadUntilClosed(), "");
}

TEST_F(ServerLoadTest, AClientThatNeverReadsHoldsUpNeitherOthersNorTheStop) {
  Start();
  Client flooder(port());
  // Echo commands without ever reading a reply: once its receive buffer is full, the server's
  // send to it blocks, the server stops reading from it, and then this client's own sends would
  // block. Sending without waiting until the system refuses shows that point was reached.
  const std::string command = Utf16(u"flood#" + std::u16string(8000, u'x'));
  std::size_t sent = 0;
  for (;;) {
    const ssize_t n =
        ::send(flooder.fd(), command.data(), command.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
      ASSERT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK) << errno;
      break;
    }
    sent += static_cast<std::size_t>(n);
    ASSERT_LT(sent, 256u << 20) << "the server never stopped taking bytes";
  }
  Client other(port());
  ASSERT_TRUE(other.SendCommand(u"check"));
  EXPECT_EQ(other.Read(7), "count:2");

  auto stop = std::async(std::launch::async, [&] { lv::control::StopServer(server_); });
  ASSERT_EQ(stop.wait_for(kDeadline), std::future_status::ready) << "StopServer hangs";
  EXPECT_EQ(lines_.CountStarting(lv::protocol::kLauncherDisconnectPrefix), 2u);
  EXPECT_EQ(other.ReadUntilClosed(), "");
}

// What a page's fetch() sends with a text body. The two accept values differ by one byte, so
// that the body lands once on an even and once on an odd offset.
std::string HttpHeaders(std::uint16_t port, std::size_t body_size, const std::string& accept) {
  return "POST /cmd HTTP/1.1\r\n"
         "Host: 127.0.0.1:" +
         std::to_string(port) +
         "\r\n"
         "Connection: keep-alive\r\n"
         "Content-Length: " +
         std::to_string(body_size) +
         "\r\n"
         "User-Agent: Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko)\r\n"
         "Content-Type: text/plain;charset=UTF-8\r\n"
         "Accept: " +
         accept +
         "\r\n"
         "Origin: http://attacker.invalid\r\n"
         "Referer: http://attacker.invalid/\r\n"
         "Accept-Encoding: gzip, deflate\r\n"
         "Accept-Language: en-US,en;q=0.9\r\n"
         "\r\n";
}

TEST_F(ServerLoadTest, ABrowsersHttpRequestIsOnlyEchoed) {
  Start();
  const std::string body = Utf16(u"jumpto#client://loadgame|http://attacker.invalid/");
  for (const std::string accept : {"*/*", "*/**"}) {
    SCOPED_TRACE(accept);
    // Headers and a small body in one piece, as a browser sends them.
    {
      const std::string request = HttpHeaders(port(), body.size(), accept) + body;
      Client client(port());
      ASSERT_TRUE(client.Send(request));
      const std::string expected =
          kPrefix + lv::codepage::ToGbk(lv::protocol::DecodeCommandText(request));
      EXPECT_EQ(client.ReadUntilClosed(), expected);
    }
    // A larger body goes out after the headers, so it can arrive as a message of its own: the
    // connection has ended by then.
    {
      const std::string headers = HttpHeaders(port(), body.size(), accept);
      Client client(port());
      ASSERT_TRUE(client.Send(headers));
      const std::string expected =
          kPrefix + lv::codepage::ToGbk(lv::protocol::DecodeCommandText(headers));
      EXPECT_EQ(client.Read(expected.size()), expected);
      client.Send(body);  // may fail: the server has closed
      EXPECT_EQ(client.ReadUntilClosed(), "");
    }
  }
  // The server handles a connection's messages in order, and each has ended its connection
  // before its body could be read: no address can have been handed over.
  EXPECT_TRUE(Jumps().empty());
  EXPECT_EQ(lines_.CountStarting(lv::protocol::kExceptionPrefix), 0u);
  ASSERT_TRUE(WaitFor([&] { return server_.ClientCount() == 0; }));
  Client client(port());
  ASSERT_TRUE(client.SendCommand(u"check"));
  EXPECT_EQ(client.Read(7), "count:1");
}

}  // namespace
