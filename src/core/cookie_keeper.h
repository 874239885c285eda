// Keeping every cookie through a clearing of the embedded browser's HTTP cache.
//
// The engine clears its cache and then replaces its network context, whose new cookie jar is
// read back from disk: session cookies are gone, and so is any change not yet flushed. The
// keeper therefore mirrors every cookie the store reports, and after the replacement sets
// them all back (and deletes again the ones removed meanwhile). The engine gives no signal for
// the replacement, so the keeper detects it with a probe cookie: before clearing it sets the
// probe; then it sets the probe again and again with new values. In the old jar each set
// replaces the previous probe (the store reports a removal, then the addition); the first set
// that lands in the new jar reports an addition with no removal before it.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lv {

struct CookieKey {
  std::string name;
  std::string domain;  // as the engine reports it: a leading dot for a domain cookie
  std::string path;
  auto operator<=>(const CookieKey&) const = default;
};

struct KeptCookie {
  CookieKey key;
  std::string value;
  bool secure = false;
  bool session = true;
  std::string raw;  // the engine's full form of the cookie, handed back unchanged
};

// Where a kept cookie is set back. A host-only cookie (a domain without a leading dot) is set
// with no domain attribute from its host, so that it does not become a domain cookie.
struct CookieOrigin {
  std::string url;  // "http://host/path", "https://..." for a secure cookie
  bool hostOnly = false;
};
CookieOrigin OriginOf(const CookieKey& key, bool secure);

// What the keeper asks of the engine.
class CookieEngine {
 public:
  virtual ~CookieEngine() = default;
  virtual void SetCookie(const KeptCookie& cookie) = 0;
  virtual void DeleteCookie(const KeptCookie& cookie) = 0;
  virtual void ClearHttpCache() = 0;
};

class CookieKeeper {
 public:
  // The probe lives on a host that no page can have, so no request ever carries it.
  static constexpr std::string_view kProbeName = "lanternvale_cache_probe";
  static constexpr std::string_view kProbeDomain = "cache-probe.invalid";
  // Ticks (the shell's timer, about 20 ms) before a probe set that got no answer is repeated,
  // and before the keeper stops waiting for the probe and sets the cookies back regardless.
  static constexpr int kRetryTicks = 10;
  static constexpr int kMarkTicks = 100;
  static constexpr int kGiveUpTicks = 500;

  enum class State { kIdle, kMarking, kPolling };

  explicit CookieKeeper(CookieEngine& engine) : engine_(engine) {}

  // Every change the cookie store reports, in the order reported.
  void CookieAdded(const KeptCookie& cookie);
  void CookieRemoved(const KeptCookie& cookie);

  // Starts a clearing; false when one is already running.
  bool BeginClear();
  void Tick();
  State state() const { return state_; }
  bool clearing() const { return state_ != State::kIdle; }
  // After a clearing: whether the new jar was seen before the cookies were set back.
  bool lastClearConfirmed() const { return confirmed_; }

  // The cookies as mirrored now, and the keys removed since the keeper started.
  std::vector<KeptCookie> Cookies() const;
  std::vector<CookieKey> RemovedKeys() const;

  static KeptCookie Probe(std::string value);
  static bool IsProbe(const CookieKey& key);

 private:
  void ProbeAdded(const std::string& value);
  void SendProbe();
  void Restore(bool confirmed);

  CookieEngine& engine_;
  std::map<CookieKey, KeptCookie> cookies_;
  std::vector<CookieKey> order_;  // first-seen order, so restores are repeatable
  std::map<CookieKey, KeptCookie> removed_;
  State state_ = State::kIdle;
  bool confirmed_ = false;
  bool blind_ = false;     // the mark never showed: no detection, only the longest wait
  int sent_ = -1;          // the probe value of the last set
  int previousSent_ = -1;  // the one before it
  bool answered_ = false;
  int ticks_ = 0;
  int ticksSinceSend_ = 0;
  // The store's last report about the probe: removed (with its value) or added.
  bool lastProbeWasRemoval_ = false;
  std::string lastRemovedValue_;
};

}  // namespace lv
