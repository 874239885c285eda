/*
 * Checks the rules for hiding the game window, bringing it back, showing balloons and muting sound
 * as pure functions of flags and enums, so no desktop or window is needed. The hide decision
 * carries a balloon way inside it, and the separate balloon decision must agree with it for the
 * same desktop and icon state. The remaining rules are checked alone: which click restores, what
 * text a balloon holds, and when sound and the restore key apply. No state passes from one test to
 * the next.
 */
#include "core/game/tray_rules.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace lv::game;

// The tray flag alone picks the way to hide. For the balloon the tray comes first and
// notifications are the fallback: with both offered the answer is kTray, and kNone is left only
// when neither is there.
TEST(TrayRules, HideAndBalloonFollowWhatTheDesktopOffers) {
  struct Case {
    bool tray;
    bool notifications;
    HideWay hide;
    BalloonWay balloon;
  };
  const Case cases[] = {
      {true, true, HideWay::kHideToTray, BalloonWay::kTray},
      {true, false, HideWay::kHideToTray, BalloonWay::kTray},
      {false, true, HideWay::kMinimize, BalloonWay::kNotification},
      {false, false, HideWay::kMinimize, BalloonWay::kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "tray " << c.tray << ", notifications " << c.notifications);
    const DesktopOffer desktop{c.tray, c.notifications};
    EXPECT_EQ(DecideHide(desktop), (HideDecision{c.hide, c.balloon}));
    EXPECT_EQ(DecideBalloonWay(desktop), c.balloon);
    // While the game is shown or hidden its icon is shown: the same answers.
    EXPECT_EQ(DecideHide(desktop, GameIcon::kShown), (HideDecision{c.hide, c.balloon}));
    EXPECT_EQ(DecideBalloonWay(desktop, GameIcon::kShown), c.balloon);
    // Back at the launcher: no balloon on any desktop, the hide as before.
    EXPECT_EQ(DecideHide(desktop, GameIcon::kHidden), (HideDecision{c.hide, BalloonWay::kNone}));
    EXPECT_EQ(DecideBalloonWay(desktop, GameIcon::kHidden), BalloonWay::kNone);
  }
}

// A status notifier restores on a single click, the other two hosts on a double click. The table
// lists every listed host with every listed click, so a rule that accepts both clicks for one host
// fails here.
TEST(TrayRules, EachHostsOwnClickBringsTheGameBack) {
  struct Case {
    TrayHost host;
    TrayClick click;
    bool restores;
  };
  const Case cases[] = {
      {TrayHost::kStatusNotifier, TrayClick::kSingle, true},
      {TrayHost::kStatusNotifier, TrayClick::kDouble, false},
      {TrayHost::kStatusNotifier, TrayClick::kMiddle, false},
      {TrayHost::kStatusNotifier, TrayClick::kContextMenu, false},
      {TrayHost::kEmbedded, TrayClick::kSingle, false},
      {TrayHost::kEmbedded, TrayClick::kDouble, true},
      {TrayHost::kEmbedded, TrayClick::kMiddle, false},
      {TrayHost::kEmbedded, TrayClick::kContextMenu, false},
      {TrayHost::kNotificationArea, TrayClick::kSingle, false},
      {TrayHost::kNotificationArea, TrayClick::kDouble, true},
      {TrayHost::kNotificationArea, TrayClick::kMiddle, false},
      {TrayHost::kNotificationArea, TrayClick::kContextMenu, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "host " << static_cast<int>(c.host) << ", click " << static_cast<int>(c.click));
    EXPECT_EQ(ClickRestoresGame(c.host, c.click), c.restores);
  }
}

// The text has to match the way the window was hidden: a double click on the icon at the bottom
// right for the tray, a click on the taskbar window after minimizing.
TEST(TrayRules, HideBalloonTellsTheWayBack) {
  EXPECT_EQ(HiddenBalloonText(HideWay::kHideToTray), u"恢复请双击右下角游戏图标。");
  EXPECT_EQ(HiddenBalloonText(HideWay::kMinimize), u"恢复请点击任务栏上的游戏窗口。");
}

// Text that already looks escaped is escaped again: with markup, &amp; becomes &amp;amp;, so the
// player sees exactly the characters that were passed in. Quotes stay as they are even with
// markup.
TEST(TrayRules, NotificationBodyEscapesOnlyForMarkupServers) {
  struct Case {
    std::u16string text;
    bool markup;
    std::u16string body;
  };
  const Case cases[] = {
      {u"a < b & c > d", false, u"a < b & c > d"},
      {u"a < b & c > d", true, u"a &lt; b &amp; c &gt; d"},
      {u"&amp;", true, u"&amp;amp;"},
      {u"<b>金币</b>", true, u"&lt;b&gt;金币&lt;/b&gt;"},
      {u"\"引号\" 'x'", true, u"\"引号\" 'x'"},
      {u"", true, u""},
  };
  for (const auto& c : cases) EXPECT_EQ(NotificationBody(c.text, c.markup), c.body);
}

TEST(TrayRules, TrayHideAndRestoreDecisions) {
  EXPECT_TRUE(ShouldHideToTray(true));
  EXPECT_FALSE(ShouldHideToTray(false));
  // visible, minimized -> show, maximized state
  EXPECT_EQ(DecideRestoreFromTray(false, false), (TrayRestore{true, false}));
  EXPECT_EQ(DecideRestoreFromTray(true, false), (TrayRestore{false, false}));
  EXPECT_EQ(DecideRestoreFromTray(true, true), (TrayRestore{false, true}));
  EXPECT_EQ(DecideRestoreFromTray(false, true), (TrayRestore{true, true}));
}

// Silent means muted, or hidden while mute_while_hidden is set. The player's own mute wins in each
// row that has it, whatever the other two flags say.
TEST(TrayRules, SoundFollowsThePlayersChoiceAndTheHiddenWindow) {
  struct Case {
    bool muted;
    bool mute_while_hidden;
    bool hidden;
    bool silent;
  };
  const Case cases[] = {
      {false, true, false, false}, {false, true, true, true}, {false, false, true, false},
      {true, false, false, true},  {true, true, false, true}, {true, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.muted << c.mute_while_hidden << c.hidden);
    EXPECT_EQ(GamePageMuted({c.muted, c.mute_while_hidden}, c.hidden), c.silent);
  }
  EXPECT_EQ(GameSoundChoice{}, (GameSoundChoice{false, true}));  // a first run: sound, quiet hidden
}

TEST(TrayRules, RestoreKeyIsKeptOnlyWhileAGameHidesEverything) {
  EXPECT_TRUE(KeepRestoreKey(true, false));
  EXPECT_FALSE(KeepRestoreKey(true, true));
  EXPECT_FALSE(KeepRestoreKey(false, false));  // before any game F9 does nothing
}

}  // namespace
