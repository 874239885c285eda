// The listener thread when taking a client fails for want of memory: the connection is lost,
// the listener is not, and the next client is served.
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <thread>

#include "control/control_server.h"
#include "control/server_protocol.h"
#include "core/protocol/server_debug_lines.h"
#include "loopback_client/loopback_client.h"
#include "support/debug_lines.h"
#include "support/sanitizers.h"

#ifndef LV_SANITIZED
namespace {
// While armed, the next allocation made off the test's own thread fails: the listener's first
// step in taking the client that the test connects.
std::atomic<int> g_failures_left{0};
std::atomic<std::thread::id> g_spared_thread{};
}  // namespace

void* operator new(std::size_t size) {
  if (g_failures_left.load(std::memory_order_relaxed) > 0 &&
      std::this_thread::get_id() != g_spared_thread.load(std::memory_order_relaxed) &&
      g_failures_left.fetch_sub(1) > 0) {
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// The compiler cannot see that the operator new above is the one these pair with.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

using namespace std::chrono_literals;

TEST(AcceptFailure, NoMemoryToTakeAClientCostsThatClientOnly) {
#ifdef LV_SANITIZED
  GTEST_SKIP() << "the sanitizers own operator new";
#else
  lvtest::DebugLines lines;
  lv::control::ControlServer server;
  lv::control::ConfigureServer(server, lv::protocol::ServerKind::kLauncher);
  server.SetEvents(lv::control::StandardEvents(server, lv::protocol::ServerKind::kLauncher, {}));
  std::uint16_t port = 0;
  ASSERT_TRUE(lv::control::StartServer(server, port).started);

  g_spared_thread = std::this_thread::get_id();
  g_failures_left = 1;
  {
    lv::loopback::LoopbackClient lost(server.ListeningPort());
    ASSERT_TRUE(lost.connected());
    EXPECT_EQ(lost.ReadUntilClosed(), std::optional<std::string>(""));  // it could not be taken
  }
  EXPECT_EQ(g_failures_left.load(), 0);
  g_failures_left = 0;
  ASSERT_TRUE(lvtest::WaitFor(
      [&] { return lines.CountStarting(lv::protocol::kListenExceptionPrefix) == 1; }, 20s));

  EXPECT_TRUE(server.Active());
  lv::loopback::LoopbackClient next(server.ListeningPort());
  EXPECT_EQ(next.Exchange(lv::loopback::Utf16(u"check"), 7), "count:1");
  lv::control::StopServer(server);
#endif
}

}  // namespace
