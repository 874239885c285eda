/*
 * Carries signals from the handler to ordinary code: the constructor makes the pipe and installs
 * the handler, which finds the write end through a global, and Take drains the read end.
 */
#include "platform/posix/exit_signal_pipe.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace lv::platform {
namespace {

// The handler's only state: where to write.
volatile sig_atomic_t g_write_fd = -1;

extern "C" void OnExitSignal(int number) {
  // write may change errno, and the interrupted code may not have read its own value yet.
  const int saved_errno = errno;
  const auto byte = static_cast<unsigned char>(number);
  // A full pipe already holds a wake-up; nothing else can be done inside a handler.
  [[maybe_unused]] const ssize_t written = write(g_write_fd, &byte, 1);
  errno = saved_errno;
}

}  // namespace

ExitSignalPipe::ExitSignalPipe() {
  // Non-blocking, so a full pipe cannot stall the handler and Take's loop ends once the pipe is
  // empty.
  if (pipe2(fds_, O_NONBLOCK | O_CLOEXEC) != 0) {
    fds_[0] = fds_[1] = -1;
    return;
  }
  // Set before the first sigaction, so the handler has a descriptor from its first run.
  g_write_fd = fds_[1];
  for (int i = 0; i < 3; ++i) {
    const int number = kSignals[i];
    struct sigaction current {};
    sigaction(number, nullptr, &current);
    if (number != SIGTERM && current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnExitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    installed_[i] = sigaction(number, &action, &previous_[i]) == 0;
  }
}

ExitSignalPipe::~ExitSignalPipe() {
  // Handlers go back before the pipe closes; otherwise a signal could write to a closed
  // descriptor.
  for (int i = 0; i < 3; ++i)
    if (installed_[i]) sigaction(kSignals[i], &previous_[i], nullptr);
  if (fds_[0] < 0) return;
  g_write_fd = -1;
  close(fds_[1]);
  close(fds_[0]);
}

std::vector<int> ExitSignalPipe::Take() {
  std::vector<int> taken;
  if (fds_[0] < 0) return taken;
  unsigned char buffer[16];
  ssize_t n;
  while ((n = read(fds_[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
    for (ssize_t i = 0; i < n; ++i) taken.push_back(buffer[i]);
  return taken;
}

}  // namespace lv::platform
