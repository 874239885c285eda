/*
 * Spaces balloons out by holding at most one waiting request beside the time of the last one
 * shown. Offer either returns a balloon or stores it; a stored one comes out only through TakeDue,
 * which the caller must call once WaitingUntil has passed.
 */
#include "core/protocol/balloon_pacer.h"

#include <utility>

namespace lv::protocol {

std::optional<BalloonRequest> BalloonPacer::Offer(BalloonRequest balloon, Clock::time_point now) {
  if (!waiting_ && (!lastShown_ || now - *lastShown_ >= interval_)) {
    lastShown_ = now;
    return balloon;
  }
  if (waiting_ && !BalloonIconFromKind(balloon.kind)) balloon.kind = waiting_->kind;
  waiting_ = std::move(balloon);
  return std::nullopt;
}

std::optional<BalloonIcon> BalloonPacer::WaitingIcon() const {
  return waiting_ ? BalloonIconFromKind(waiting_->kind) : std::nullopt;
}

std::optional<BalloonPacer::Clock::time_point> BalloonPacer::WaitingUntil() const {
  if (!waiting_) return std::nullopt;
  return lastShown_ ? *lastShown_ + interval_ : Clock::time_point{};
}

std::optional<BalloonRequest> BalloonPacer::TakeDue(Clock::time_point now) {
  const auto until = WaitingUntil();
  if (!until || now < *until) return std::nullopt;
  lastShown_ = now;
  // The exchange empties the slot, so the next Offer can show directly after another interval.
  return std::exchange(waiting_, std::nullopt);
}

}  // namespace lv::protocol
