#include "core/cookie_keeper.h"

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

using lv::CookieKeeper;
using lv::KeptCookie;

KeptCookie Cookie(const std::string& name, const std::string& value, bool session,
                  const std::string& domain = "127.0.0.1") {
  KeptCookie c;
  c.key = {name, domain, "/"};
  c.value = value;
  c.session = session;
  c.raw = name + "=" + value;
  return c;
}

// Behaves like the engine's cookie store: every set replaces an equal cookie (reported as a
// removal, then the addition), reports arrive later, and a cache clear replaces the jar after
// some time with what had been flushed to disk, session cookies excluded.
class FakeEngine : public lv::CookieEngine {
 public:
  using Jar = std::map<lv::CookieKey, KeptCookie>;
  CookieKeeper* keeper = nullptr;
  Jar jar;
  Jar disk;  // persistent cookies as last flushed
  int pumps_until_reset = -1;
  int clears = 0;
  bool resets_done = false;
  bool drop_reports_at_reset = false;  // the old jar's reports in flight get lost
  bool store_answers = true;           // false: a store that never reports anything
  std::vector<std::string> log;        // "set n=v", "delete n", "clear", "reset"

  void SetCookie(const KeptCookie& c) override {
    log.push_back("set " + c.key.name + "=" + c.value);
    if (!store_answers) return;
    if (auto it = jar.find(c.key); it != jar.end()) Report(false, it->second);
    jar[c.key] = c;
    Report(true, c);
  }
  void DeleteCookie(const KeptCookie& c) override {
    log.push_back("delete " + c.key.name);
    if (auto it = jar.find(c.key); it != jar.end()) {
      Report(false, it->second);
      jar.erase(it);
    }
  }
  void ClearHttpCache() override {
    log.push_back("clear");
    ++clears;
    pumps_until_reset = 15;  // several probe rounds still meet the old jar
  }
  // The page (or a response) changes a cookie.
  void PageSets(const KeptCookie& c) {
    SetCookie(c);
    log.pop_back();
  }
  void PageDeletes(const KeptCookie& c) {
    DeleteCookie(c);
    log.pop_back();
  }
  void Flush() {
    disk.clear();
    for (const auto& [key, c] : jar)
      if (!c.session && !CookieKeeper::IsProbe(key)) disk[key] = c;
  }

  // One turn of the event loop: deliver one report, maybe replace the jar.
  void Pump() {
    if (pumps_until_reset > 0 && --pumps_until_reset == 0) {
      // Dropping: wait for the moment a probe set's two reports are in flight; the removal
      // gets through, the addition is lost with the old jar.
      const bool in_flight = reports_.size() == 2 && !reports_[0].first && reports_[1].first;
      if (drop_reports_at_reset && !in_flight) {
        pumps_until_reset = 1;
      } else {
        jar = disk;
        resets_done = true;
        log.push_back("reset");
        if (drop_reports_at_reset) reports_.pop_back();
      }
    }
    if (reports_.empty()) return;
    auto [added, c] = reports_.front();
    reports_.pop_front();
    if (added)
      keeper->CookieAdded(c);
    else
      keeper->CookieRemoved(c);
  }
  void Settle() {
    for (int i = 0; i < 50; ++i) Pump();
  }

 private:
  void Report(bool added, const KeptCookie& c) { reports_.emplace_back(added, c); }
  std::deque<std::pair<bool, KeptCookie>> reports_;
};

struct Fixture {
  FakeEngine engine;
  CookieKeeper keeper{engine};
  Fixture() { engine.keeper = &keeper; }
  // Runs the clearing tick by tick, each tick followed by two event-loop turns.
  void RunClear() {
    ASSERT_TRUE(keeper.BeginClear());
    for (int i = 0; i < CookieKeeper::kGiveUpTicks + 10 && keeper.clearing(); ++i) {
      engine.Pump();
      engine.Pump();
      keeper.Tick();
    }
    engine.Settle();
    ASSERT_FALSE(keeper.clearing());
  }
  std::size_t IndexOf(const std::string& entry) const {
    for (std::size_t i = 0; i < engine.log.size(); ++i)
      if (engine.log[i] == entry) return i;
    return engine.log.size();
  }
};

TEST(CookieKeeper, EveryCookieIsBackAfterTheJarIsReplaced) {
  Fixture f;
  f.engine.PageSets(Cookie("login", "session-token", true));
  f.engine.PageSets(Cookie("remember", "1", false));
  f.engine.PageSets(Cookie("logout-me", "x", false));
  f.engine.Flush();                                       // both persistent ones are on disk
  f.engine.PageDeletes(Cookie("logout-me", "x", false));  // removed, not yet flushed
  f.engine.PageSets(Cookie("remember", "2", false));      // changed, not yet flushed
  f.engine.Settle();

  f.RunClear();

  EXPECT_TRUE(f.keeper.lastClearConfirmed());
  EXPECT_EQ(f.engine.clears, 1);
  ASSERT_TRUE(f.engine.resets_done);
  FakeEngine::Jar expected;
  for (const KeptCookie& c :
       {Cookie("login", "session-token", true), Cookie("remember", "2", false)})
    expected[c.key] = c;
  ASSERT_EQ(f.engine.jar.size(), expected.size());
  for (const auto& [key, c] : expected) EXPECT_EQ(f.engine.jar.at(key).value, c.value) << key.name;
  // Nothing was set back before the new jar was there, and the probe is gone again.
  EXPECT_LT(f.IndexOf("reset"), f.IndexOf("set login=session-token"));
  EXPECT_LT(f.IndexOf("clear"), f.IndexOf("reset"));
  EXPECT_EQ(f.engine.log.back(), "delete lanternvale_cache_probe");
  for (const auto& [key, c] : f.engine.jar) EXPECT_FALSE(CookieKeeper::IsProbe(key));
  // The mirror still holds the cookies (the restoring sets were reported back).
  EXPECT_EQ(f.keeper.Cookies().size(), 2u);
}

TEST(CookieKeeper, LostReportsAtTheReplacementStillEndInTheNewJar) {
  Fixture f;
  f.engine.drop_reports_at_reset = true;
  f.engine.PageSets(Cookie("login", "t", true));
  f.engine.Settle();
  f.RunClear();
  EXPECT_TRUE(f.keeper.lastClearConfirmed());
  EXPECT_LT(f.IndexOf("reset"), f.IndexOf("set login=t"));
  ASSERT_TRUE(f.engine.jar.contains(Cookie("login", "t", true).key));
  EXPECT_EQ(f.engine.jar.size(), 1u);
}

TEST(CookieKeeper, AStoreThatNeverAnswersStillClearsAndGivesUpInTime) {
  Fixture f;
  f.engine.PageSets(Cookie("login", "t", true));
  f.engine.Settle();
  f.engine.store_answers = false;
  f.RunClear();
  EXPECT_EQ(f.engine.clears, 1);
  EXPECT_FALSE(f.keeper.lastClearConfirmed());
  EXPECT_NE(f.IndexOf("set login=t"), f.engine.log.size());  // set back regardless
}

TEST(CookieKeeper, OneClearingAtATimeAndProbesStayOutOfTheMirror) {
  Fixture f;
  ASSERT_TRUE(f.keeper.BeginClear());
  EXPECT_FALSE(f.keeper.BeginClear());
  f.engine.Settle();
  EXPECT_TRUE(f.keeper.Cookies().empty());
  EXPECT_EQ(f.engine.clears, 1);  // the mark showed, so the cache is being cleared
}

TEST(CookieKeeper, OriginsKeepHostOnlyCookiesHostOnly) {
  struct Case {
    lv::CookieKey key;
    bool secure;
    const char* url;
    bool host_only;
  };
  const Case cases[] = {
      {{"a", "127.0.0.1", "/"}, false, "http://127.0.0.1/", true},
      {{"a", ".example.com", "/game"}, false, "http://example.com/game", false},
      {{"a", "example.com", ""}, true, "https://example.com/", true},
  };
  for (const Case& c : cases) {
    const lv::CookieOrigin origin = lv::OriginOf(c.key, c.secure);
    EXPECT_EQ(origin.url, c.url);
    EXPECT_EQ(origin.hostOnly, c.host_only);
  }
}

}  // namespace
