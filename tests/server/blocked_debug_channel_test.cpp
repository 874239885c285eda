// Standard error as the debug lines' channel. On a pipe that nobody drains (a launcher started
// by a desktop that never reads its output): the servers' lines must not hold up a client
// thread, and so the user-interface thread's StopServer, which waits for those threads. On a
// file: the lines come out whole and in order.
#ifndef _WIN32
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "control/control_server.h"
#include "control/server_protocol.h"
#include "loopback_client/loopback_client.h"
#include "platform/debug_output.h"
#include "support/debug_lines.h"

namespace {

using namespace std::chrono_literals;

// Points standard error at a pipe and fills it, so that the next write to it blocks.
class FullStandardError {
 public:
  FullStandardError() {
    if (::pipe(fds_) != 0) return;
    saved_ = ::dup(STDERR_FILENO);
    ::dup2(fds_[1], STDERR_FILENO);
    const int flags = ::fcntl(fds_[1], F_GETFL);
    ::fcntl(fds_[1], F_SETFL, flags | O_NONBLOCK);
    const std::string block(4096, 'x');
    while (::write(fds_[1], block.data(), block.size()) > 0) {
    }
    ::fcntl(fds_[1], F_SETFL, flags);  // blocking again, and full
    ok_ = true;
  }
  // Reads the pipe until every queued line (and the count of dropped ones) went through it,
  // then points standard error back where it was. Returns what was read.
  std::string DrainAndRestore() {
    const int flags = ::fcntl(fds_[0], F_GETFL);
    ::fcntl(fds_[0], F_SETFL, flags | O_NONBLOCK);
    std::string got;
    char buffer[65536];
    auto read_all = [&] {
      for (ssize_t n; (n = ::read(fds_[0], buffer, sizeof buffer)) > 0;) {
        got.append(buffer, static_cast<std::size_t>(n));
      }
    };
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    for (;;) {
      read_all();
      if (lv::FlushDebugOutput(10ms) || std::chrono::steady_clock::now() > deadline) break;
    }
    read_all();
    ::dup2(saved_, STDERR_FILENO);
    ::close(fds_[1]);
    ::close(fds_[0]);
    ::close(saved_);
    return got;
  }
  bool ok() const { return ok_; }

 private:
  int fds_[2] = {-1, -1};
  int saved_ = -1;
  bool ok_ = false;
};

TEST(BlockedDebugChannel, StopServerReturnsAndTheDroppedLinesAreCounted) {
  const lv::DebugSink previous = lv::SetDebugSink({});  // the system channel itself
  FullStandardError stderr_pipe;
  ASSERT_TRUE(stderr_pipe.ok());

  lv::control::ControlServer server;
  lv::control::ConfigureServer(server, lv::protocol::ServerKind::kLauncher);
  server.SetEvents(lv::control::StandardEvents(server, lv::protocol::ServerKind::kLauncher, {}));
  std::uint16_t port = 0;
  ASSERT_TRUE(lv::control::StartServer(server, port).started);

  // Clients that fail write two lines each.
  for (int round = 0; round < 3; ++round) {
    std::vector<std::unique_ptr<lv::loopback::LoopbackClient>> clients;
    for (int i = 0; i < 100; ++i) {
      clients.push_back(std::make_unique<lv::loopback::LoopbackClient>(server.ListeningPort()));
      clients.back()->Send(lv::loopback::Utf16(u"jumpto"));
    }
    for (auto& client : clients) client->ReadUntilClosed();
  }
  // And more than the queue holds, straight from here: none of these calls may block either.
  for (std::size_t i = 0; i < lv::kDebugQueueMax * 2; ++i) lv::DebugOutput(u"filler");
  std::vector<std::unique_ptr<lv::loopback::LoopbackClient>> open;
  for (int i = 0; i < 10; ++i) {
    open.push_back(std::make_unique<lv::loopback::LoopbackClient>(server.ListeningPort()));
  }
  ASSERT_TRUE(lvtest::WaitFor([&] { return server.ClientCount() == 10; }, 20s));

  // The stop writes ten more lines on a channel that takes none; it must come back anyway.
  auto stopped = std::async(std::launch::async, [&] { lv::control::StopServer(server); });
  const bool returned = stopped.wait_for(20s) == std::future_status::ready;
  const std::string written = stderr_pipe.DrainAndRestore();
  lv::SetDebugSink(previous);
  ASSERT_TRUE(returned) << "StopServer blocked on the debug channel";
  EXPECT_FALSE(server.Active());
  EXPECT_NE(written.find("Debug output dropped\xEF\xBC\x9A"), std::string::npos);
}

// Standard error on a file: lines that several threads write at once come out whole, one to a
// line, each thread's in its own order, although the writer gathers them and writes many at once.
TEST(StandardErrorChannel, LinesFromManyThreadsComeOutWholeAndInEachThreadsOrder) {
  const lv::DebugSink previous = lv::SetDebugSink({});
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::fflush(stderr);
  const int saved = ::dup(STDERR_FILENO);
  ::dup2(::fileno(file), STDERR_FILENO);

  constexpr int kThreads = 4;
  constexpr int kLines = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) {
        std::u16string line = u"TCP\u8FDE\u63A5\uFF1Athread ";
        line += static_cast<char16_t>(u'A' + t);
        for (char c : " line " + std::to_string(i)) line += static_cast<char16_t>(c);
        lv::DebugOutput(line);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  const bool flushed = lv::FlushDebugOutput(20s);
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  lv::SetDebugSink(previous);
  ASSERT_TRUE(flushed);

  std::rewind(file);
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  std::fclose(file);

  int next[kThreads] = {};
  std::size_t count = 0;
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1) {
    const std::string line = text.substr(start, end - start);
    const std::string head = "TCP\xE8\xBF\x9E\xE6\x8E\xA5\xEF\xBC\x9Athread ";
    ASSERT_EQ(line.rfind(head, 0), 0u) << line;
    const int t = line[head.size()] - 'A';
    ASSERT_TRUE(t >= 0 && t < kThreads) << line;
    EXPECT_EQ(line.substr(head.size() + 1), " line " + std::to_string(next[t])) << line;
    ++next[t];
    ++count;
  }
  EXPECT_EQ(count, static_cast<std::size_t>(kThreads * kLines));
  EXPECT_EQ(text.back(), '\n');
}

}  // namespace
#endif
