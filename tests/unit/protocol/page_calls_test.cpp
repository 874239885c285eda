/*
 * Puts calls made by a page, a name with a list of arguments, through the same rules as the socket
 * messages. PageCallCommand writes a call as command text, and InterpretPageCall gives its
 * Outcome, so counts, jumps, refusals and balloons match the socket's. Two things differ: the
 * other window's command throws instead of being echoed, and the echo is a call of its own.
 */
#include "core/protocol/page_calls.h"

#include <gtest/gtest.h>

namespace {

using namespace lv::protocol;
using Action = Outcome::Action;

TEST(PageCalls, CallsBecomeTheCommandsOfTheSameMeaning) {
  EXPECT_EQ(PageCallCommand(kPageCheck, {}), u"check");
  // The argument is quoted so that its blank and '#' do not split it, and the hand-off prefix is
  // put in front because jumpto drops 18 characters from field 1.
  EXPECT_EQ(PageCallCommand(kPageJumpTo, {u"http://h/a b#c"}),
            u"jumpto#\"client://loadgame|http://h/a b#c\"");
  EXPECT_EQ(PageCallCommand(kPageShowTip, {u"T \"1\"", u"x", u"2"}),
            u"showTip#\"T \"\"1\"\"\"#\"x\"#\"2\"");
  EXPECT_THROW(PageCallCommand(u"policy", {}), ProtocolError);
}

TEST(PageCalls, SameOutcomesAsTheSocketCommands) {
  EXPECT_EQ(InterpretPageCall(ServerKind::kLauncher, kPageCheck, {}).action, Action::kSendCount);
  EXPECT_EQ(InterpretPageCall(ServerKind::kGame, kPageCheck, {u"ignored"}).action,
            Action::kSendCount);

  const Outcome jump = InterpretPageCall(ServerKind::kLauncher, kPageJumpTo, {u"http://h/#x y"});
  EXPECT_EQ(jump.action, Action::kJumpTo);
  EXPECT_EQ(jump.address, u"http://h/#x y");
  const Outcome handoff =
      InterpretPageCall(ServerKind::kLauncher, kPageJumpTo, {u"client://loadgame|http://g/"});
  // An address that already carries the hand-off prefix keeps it: one prefix is cut, not both.
  EXPECT_EQ(handoff.action, Action::kJumpTo);
  EXPECT_EQ(handoff.address, u"client://loadgame|http://g/");
  for (const std::u16string address : {u"javascript:alert(1)", u"file:///etc/passwd", u"data:,x"}) {
    EXPECT_EQ(InterpretPageCall(ServerKind::kLauncher, kPageJumpTo, {address}).action,
              Action::kRefused);
  }

  // Blanks, '#' and quotes inside a field stay in it; markup becomes plain text.
  const Outcome tip =
      InterpretPageCall(ServerKind::kGame, kPageShowTip, {u"News #1", u"<b>\"Hi\"</b>", u"2"});
  EXPECT_EQ(tip.action, Action::kShowTip);
  EXPECT_EQ(tip.balloon.title, u"News #1");
  EXPECT_EQ(tip.balloon.text, u"\uFF1Cb\uFF1E\"Hi\"\uFF1C/b\uFF1E");
  EXPECT_EQ(tip.balloon.kind, 2);
  const std::u16string long_title(100, u'x');
  // An empty text is accepted as long as the argument is there; leaving out an argument throws.
  EXPECT_EQ(InterpretPageCall(ServerKind::kGame, kPageShowTip, {long_title, u"", u"0"})
                .balloon.title.size(),
            kBalloonTitleMax);
}

TEST(PageCalls, WhatEndsAConnectionFailsTheCall) {
  EXPECT_THROW(InterpretPageCall(ServerKind::kGame, kPageShowTip, {u"t", u"x", u"2.5"}),
               ProtocolError);
  EXPECT_THROW(InterpretPageCall(ServerKind::kGame, kPageShowTip, {u"t", u"x"}), ProtocolError);
  EXPECT_THROW(InterpretPageCall(ServerKind::kLauncher, kPageJumpTo, {}), ProtocolError);
  // Each window offers only its own command.
  EXPECT_THROW(InterpretPageCall(ServerKind::kGame, kPageJumpTo, {u"http://h/"}), ProtocolError);
  EXPECT_THROW(InterpretPageCall(ServerKind::kLauncher, kPageShowTip, {u"t", u"x", u"1"}),
               ProtocolError);
  EXPECT_THROW(InterpretPageCall(ServerKind::kGame, u"policy", {}), ProtocolError);
}

TEST(PageCalls, EchoAnswersLikeTheEchoWhateverItsText) {
  // The text is a command word on purpose: an echo call must not look its argument up, or this
  // would return kSendCount.
  const Outcome echo = InterpretPageCall(ServerKind::kGame, kPageEcho, {u"check"});
  EXPECT_EQ(echo.action, Action::kSend);
  EXPECT_EQ(echo.reply, std::string(kEchoPrefix) + "check");
  EXPECT_EQ(InterpretPageCall(ServerKind::kLauncher, kPageEcho, {}).reply,
            std::string(kEchoPrefix));
}

TEST(PageCalls, LinesNameThePageInterface) {
  EXPECT_EQ(PageCallErrorLine("x"), u"Page interface\u5F02\u5E38\uFF1Ax");
  // The line feed is written as visible characters, so a page's address cannot break the line. A
  // count of 0 adds no remark.
  EXPECT_EQ(PageDeniedLine(u"http://e/\n", 0), u"Page interface refused\uFF1Ahttp://e/\\x0A");
  EXPECT_EQ(PageDeniedLine(u"http://e/", 3),
            u"Page interface refused\uFF1Ahttp://e/ (3 more not reported)");
}

}  // namespace
