/*
 * Checks two plain substring rules on the page address: one asks for a maximized window, the other
 * blocks the reload key.
 */
#include "core/game/game_page_rules.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace lv::game;

TEST(GamePageRules, MaximizedRequestIsACaseSensitiveSubstring) {
  struct Case {
    std::u16string address;
    bool maximized;
  };
  // The match ignores where the text stands: "windowsize=maximal" in a path counts, because it
  // begins with "windowsize=max".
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

TEST(GamePageRules, ReloadKeyLeavesBlankPagesAlone) {
  EXPECT_TRUE(ShouldRefreshOnKey(u"http://127.0.0.1/game?sid=3"));
  EXPECT_TRUE(ShouldRefreshOnKey(u"about:srcdoc"));
  EXPECT_TRUE(ShouldRefreshOnKey(u""));
  EXPECT_FALSE(ShouldRefreshOnKey(u"about:blank"));
  // The blank address blocks a reload even inside another page's query, while the upper-case form
  // below does not match.
  EXPECT_FALSE(ShouldRefreshOnKey(u"http://127.0.0.1/game?back=about:blank"));
  EXPECT_TRUE(ShouldRefreshOnKey(u"ABOUT:BLANK"));
}

}  // namespace
