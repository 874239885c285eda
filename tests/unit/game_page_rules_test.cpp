/*
 * Pins down small decisions about the game page: what its address asks for, whether the reload key
 * acts, how the tray hides and restores the window, and when the sound is silent. The functions
 * are called with plain values, so no browser or window takes part.
 */
#include "core/game_page_rules.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace lv::game;

// The match may sit anywhere, even in the path, and may continue: "windowsize=maximal" contains
// "windowsize=max" and counts.
TEST(GamePageRules, MaximizedRequestIsACaseSensitiveSubstring) {
  struct Case {
    std::u16string address;
    bool maximized;
  };
  const Case cases[] = {
      {u"http://127.0.0.1/game?sid=3&windowsize=max", true},
      {u"http://127.0.0.1/game?windowsize=max&sid=3", true},
      {u"http://127.0.0.1/windowsize=maximal/index.html", true},
      {u"http://127.0.0.1/game?windowsize=MAX", false},
      {u"http://127.0.0.1/game?WindowSize=max", false},
      {u"http://127.0.0.1/game?windowsize=normal", false},
      {u"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(AddressRequestsMaximized(c.address), c.maximized);
}

// This is also a case-sensitive substring test: "about:blank" inside a query blocks the reload,
// while the upper-case form and an empty address do not.
TEST(GamePageRules, ReloadKeyLeavesBlankPagesAlone) {
  EXPECT_TRUE(ShouldRefreshOnKey(u"http://127.0.0.1/game?sid=3"));
  EXPECT_TRUE(ShouldRefreshOnKey(u"about:srcdoc"));
  EXPECT_TRUE(ShouldRefreshOnKey(u""));
  EXPECT_FALSE(ShouldRefreshOnKey(u"about:blank"));
  EXPECT_FALSE(ShouldRefreshOnKey(u"http://127.0.0.1/game?back=about:blank"));
  EXPECT_TRUE(ShouldRefreshOnKey(u"ABOUT:BLANK"));
}

TEST(GamePageRules, TrayHideAndRestoreDecisions) {
  EXPECT_TRUE(ShouldHideToTray(true));
  EXPECT_FALSE(ShouldHideToTray(false));
  // visible, minimized -> show, maximized state
  EXPECT_EQ(DecideRestoreFromTray(false, false), (TrayRestore{true, false}));
  // The two results are independent: the window is shown when it was not visible, and the second
  // value repeats the minimized flag.
  EXPECT_EQ(DecideRestoreFromTray(true, false), (TrayRestore{false, false}));
  EXPECT_EQ(DecideRestoreFromTray(true, true), (TrayRestore{false, true}));
  EXPECT_EQ(DecideRestoreFromTray(false, true), (TrayRestore{true, true}));
}

// Silent when muted, or when hidden with mute_while_hidden set. Muting wins whatever the other two
// say.
TEST(GamePageRules, SoundFollowsThePlayersChoiceAndTheHiddenWindow) {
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
    // Message prints bools as words, so the first row's trace reads "falsetruefalse".
    SCOPED_TRACE(testing::Message() << c.muted << c.mute_while_hidden << c.hidden);
    EXPECT_EQ(GamePageMuted({c.muted, c.mute_while_hidden}, c.hidden), c.silent);
  }
  EXPECT_EQ(GameSoundChoice{}, (GameSoundChoice{false, true}));  // a first run: sound, quiet hidden
}

}  // namespace
