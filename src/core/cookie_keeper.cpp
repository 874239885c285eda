#include "core/cookie_keeper.h"

#include <algorithm>

namespace lv {

CookieOrigin OriginOf(const CookieKey& key, bool secure) {
  CookieOrigin origin;
  std::string host = key.domain;
  origin.hostOnly = host.empty() || host.front() != '.';
  if (!origin.hostOnly) host.erase(0, 1);
  origin.url = (secure ? "https://" : "http://") + host + (key.path.empty() ? "/" : key.path);
  return origin;
}

KeptCookie CookieKeeper::Probe(std::string value) {
  KeptCookie probe;
  probe.key = {std::string(kProbeName), std::string(kProbeDomain), "/"};
  probe.value = std::move(value);
  probe.session = true;
  probe.raw = std::string(kProbeName) + "=" + probe.value + "; path=/";
  return probe;
}

bool CookieKeeper::IsProbe(const CookieKey& key) {
  return key.name == kProbeName && key.domain == kProbeDomain;
}

void CookieKeeper::CookieAdded(const KeptCookie& cookie) {
  if (IsProbe(cookie.key)) {
    ProbeAdded(cookie.value);
    return;
  }
  if (!cookies_.contains(cookie.key)) order_.push_back(cookie.key);
  cookies_[cookie.key] = cookie;
  removed_.erase(cookie.key);
}

void CookieKeeper::CookieRemoved(const KeptCookie& cookie) {
  if (IsProbe(cookie.key)) {
    lastProbeWasRemoval_ = true;
    lastRemovedValue_ = cookie.value;
    return;
  }
  if (cookies_.erase(cookie.key) > 0) std::erase(order_, cookie.key);
  removed_[cookie.key] = cookie;
}

void CookieKeeper::ProbeAdded(const std::string& value) {
  const bool after_removal = lastProbeWasRemoval_;
  const std::string removed_value = lastRemovedValue_;
  lastProbeWasRemoval_ = false;
  if (value != std::to_string(sent_)) return;  // a late answer to an earlier set
  answered_ = true;
  if (state_ == State::kMarking) {
    engine_.ClearHttpCache();
    state_ = State::kPolling;
    return;
  }
  if (state_ != State::kPolling || blind_) return;
  // In the old jar this set replaced the previous one: the store reported that removal just
  // before. Anything else means the set met a jar without the probe: the new one.
  const bool old_jar = after_removal && removed_value == std::to_string(previousSent_);
  if (!old_jar) Restore(true);
}

bool CookieKeeper::BeginClear() {
  if (state_ != State::kIdle) return false;
  state_ = State::kMarking;
  blind_ = false;
  ticks_ = 0;
  sent_ = -1;
  SendProbe();  // value 0: the mark in the current jar
  return true;
}

void CookieKeeper::SendProbe() {
  previousSent_ = sent_;
  ++sent_;
  answered_ = false;
  ticksSinceSend_ = 0;
  engine_.SetCookie(Probe(std::to_string(sent_)));
}

void CookieKeeper::Tick() {
  if (state_ == State::kIdle) return;
  ++ticks_;
  ++ticksSinceSend_;
  if (state_ == State::kMarking) {
    if (!answered_ && ticksSinceSend_ >= kRetryTicks && ticks_ < kMarkTicks) {
      --sent_;  // the mark keeps value 0
      SendProbe();
    } else if (ticks_ >= kMarkTicks) {
      // The store never showed the mark, so the new jar cannot be recognised: clear anyway and
      // set the cookies back after the longest wait.
      engine_.ClearHttpCache();
      state_ = State::kPolling;
      blind_ = true;
    }
    return;
  }
  if (ticks_ >= kGiveUpTicks) {
    Restore(false);
    return;
  }
  if (!blind_ && (answered_ || ticksSinceSend_ >= kRetryTicks)) SendProbe();
}

void CookieKeeper::Restore(bool confirmed) {
  state_ = State::kIdle;
  confirmed_ = confirmed;
  // Deletions first: deleting by name may also hit a kept cookie, which the sets then restore.
  for (const auto& [key, gone] : removed_) engine_.DeleteCookie(gone);
  for (const CookieKey& key : order_) engine_.SetCookie(cookies_.at(key));
  if (sent_ >= 0) engine_.DeleteCookie(Probe(std::to_string(sent_)));
}

std::vector<KeptCookie> CookieKeeper::Cookies() const {
  std::vector<KeptCookie> out;
  for (const CookieKey& key : order_) out.push_back(cookies_.at(key));
  return out;
}

std::vector<CookieKey> CookieKeeper::RemovedKeys() const {
  std::vector<CookieKey> out;
  for (const auto& [key, unused] : removed_) out.push_back(key);
  return out;
}

}  // namespace lv
