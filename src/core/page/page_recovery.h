// What a window does when its page cannot be shown: the page's renderer ended (out of memory
// after hours, a graphics driver fault), or the page did not load because the publisher could
// not be reached (maintenance, a network that comes up after login). Both windows drive these
// from the engine's signals and their own timers; the time points come from the caller, so the
// rules run the same without a display.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <vector>

namespace lv::page {

using Clock = std::chrono::steady_clock;

// ---- a renderer that ends ----

// How the engine says a renderer ended, in its own numbering (0..3).
enum class RendererEnd { kNormal = 0, kAbnormal = 1, kCrashed = 2, kKilled = 3 };

// The engine's status number; an unknown number counts as abnormal.
RendererEnd RendererEndFromStatus(int status);

// A short English name for the debug line ("normal", "abnormal", "crashed", "killed").
const char* RendererEndName(RendererEnd end);

struct CrashReloadRules {
  std::chrono::milliseconds reload_delay{2000};  // the message shows this long first
  int max_reloads = 3;                           // automatic reloads within `window`
  std::chrono::milliseconds window{60000};
  // A page that loaded and then ran this long without its renderer ending starts afresh.
  std::chrono::milliseconds healthy_after{30000};
  // A renderer that ends this soon after the player's own reload, killed or normally, is the
  // one that reload replaced.
  std::chrono::milliseconds replaced_within{5000};
};

enum class CrashAction {
  kNone,           // no crash: nothing to show, nothing to reload
  kReloadSoon,     // show the message; the page is loaded again at `reload_at`
  kWaitForPlayer,  // show the message with the reload button; no more reloads by themselves
};

struct CrashDecision {
  CrashAction action = CrashAction::kNone;
  Clock::time_point reload_at{};  // kReloadSoon only
  int reload = 0;                 // kReloadSoon: which automatic reload this is, from 1
  friend bool operator==(const CrashDecision&, const CrashDecision&) = default;
};

class CrashReloadSchedule {
 public:
  explicit CrashReloadSchedule(CrashReloadRules rules = {}) : rules_(rules) {}

  // The page's renderer ended with `end` at `now`.
  CrashDecision OnRendererEnded(RendererEnd end, Clock::time_point now);

  // When the automatic reload is due; nullopt when none is pending.
  std::optional<Clock::time_point> ReloadDueAt() const { return reloadAt_; }

  // True once, when the pending automatic reload's time has come: the window reloads then.
  bool TakeDueReload(Clock::time_point now);

  // The player asked for the page (F5, the refresh button, the reload button): any pending
  // automatic reload is dropped and the count starts afresh.
  void OnPlayerReload(Clock::time_point now);

  // The page finished loading.
  void OnPageLoaded(Clock::time_point now);

  // True after the automatic reloads ran out, until the player reloads.
  bool WaitingForPlayer() const { return waitingForPlayer_; }

 private:
  CrashReloadRules rules_;
  std::deque<Clock::time_point> reloads_;  // the automatic reloads still inside the window
  std::optional<Clock::time_point> reloadAt_;
  std::optional<Clock::time_point> loadedAt_;
  std::optional<Clock::time_point> playerReloadAt_;
  bool waitingForPlayer_ = false;
};

// ---- a page that does not load ----

// The engine's error domain of a failed load, in its own numbering (0..7).
enum class LoadErrorDomain {
  kNone = 0,
  kInternal = 1,
  kConnection = 2,
  kCertificate = 3,
  kHttp = 4,
  kFtp = 5,
  kDns = 6,
  kHttpStatusCode = 7,
};

enum class LoadFailure {
  kNone,           // no failure
  kAborted,        // stopped or replaced by another navigation: nothing to show or retry
  kNetwork,        // the publisher was not reached: the message, and retries on the schedule
  kPublisherPage,  // the publisher answered with an error page of its own: shown as sent
  kOther,          // any other failure (certificate, a blocked address): the message only
};

// Decides from the domain (a number as the engine gives it; unknown numbers are kOther) and the
// code: the network error number, negative as the engine's network layer numbers them (its
// magnitude is read, so either sign works), or the HTTP status for kHttpStatusCode.
LoadFailure ClassifyLoadFailure(int domain, int code);

struct RetryRules {
  // The waits before each automatic retry in a row; the last one repeats.
  std::vector<std::chrono::milliseconds> waits{std::chrono::seconds(3),  std::chrono::seconds(6),
                                               std::chrono::seconds(12), std::chrono::seconds(24),
                                               std::chrono::seconds(48), std::chrono::seconds(60)};
};

class NetworkRetrySchedule {
 public:
  explicit NetworkRetrySchedule(RetryRules rules = {});

  // A load failed for a network reason at `now`: the next retry is set up, one step longer than
  // the one before. Gives the time it is due (nullopt while the window is hidden: the wait
  // starts when it is shown).
  std::optional<Clock::time_point> OnNetworkFailure(Clock::time_point now);

  // The page loaded (or the publisher answered, even with an error page): the waits start
  // again from the shortest, and no retry is pending.
  void OnPageLoaded();

  // The window was hidden or shown. While hidden nothing is retried; the wait that was left
  // goes on when the window is shown again. OnShown gives the time the retry is due then.
  void OnHidden(Clock::time_point now);
  std::optional<Clock::time_point> OnShown(Clock::time_point now);

  // When the pending retry is due; nullopt when none is pending or the window is hidden.
  std::optional<Clock::time_point> RetryDueAt() const;

  // True once, when the pending retry's time has come and the window is shown: the window
  // loads the page again then.
  bool TakeDueRetry(Clock::time_point now);

  // The player's retry button: the pending retry is done now (the caller loads the page), so
  // it is dropped; the waits keep growing if the page fails again.
  void OnPlayerRetry();

  // How many failures in a row so far.
  int Failures() const { return failures_; }

 private:
  RetryRules rules_;
  int failures_ = 0;
  bool hidden_ = false;
  std::optional<Clock::time_point> retryAt_;       // while shown
  std::optional<Clock::duration> leftWhenHidden_;  // while hidden
};

}  // namespace lv::page
