/*
 * Turns exit signals arriving through a pipe into a Qt signal on the event loop; where _WIN32 is
 * defined, the object does nothing.
 */
#include "adapters/exit_requests.h"

#include <QSocketNotifier>

#ifndef _WIN32
#include "platform/posix/exit_signal_pipe.h"
#endif

namespace lv {

#ifndef _WIN32

ExitRequests::ExitRequests(QObject* parent)
    : QObject(parent), pipe_(std::make_unique<platform::ExitSignalPipe>()) {
  // Without a working pipe, notifier_ stays null and requested() is never emitted.
  if (!pipe_->ok()) return;
  notifier_ = new QSocketNotifier(pipe_->read_fd(), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    if (!pipe_->Take().empty()) emit requested();
  });
}

// The notifier goes before the pipe it watches.
ExitRequests::~ExitRequests() { delete notifier_; }

#else

ExitRequests::ExitRequests(QObject* parent) : QObject(parent) {}
ExitRequests::~ExitRequests() = default;

#endif

}  // namespace lv
