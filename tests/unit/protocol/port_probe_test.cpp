/*
 * ProbePorts calls a start function with one port after another until it returns without throwing.
 * The port is passed by reference and ends at the number that worked; the result tells whether the
 * start succeeded, how many attempts failed and the last error text.
 */
#include "core/protocol/port_probe.h"

#include <gtest/gtest.h>
#include <set>
#include <stdexcept>

namespace {

TEST(PortProbe, StepsPastBusyPortsAndKeepsTheOneThatWorked) {
  std::set<std::uint16_t> busy{3581, 3582};
  std::vector<std::uint16_t> tried;
  std::uint16_t port = lv::protocol::kLauncherPortStart;
  const auto result = lv::protocol::ProbePorts(port, [&](std::uint16_t p) {
    tried.push_back(p);
    if (busy.count(p)) throw std::runtime_error("in use");
  });
  EXPECT_TRUE(result.started);
  EXPECT_EQ(port, 3583);
  EXPECT_EQ(result.failures, 2u);
  EXPECT_EQ(tried, (std::vector<std::uint16_t>{3581, 3582, 3583}));
}

TEST(PortProbe, WrapsFrom65535ToZero) {
  EXPECT_EQ(lv::protocol::NextPort(65535), 0);
  std::uint16_t port = 65534;
  std::vector<std::uint16_t> tried;
  const auto result = lv::protocol::ProbePorts(port, [&](std::uint16_t p) {
    tried.push_back(p);
    if (p != 0) throw std::runtime_error("in use");
  });
  EXPECT_TRUE(result.started);
  EXPECT_EQ(port, 0);
  // Zero is tried like any other number after 65535; the search does not stop at the top of the
  // range.
  EXPECT_EQ(tried, (std::vector<std::uint16_t>{65534, 65535, 0}));
}

TEST(PortProbe, GivesUpAfterTheWholeRangeWhenNothingBinds) {
  std::uint16_t port = lv::protocol::kGamePortStart;
  std::size_t calls = 0;
  const auto result = lv::protocol::ProbePorts(port, [&](std::uint16_t) {
    ++calls;
    throw std::runtime_error("no socket layer");
  });
  EXPECT_FALSE(result.started);
  // With 65536 attempts each 16-bit number is tried once, and the last step leads back to the
  // starting port.
  EXPECT_EQ(calls, lv::protocol::kMaxStartAttempts);
  EXPECT_EQ(calls, 65536u);
  EXPECT_EQ(port, lv::protocol::kGamePortStart) << "one full turn brings the port back";
  EXPECT_EQ(result.last_error, "no socket layer");
}

}  // namespace
