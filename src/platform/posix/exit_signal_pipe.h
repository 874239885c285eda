// SIGTERM, SIGINT and SIGHUP as bytes on a pipe, so that the program ends through its event
// loop (and writes what it must) instead of wherever the signal happened to land. The handler
// writes the signal's number as one byte and does nothing else.
#pragma once

#include <signal.h>
#include <vector>

namespace lv::platform {

class ExitSignalPipe {
 public:
  // The signals taken over. SIGINT and SIGHUP stay ignored when the process was started with
  // them ignored (as nohup and background jobs do); SIGTERM is always taken.
  static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

  // Makes the pipe and installs the handler. One instance per process at a time.
  ExitSignalPipe();
  // Puts the previous handlers back and closes the pipe.
  ~ExitSignalPipe();
  ExitSignalPipe(const ExitSignalPipe&) = delete;
  ExitSignalPipe& operator=(const ExitSignalPipe&) = delete;

  // False when the pipe could not be made (then no handler was installed).
  bool ok() const { return fds_[0] >= 0; }
  // Becomes readable when a signal has arrived.
  int read_fd() const { return fds_[0]; }
  // The signals that arrived since the last call, in order; empty when none did.
  std::vector<int> Take();

 private:
  // Read end, write end.
  int fds_[2] = {-1, -1};
  struct sigaction previous_[3] = {};
  bool installed_[3] = {};
};

}  // namespace lv::platform
