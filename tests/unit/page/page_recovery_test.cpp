/*
 * Drives the two reload schedules with invented times, so hours pass without any waiting, and
 * checks how load errors are sorted. CrashReloadSchedule answers each renderer end with a
 * decision, and a reload it promises is collected through TakeDueReload once its time has come.
 * NetworkRetrySchedule works alike for failed loads, but its waits double up to a minute and stand
 * still while the page is hidden. ClassifyLoadFailure separates the network failures from aborted
 * loads, the publisher's own error pages and the rest.
 */
#include "core/page/page_recovery.h"

#include <climits>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace lv::page;
using namespace std::chrono_literals;

// All times are offsets from this zero point; the schedules are told the time and so never have to
// read a clock here.
const Clock::time_point t0{};
Clock::time_point At(std::chrono::milliseconds ms) { return t0 + ms; }

// ---- the renderer-crash schedule (default rules: 2 s, 3 within 60 s, fresh after 30 s) ----

enum class Event { kEnded, kLoaded, kPlayer, kTake };

// One event at one time, with the answer expected from it. Members that an event does not use keep
// their defaults and are not looked at.
struct Step {
  Event event;
  std::chrono::milliseconds at;
  RendererEnd end = RendererEnd::kCrashed;  // kEnded
  CrashDecision expect{};                   // kEnded
  bool due = false;                         // kTake
};

constexpr auto kReload = CrashAction::kReloadSoon;
constexpr auto kWait = CrashAction::kWaitForPlayer;

Step Ended(std::chrono::milliseconds at, CrashAction action, int reload = 0,
           RendererEnd end = RendererEnd::kCrashed) {
  // Only a reload has a due time, two seconds after the end; the other actions are expected to
  // carry the empty time point.
  const Clock::time_point when = action == kReload ? At(at + 2s) : Clock::time_point{};
  return {Event::kEnded, at, end, {action, when, reload}};
}
// The two empty braces fill end and expect, which a kTake step never reads.
Step Take(std::chrono::milliseconds at, bool due) { return {Event::kTake, at, {}, {}, due}; }
Step Loaded(std::chrono::milliseconds at) { return {Event::kLoaded, at}; }
Step Player(std::chrono::milliseconds at) { return {Event::kPlayer, at}; }

// A pending reload is handed out once: due at 2s, it is refused at 1999ms, given at 2s and gone at
// 3s. A second end reported at 500ms repeats the first decision, still due at 2s and still reload
// 1, so one crash is not counted twice.
TEST(CrashReloadSchedule, ReloadsAFewTimesThenWaitsForThePlayer) {
  struct Scenario {
    const char* what;
    std::vector<Step> steps;
  };
  // The limits are exact. Crashes at 0s, 10s, 20s and 60s make the last one reload 3, because the
  // first is then 60s old and has dropped out; age runs from the crash, not from the reload two
  // seconds later. A page loaded at 7s that ends at 37s has run its 30s and starts at 1 again,
  // while one loaded at 3s that ends at 32s has run 29s and goes on to 2. After the player's
  // reload, one kill at 1s is forgiven, but a crash at 1s or a kill at 6s counts.
  const Scenario scenarios[] = {
      {"three reloads within a minute, then the button; the button starts afresh",
       {Ended(0s, kReload, 1), Take(1999ms, false), Take(2s, true), Take(3s, false), Loaded(3s),
        Ended(10s, kReload, 2), Take(12s, true), Ended(20s, kReload, 3), Take(22s, true),
        Ended(30s, kWait), Take(40s, false), Player(50s), Ended(51s, kReload, 1)}},
      {"a normal end is no crash", {Ended(0s, CrashAction::kNone, 0, RendererEnd::kNormal)}},
      {"the renderer that the player's own reload replaced is no crash; the next end is",
       {Player(0s), Ended(1s, CrashAction::kNone, 0, RendererEnd::kKilled),
        Ended(9s, kReload, 1, RendererEnd::kKilled)}},
      {"a crash right after the player's reload counts",
       {Player(0s), Ended(1s, kReload, 1, RendererEnd::kCrashed)}},
      {"a kill long after the player's reload counts",
       {Player(0s), Ended(6s, kReload, 1, RendererEnd::kKilled)}},
      {"reloads older than the window no longer count",
       {Ended(0s, kReload, 1), Take(2s, true), Ended(10s, kReload, 2), Take(12s, true),
        Ended(20s, kReload, 3), Take(22s, true), Ended(60s, kReload, 3)}},
      {"a page that ran fine for a while starts afresh",
       {Ended(0s, kReload, 1), Take(2s, true), Ended(4s, kReload, 2), Take(6s, true), Loaded(7s),
        Ended(37s, kReload, 1)}},
      {"a page that dies soon after loading keeps counting",
       {Ended(0s, kReload, 1), Take(2s, true), Loaded(3s), Ended(32s, kReload, 2)}},
      {"an end told twice before its reload is one crash",
       {Ended(0s, kReload, 1),
        {Event::kEnded, 500ms, RendererEnd::kCrashed, {kReload, At(2s), 1}},
        Take(2s, true),
        Ended(3s, kReload, 2)}},
      {"the player's reload drops a pending one",
       {Ended(0s, kReload, 1), Player(1s), Take(2s, false)}},
  };
  for (const auto& scenario : scenarios) {
    SCOPED_TRACE(scenario.what);
    // A new schedule for each scenario, since counts and pending reloads would otherwise leak into
    // the next one.
    CrashReloadSchedule schedule;
    for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      const Step& step = scenario.steps[i];
      switch (step.event) {
        case Event::kEnded:
          EXPECT_EQ(schedule.OnRendererEnded(step.end, At(step.at)), step.expect);
          // The waiting state has to follow the latest decision, so it must be false again after
          // the player's reload lets a new crash be reloaded.
          EXPECT_EQ(schedule.WaitingForPlayer(), step.expect.action == kWait);
          break;
        case Event::kLoaded: schedule.OnPageLoaded(At(step.at)); break;
        case Event::kPlayer: schedule.OnPlayerReload(At(step.at)); break;
        case Event::kTake: EXPECT_EQ(schedule.TakeDueReload(At(step.at)), step.due); break;
      }
    }
  }
}

TEST(CrashReloadSchedule, EngineStatusNumbers) {
  EXPECT_EQ(RendererEndFromStatus(0), RendererEnd::kNormal);
  EXPECT_EQ(RendererEndFromStatus(2), RendererEnd::kCrashed);
  EXPECT_EQ(RendererEndFromStatus(3), RendererEnd::kKilled);
  EXPECT_EQ(RendererEndFromStatus(4), RendererEnd::kAbnormal);
  // A status outside the known numbers becomes kAbnormal, so it cannot pass for a normal end.
  EXPECT_EQ(RendererEndFromStatus(-1), RendererEnd::kAbnormal);
  EXPECT_STREQ(RendererEndName(RendererEnd::kKilled), "killed");
}

// ---- the network-failure retry schedule ----

TEST(NetworkRetrySchedule, WaitsGrowToAMinuteAndStartAgainWhenAPageLoads) {
  NetworkRetrySchedule schedule;
  Clock::time_point now = t0;
  std::vector<long long> waits;
  for (int i = 0; i < 8; ++i) {
    const auto due = schedule.OnNetworkFailure(now);
    ASSERT_TRUE(due);
    waits.push_back(std::chrono::duration_cast<std::chrono::seconds>(*due - now).count());
    // The due moment itself counts as due; a millisecond earlier does not.
    EXPECT_FALSE(schedule.TakeDueRetry(*due - 1ms));
    EXPECT_TRUE(schedule.TakeDueRetry(*due));
    EXPECT_FALSE(schedule.TakeDueRetry(*due)) << "once";
    now = *due + 500ms;  // the retry fails half a second later
  }
  // Each wait is twice the last, from 3 up to 48; the next would be 96 and is held at 60. Taking a
  // retry does not reset the growth.
  EXPECT_EQ(waits, (std::vector<long long>{3, 6, 12, 24, 48, 60, 60, 60}));
  EXPECT_EQ(schedule.Failures(), 8);

  // This ninth failure leaves a retry pending, so that the load after it has something to drop.
  schedule.OnNetworkFailure(now);
  schedule.OnPageLoaded();
  EXPECT_FALSE(schedule.RetryDueAt()) << "a page that loads needs no retry";
  EXPECT_EQ(schedule.OnNetworkFailure(now), now + 3s);
}

TEST(NetworkRetrySchedule, PausedWhileHiddenAndByThePlayersRetry) {
  struct Case {
    const char* what;
    std::vector<std::pair<char, std::chrono::milliseconds>> steps;  // F fail, H hide, S show,
                                                                    // P player's retry
    std::optional<std::chrono::milliseconds> due;                   // RetryDueAt at the end
  };
  // A failure at 0s is due at 3s. Hidden at 1s, it has 2s left, so a show at 10s makes it due at
  // 12s. A second hide at 5s must not work out the rest anew, or nothing would be left of it. The
  // player's retry drops the pending one but keeps the count: the next failure, at 2s, waits 6s
  // and is due at 8s.
  const Case cases[] = {
      {"the wait left goes on when shown", {{'F', 0s}, {'H', 1s}, {'S', 10s}}, 12s},
      {"a failure while hidden waits from the show", {{'H', 0s}, {'F', 0s}, {'S', 100s}}, 103s},
      {"hidden twice keeps the wait", {{'F', 0s}, {'H', 1s}, {'H', 5s}, {'S', 10s}}, 12s},
      {"hidden past the due time retries on the show", {{'F', 0s}, {'H', 3s}, {'S', 50s}}, 50s},
      {"nothing while hidden", {{'F', 0s}, {'H', 1s}}, std::nullopt},
      {"the player's retry drops the pending one", {{'F', 0s}, {'P', 1s}}, std::nullopt},
      {"the waits keep growing after the player's retry", {{'F', 0s}, {'P', 1s}, {'F', 2s}}, 8s},
      {"a show without a failure sets nothing", {{'H', 0s}, {'S', 1s}}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NetworkRetrySchedule schedule;
    std::optional<Clock::time_point> shown_due;
    for (const auto& [event, at] : c.steps) {
      switch (event) {
        case 'F': schedule.OnNetworkFailure(At(at)); break;
        case 'H': schedule.OnHidden(At(at)); break;
        case 'S': shown_due = schedule.OnShown(At(at)); break;
        case 'P': schedule.OnPlayerRetry(); break;
        // Stops the test on a mistyped step letter instead of skipping the step.
        default: FAIL();
      }
    }
    const std::optional<Clock::time_point> expected =
        c.due ? std::optional(At(*c.due)) : std::nullopt;
    EXPECT_EQ(schedule.RetryDueAt(), expected);
    // OnShown must report the same time as RetryDueAt. This is compared only when the show comes
    // last, because a later step could change the due time.
    if (c.steps.back().first == 'S') {
      EXPECT_EQ(shown_due, expected);
    }
    if (expected) {
      EXPECT_FALSE(schedule.TakeDueRetry(*expected - 1ms));
      EXPECT_TRUE(schedule.TakeDueRetry(*expected));
    }
  }
  // Hidden, the due time passes without a retry.
  NetworkRetrySchedule schedule;
  schedule.OnNetworkFailure(t0);
  schedule.OnHidden(t0 + 1s);
  EXPECT_FALSE(schedule.TakeDueRetry(t0 + 1h));
}

TEST(LoadFailure, NetworkFailuresAreRetriedThePublishersErrorPagesAreNot) {
  struct Case {
    int domain;
    int code;
    LoadFailure failure;
  };
  // Domain and code decide together: -102 is a network failure in domain 2 but kOther in 8 and -1.
  // The sign does not matter, as 102 and -102 show, and INT_MIN is here because negating it
  // overflows an int.
  const Case cases[] = {
      {0, 0, LoadFailure::kNone},
      {2, -102, LoadFailure::kNetwork},  // connection refused: the server is down
      {2, 102, LoadFailure::kNetwork},
      {2, -106, LoadFailure::kNetwork},  // no network yet
      {2, -118, LoadFailure::kNetwork},  // connection timed out
      {6, -105, LoadFailure::kNetwork},  // name not resolved
      {1, -7, LoadFailure::kNetwork},    // timed out
      {1, -21, LoadFailure::kNetwork},   // the network changed
      {4, -324, LoadFailure::kNetwork},  // closed without an answer
      {1, -3, LoadFailure::kAborted},
      {7, 404, LoadFailure::kPublisherPage},
      {7, 503, LoadFailure::kPublisherPage},  // maintenance, said by the publisher
      {1, -20, LoadFailure::kOther},          // blocked here
      {1, -2, LoadFailure::kOther},
      {4, -310, LoadFailure::kOther},  // too many redirects
      {3, -202, LoadFailure::kOther},  // certificate authority invalid
      {5, -501, LoadFailure::kOther},
      {8, -102, LoadFailure::kOther},
      {-1, -102, LoadFailure::kOther},
      {1, INT_MIN, LoadFailure::kOther},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClassifyLoadFailure(c.domain, c.code), c.failure) << c.domain << " " << c.code;
  }
}

}  // namespace
