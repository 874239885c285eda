// The signal pipe with real signals sent to this process.
#ifndef _WIN32

#include "platform/posix/exit_signal_pipe.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <vector>

namespace {

using lv::platform::ExitSignalPipe;

// A zero timeout makes poll return at once, and nothing is read, so checking does not use up a
// waiting byte.
bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
}

// Returns the handler now installed for a signal. The null second argument makes sigaction report
// the current action without changing it.
void (*Disposition(int number))(int) {
  struct sigaction current {};
  sigaction(number, nullptr, &current);
  return current.sa_handler;
}

TEST(ExitSignalPipe, EachSignalBecomesOneByteAndTheProcessLivesOn) {
  ExitSignalPipe pipe;
  ASSERT_TRUE(pipe.ok());
  EXPECT_FALSE(Readable(pipe.read_fd()));
  EXPECT_TRUE(pipe.Take().empty());
  // raise returns only after the handler has run, so the three bytes are in the pipe, in this
  // order, before Take reads them.
  ASSERT_EQ(raise(SIGTERM), 0);
  ASSERT_EQ(raise(SIGINT), 0);
  ASSERT_EQ(raise(SIGHUP), 0);
  EXPECT_TRUE(Readable(pipe.read_fd()));
  EXPECT_EQ(pipe.Take(), (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));
  EXPECT_FALSE(Readable(pipe.read_fd()));
}

TEST(ExitSignalPipe, ThePreviousHandlersComeBack) {
  // Signal handlers belong to the whole process, so this test depends on starting from the
  // defaults.
  for (int number : ExitSignalPipe::kSignals) ASSERT_EQ(Disposition(number), SIG_DFL);
  {
    ExitSignalPipe pipe;
    ASSERT_TRUE(pipe.ok());
    for (int number : ExitSignalPipe::kSignals) EXPECT_NE(Disposition(number), SIG_DFL);
  }
  for (int number : ExitSignalPipe::kSignals) EXPECT_EQ(Disposition(number), SIG_DFL);
}

// A signal ignored beforehand keeps that setting, except SIGTERM, which the pipe takes over for
// its lifetime and then returns to ignored.
TEST(ExitSignalPipe, SignalsIgnoredAtStartStayIgnoredButTermination) {
  signal(SIGHUP, SIG_IGN);
  signal(SIGINT, SIG_IGN);
  signal(SIGTERM, SIG_IGN);
  {
    ExitSignalPipe pipe;
    ASSERT_TRUE(pipe.ok());
    EXPECT_EQ(Disposition(SIGHUP), SIG_IGN);
    EXPECT_EQ(Disposition(SIGINT), SIG_IGN);
    // Still ignored, so it leaves no byte; Take below finds SIGTERM alone.
    ASSERT_EQ(raise(SIGHUP), 0);
    ASSERT_EQ(raise(SIGTERM), 0);
    EXPECT_EQ(pipe.Take(), std::vector<int>{SIGTERM});
  }
  EXPECT_EQ(Disposition(SIGTERM), SIG_IGN);
  // Back to the defaults that the handler test above asserts at its start.
  signal(SIGHUP, SIG_DFL);
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
}

}  // namespace

#endif
