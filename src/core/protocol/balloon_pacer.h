// At most one balloon a second from the control protocol: a page (or any local program) that
// sends them in a loop would otherwise bury the desktop in notifications. A balloon that comes
// too soon waits, and a later one replaces it, so the last word still reaches the player. Each
// showTip sets the icon kind when it arrives, whether its balloon is shown or replaced: a
// replacing balloon whose kind leaves the icon as it is takes the kind of the one it replaces.
#pragma once

#include <chrono>
#include <optional>

#include "core/protocol/control_protocol.h"

namespace lv::protocol {

class BalloonPacer {
 public:
  using Clock = std::chrono::steady_clock;

  explicit BalloonPacer(Clock::duration interval = std::chrono::seconds(1)) : interval_(interval) {}

  // A balloon asked for at `now`: given back to be shown at once when the last one shown is at
  // least an interval old and none waits; otherwise it waits in place of any waiting one.
  std::optional<BalloonRequest> Offer(BalloonRequest balloon, Clock::time_point now);

  // When the waiting balloon may be shown; nullopt when none waits.
  std::optional<Clock::time_point> WaitingUntil() const;

  // The waiting balloon, once its time has come (it then counts as shown at `now`).
  std::optional<BalloonRequest> TakeDue(Clock::time_point now);

  // The icon kind that the waiting balloon has set already; nullopt when none waits or its
  // kind leaves the icon as it is. A hide-to-tray balloon shown meanwhile carries it.
  std::optional<BalloonIcon> WaitingIcon() const;

 private:
  Clock::duration interval_;
  std::optional<Clock::time_point> lastShown_;
  std::optional<BalloonRequest> waiting_;
};

}  // namespace lv::protocol
