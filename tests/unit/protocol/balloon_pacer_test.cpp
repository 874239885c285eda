#include "core/protocol/balloon_pacer.h"

#include <gtest/gtest.h>
#include <vector>

#include "core/protocol/server_debug_lines.h"

namespace {

using lv::protocol::BalloonPacer;
using lv::protocol::BalloonRequest;
using namespace std::chrono_literals;

BalloonRequest Tip(std::u16string text) { return {u"t", std::move(text), 1}; }

TEST(BalloonPacer, OneASecondAndTheLastWaitingOneWins) {
  BalloonPacer pacer(1s);
  const BalloonPacer::Clock::time_point t0{};
  ASSERT_TRUE(pacer.Offer(Tip(u"first"), t0 + 10s));
  EXPECT_FALSE(pacer.Offer(Tip(u"second"), t0 + 10s + 100ms));
  EXPECT_FALSE(pacer.Offer(Tip(u"third"), t0 + 10s + 200ms));
  EXPECT_EQ(pacer.WaitingUntil(), t0 + 11s);
  EXPECT_FALSE(pacer.TakeDue(t0 + 10s + 999ms));
  const auto due = pacer.TakeDue(t0 + 11s);
  ASSERT_TRUE(due);
  EXPECT_EQ(due->text, u"third");
  EXPECT_FALSE(pacer.WaitingUntil());
  // The one just taken counts as shown: the next one waits its second too.
  EXPECT_FALSE(pacer.Offer(Tip(u"fourth"), t0 + 11s + 500ms));
  EXPECT_EQ(pacer.WaitingUntil(), t0 + 12s);
  // Nothing jumps the queue: while one waits, even a late offer waits behind it.
  EXPECT_FALSE(pacer.Offer(Tip(u"fifth"), t0 + 13s));
  EXPECT_EQ(pacer.TakeDue(t0 + 13s)->text, u"fifth");
  EXPECT_TRUE(pacer.Offer(Tip(u"sixth"), t0 + 14s));
}

TEST(BalloonPacer, AReplacingBalloonShowsWithTheKindTheLatestShowTipSet) {
  // Each row: the kinds of the balloons offered within one second after one was shown; the
  // last one waits and is shown with the kind the icon has after all of them.
  struct Case {
    std::vector<int> kinds;
    int shown;  // as the shell reads it: 0..3 set the icon, anything else leaves it
  };
  const Case cases[] = {
      {{2}, 2},    {{2, 3}, 3}, {{2, 7}, 2}, {{2, -1, 99}, 2},
      {{0, 4}, 0}, {{9, 9}, 9}, {{9, 1}, 1}, {{1, 2, 5, 5}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.kinds));
    BalloonPacer pacer(1s);
    const BalloonPacer::Clock::time_point t0{};
    ASSERT_TRUE(pacer.Offer({u"t", u"shown", 1}, t0));
    for (const int kind : c.kinds) EXPECT_FALSE(pacer.Offer({u"t", u"x", kind}, t0 + 100ms));
    EXPECT_EQ(pacer.WaitingIcon(), lv::protocol::BalloonIconFromKind(c.shown));
    const auto due = pacer.TakeDue(t0 + 1s);
    ASSERT_TRUE(due);
    EXPECT_EQ(due->kind, c.shown);
  }
}

TEST(LineThrottle, OneLineAnIntervalCountingTheOnesHeldBack) {
  lv::protocol::LineThrottle throttle(1s);
  const lv::protocol::LineThrottle::Clock::time_point t0{};
  EXPECT_EQ(throttle.Admit(t0), 0u);
  EXPECT_FALSE(throttle.Admit(t0 + 1ms));
  EXPECT_FALSE(throttle.Admit(t0 + 999ms));
  EXPECT_EQ(throttle.Admit(t0 + 1s), 2u);
  EXPECT_EQ(throttle.Admit(t0 + 5s), 0u);
  EXPECT_EQ(lv::protocol::RefusedLine(128, 2),
            u"TCPServer\u4FA6\u542C\u5F02\u5E38\uFF1A"
            u"client refused: 128 clients connected, "
            u"the most this server takes (2 more refused before)");
}

}  // namespace
