/*
 * Decides when a window loads its page again, after a renderer that ended or a load that failed.
 * Both schedules hold only state and time points: an event sets a due time, and the caller claims
 * it once through the matching Take call. The crash schedule stops after a number of reloads
 * inside a sliding window, while the network schedule keeps retrying and pauses while hidden.
 */
#include "core/page/page_recovery.h"

#include <algorithm>
#include <utility>

namespace lv::page {

RendererEnd RendererEndFromStatus(int status) {
  if (status >= 0 && status <= 3) return static_cast<RendererEnd>(status);
  return RendererEnd::kAbnormal;
}

const char* RendererEndName(RendererEnd end) {
  switch (end) {
    case RendererEnd::kNormal: return "normal";
    case RendererEnd::kAbnormal: return "abnormal";
    case RendererEnd::kCrashed: return "crashed";
    case RendererEnd::kKilled: return "killed";
  }
  return "abnormal";
}

CrashDecision CrashReloadSchedule::OnRendererEnded(RendererEnd end, Clock::time_point now) {
  if (end == RendererEnd::kNormal) return {};
  const bool after_player_reload =
      playerReloadAt_ && now - *playerReloadAt_ <= rules_.replaced_within;
  // The player's reload can account for one end only, so its time is used up here, even when the
  // end came too late to match.
  playerReloadAt_.reset();
  if (after_player_reload && end == RendererEnd::kKilled) return {};
  if (waitingForPlayer_) return {CrashAction::kWaitForPlayer, {}, 0};
  // One end told twice before the reload: still the same reload.
  if (reloadAt_) {
    return {CrashAction::kReloadSoon, *reloadAt_, static_cast<int>(reloads_.size())};
  }

  // A long enough run clears the count; the load time is then dropped so that one load cannot be
  // credited to a later end as well.
  if (loadedAt_ && now - *loadedAt_ >= rules_.healthy_after) reloads_.clear();
  loadedAt_.reset();
  while (!reloads_.empty() && now - reloads_.front() >= rules_.window) reloads_.pop_front();
  // With the default rules, ends at 0, 10 and 20 s get reloads 1, 2 and 3, and one at 30 s waits
  // for the player.
  if (static_cast<int>(reloads_.size()) >= rules_.max_reloads) {
    waitingForPlayer_ = true;
    return {CrashAction::kWaitForPlayer, {}, 0};
  }
  reloads_.push_back(now);
  reloadAt_ = now + rules_.reload_delay;
  return {CrashAction::kReloadSoon, *reloadAt_, static_cast<int>(reloads_.size())};
}

bool CrashReloadSchedule::TakeDueReload(Clock::time_point now) {
  if (!reloadAt_ || now < *reloadAt_) return false;
  // Until this is cleared, OnRendererEnded takes a further end for the same one and plans no new
  // reload.
  reloadAt_.reset();
  return true;
}

void CrashReloadSchedule::OnPlayerReload(Clock::time_point now) {
  reloadAt_.reset();
  reloads_.clear();
  waitingForPlayer_ = false;
  playerReloadAt_ = now;
}

void CrashReloadSchedule::OnPageLoaded(Clock::time_point now) { loadedAt_ = now; }

// The code is widened before negation, as the smallest int has no positive counterpart. Domain 1
// with code -7 gives kNetwork, with -3 kAborted.
LoadFailure ClassifyLoadFailure(int domain, int code) {
  // The engine's network layer numbers its errors below zero; read the magnitude.
  const long long number = code < 0 ? -static_cast<long long>(code) : code;
  switch (static_cast<LoadErrorDomain>(domain)) {
    case LoadErrorDomain::kNone: return LoadFailure::kNone;
    case LoadErrorDomain::kConnection:
    case LoadErrorDomain::kDns: return LoadFailure::kNetwork;
    case LoadErrorDomain::kHttpStatusCode: return LoadFailure::kPublisherPage;
    case LoadErrorDomain::kInternal:
      if (number == 3) return LoadFailure::kAborted;  // ABORTED: stopped, or another load began
      // TIMED_OUT, SOCKET_NOT_CONNECTED, NETWORK_CHANGED: the way there, not the page.
      if (number == 7 || number == 15 || number == 21) return LoadFailure::kNetwork;
      return LoadFailure::kOther;
    case LoadErrorDomain::kHttp:
      // EMPTY_RESPONSE: a server that closes without answering, as one does while it restarts.
      return number == 324 ? LoadFailure::kNetwork : LoadFailure::kOther;
    case LoadErrorDomain::kCertificate:
    case LoadErrorDomain::kFtp: return LoadFailure::kOther;
  }
  return LoadFailure::kOther;
}

NetworkRetrySchedule::NetworkRetrySchedule(RetryRules rules) : rules_(std::move(rules)) {
  // OnNetworkFailure indexes with size() - 1, so the list must hold at least one wait.
  if (rules_.waits.empty()) rules_.waits.emplace_back(std::chrono::seconds(60));
}

std::optional<Clock::time_point> NetworkRetrySchedule::OnNetworkFailure(Clock::time_point now) {
  // With the default waits, failures 1 to 6 wait 3, 6, 12, 24, 48 and 60 s, and the seventh stays
  // at 60.
  const std::size_t step = std::min<std::size_t>(failures_, rules_.waits.size() - 1);
  const Clock::duration wait = rules_.waits[step];
  ++failures_;
  if (hidden_) {
    leftWhenHidden_ = wait;
    retryAt_.reset();
    return std::nullopt;
  }
  retryAt_ = now + wait;
  return retryAt_;
}

void NetworkRetrySchedule::OnPageLoaded() {
  failures_ = 0;
  retryAt_.reset();
  leftWhenHidden_.reset();
}

void NetworkRetrySchedule::OnHidden(Clock::time_point now) {
  if (hidden_) return;
  hidden_ = true;
  // A retry already overdue keeps zero, so it is due as soon as the window is shown; one due in 12
  // s, hidden after 5, keeps 7.
  if (retryAt_) leftWhenHidden_ = std::max(Clock::duration::zero(), *retryAt_ - now);
  retryAt_.reset();
}

std::optional<Clock::time_point> NetworkRetrySchedule::OnShown(Clock::time_point now) {
  if (hidden_) {
    hidden_ = false;
    if (leftWhenHidden_) retryAt_ = now + *leftWhenHidden_;
    leftWhenHidden_.reset();
  }
  return retryAt_;
}

std::optional<Clock::time_point> NetworkRetrySchedule::RetryDueAt() const {
  if (hidden_) return std::nullopt;
  return retryAt_;
}

bool NetworkRetrySchedule::TakeDueRetry(Clock::time_point now) {
  if (hidden_ || !retryAt_ || now < *retryAt_) return false;
  retryAt_.reset();
  return true;
}

void NetworkRetrySchedule::OnPlayerRetry() {
  retryAt_.reset();
  leftWhenHidden_.reset();
}

}  // namespace lv::page
