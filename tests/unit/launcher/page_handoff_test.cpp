/*
 * Checks what happens when the launcher's browser finishes loading an address: style the blank
 * loading page, hand off to the game, or do nothing but mirror the address. DecideAddressReached
 * is tested first as a pure function of address, flag and host. OnAddressReached is then run with
 * a Recorder whose callbacks log each step, so both the choice of steps and their order are
 * compared as a list of strings. A hand-off address passes one more check before the game starts,
 * and a refused one leaves only a log line.
 */
#include "core/launcher/page_handoff.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/code_page.h"

namespace {

using namespace lv::launcher;

constexpr std::string_view kHost = "127.0.0.1:18580";

TEST(PageHandoff, LoadingScriptsAreTheDarkLoadingPage) {
  EXPECT_EQ(kLoadingPageScripts[0].size(), 78u);
  EXPECT_NE(kLoadingPageScripts[0].find(u"loading\u2026\u2026"), std::u16string_view::npos);
  EXPECT_EQ(kLoadingPageScripts[1], u"document.body.style.backgroundColor='#0e0905';");
  EXPECT_EQ(kLoadingPageScripts[2], u"document.body.scroll='no';");
}

// Covers only the decision. An address is returned here even if the later web address check would
// refuse it.
TEST(PageHandoff, DecisionOnTheCompletedAddress) {
  struct Case {
    const char* what;
    std::u16string url;
    bool first_blank;
    NavigationAction action;
    std::u16string game_address;
  };
  const Case cases[] = {
      {"first blank page is styled", u"about:blank", true, NavigationAction::kStyleLoadingPage,
       u""},
      {"later blank pages are not", u"about:blank", false, NavigationAction::kNone, u""},
      {"blank test is exact", u"About:blank", true, NavigationAction::kNone, u""},
      {"blank with a query is not blank", u"about:blank?x", true, NavigationAction::kNone, u""},
      {"flag does not stop a hand-off", u"client://loadgame|http://h/g", true,
       NavigationAction::kHandOff, u"http://h/g"},
      {"hand-off scheme", u"client://loadgame|http://127.0.0.1:18580/game/play.html?server=1",
       false, NavigationAction::kHandOff, u"http://127.0.0.1:18580/game/play.html?server=1"},
      {"scheme alone gives an empty address", u"client://loadgame|", false,
       NavigationAction::kHandOff, u""},
      {"marker without its first letter is enough", u"lient://loadgame|", false,
       NavigationAction::kHandOff, u""},
      {"18 bytes dropped wherever the marker is",
       u"http://127.0.0.1:18580/x?go=client://loadgame|http://h/g", false,
       NavigationAction::kHandOff, u"8580/x?go=client://loadgame|http://h/g"},
      {"positions count bytes of the code page", u"\u4e2d\u6587client://loadgame|http://h/g", false,
       NavigationAction::kHandOff, u"ame|http://h/g"},
      {"game address keeps its own Chinese text", u"client://loadgame|http://h/g?name=\u706f\u8c37",
       false, NavigationAction::kHandOff, u"http://h/g?name=\u706f\u8c37"},
      {"characters the code page lacks become '?'", u"client://loadgame|http://h/\U0001F600", false,
       NavigationAction::kHandOff, u"http://h/?"},
      {"scheme is case-sensitive", u"Client://LoadGame|http://h/g", false, NavigationAction::kNone,
       u""},
      {"game index page hands off whole", u"http://127.0.0.1:18580/index.html?server=3", false,
       NavigationAction::kHandOff, u"http://127.0.0.1:18580/index.html?server=3"},
      {"the index marker is plain http only", u"https://127.0.0.1:18580/index", false,
       NavigationAction::kNone, u""},
      {"index marker anywhere", u"http://other/?r=http://127.0.0.1:18580/index", false,
       NavigationAction::kHandOff, u"http://other/?r=http://127.0.0.1:18580/index"},
      {"index on another host is no hand-off", u"http://127.0.0.2:18580/index.html", false,
       NavigationAction::kNone, u""},
      {"index elsewhere in the path is no hand-off", u"http://127.0.0.1:18580/game/index.html",
       false, NavigationAction::kNone, u""},
      {"both markers: the scheme wins", u"client://loadgame|http://127.0.0.1:18580/index.html",
       false, NavigationAction::kHandOff, u"http://127.0.0.1:18580/index.html"},
      {"start page itself", u"http://127.0.0.1:18580/hot_update/url_redirect/jump32.html?ver=1",
       false, NavigationAction::kNone, u""},
      {"empty address", u"", true, NavigationAction::kNone, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto decision = DecideAddressReached(c.url, c.first_blank, kHost);
    EXPECT_EQ(decision.action, c.action);
    EXPECT_EQ(lv::codepage::ToUtf8(decision.game_address), lv::codepage::ToUtf8(c.game_address));
  }
}

// Records every call the handler makes, in order.
struct Recorder {
  std::vector<std::string> calls;
  // What the browser claims as its current location. Tests set it to something other than the
  // address passed in, to show which of the two reaches the address box.
  std::u16string location = u"about:blank";

  LauncherPageSteps Steps() {
    // The lambdas below copy note, but note holds a pointer to this Recorder, so the Recorder must
    // outlive the steps it returns.
    auto note = [this](std::string s) { calls.push_back(std::move(s)); };
    // The callbacks are matched to the members of LauncherPageSteps by position, so their order
    // here must follow the order of declaration there.
    return {
        [=](std::u16string_view script) { note("script " + lv::codepage::ToUtf8(script)); },
        [=] { note("stop server"); },
        [=](std::u16string_view address) { note("navigate " + lv::codepage::ToUtf8(address)); },
        [=] { note("stop"); },
        [=] { note("hide launcher"); },
        [=](const std::u16string& address) { note("start game " + lv::codepage::ToUtf8(address)); },
        [this] {
          // Logged before returning, so tests can see that the location is read after the other
          // steps and not before them.
          calls.push_back("read location");
          return location;
        },
        [=](const std::u16string& text) { note("edit1 " + lv::codepage::ToUtf8(text)); },
        [=](const std::u16string& line) { note("line " + lv::codepage::ToUtf8(line)); },
    };
  }
};

TEST(PageHandoff, FirstBlankPageRunsTheScriptsAndNothingElse) {
  Recorder r;
  bool first = true;
  OnAddressReached(u"about:blank", first, kHost, r.Steps());
  EXPECT_FALSE(first);
  // Exactly three calls: the styled blank page does not touch the address box.
  ASSERT_EQ(r.calls.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(r.calls[i], "script " + lv::codepage::ToUtf8(kLoadingPageScripts[i]));

  // With the flag now cleared the same address takes the ordinary path, so the scripts run once
  // only.
  r.calls.clear();
  OnAddressReached(u"about:blank", first, kHost, r.Steps());
  EXPECT_EQ(r.calls, (std::vector<std::string>{"read location", "edit1 about:blank"}));
}

TEST(PageHandoff, HandOffStepsInOrderThenTheAddressBox) {
  Recorder r;
  r.location = u"http://127.0.0.1:18580/hot_update/url_redirect/jump32.html";
  bool first = true;
  OnAddressReached(u"client://loadgame|http://h/g?windowsize=max", first, kHost, r.Steps());
  EXPECT_TRUE(first);  // only a blank page clears it
  EXPECT_EQ(r.calls, (std::vector<std::string>{
                         "stop server", "navigate about:blank", "stop",
                         "start game http://h/g?windowsize=max", "hide launcher", "read location",
                         "edit1 http://127.0.0.1:18580/hot_update/url_redirect/jump32.html"}));
}

TEST(PageHandoff, OrdinaryNavigationOnlyMirrorsTheAddress) {
  Recorder r;
  r.location = u"http://127.0.0.1:18580/hot_update/url_redirect/jump32.html?ver=5";
  bool first = true;
  OnAddressReached(u"http://127.0.0.1:18580/frame.html", first, kHost, r.Steps());
  EXPECT_TRUE(first);
  EXPECT_EQ(r.calls,
            (std::vector<std::string>{
                "read location",
                "edit1 http://127.0.0.1:18580/hot_update/url_redirect/jump32.html?ver=5"}));
}

TEST(PageHandoff, TheGameWindowGetsOnlyWebAddresses) {
  struct Case {
    std::u16string url;
    std::string line;     // the refusal line; empty for a hand-off that happens
    std::string started;  // the address the game window gets when it happens
  };
  const Case cases[] = {
      {u"client://loadgame|javascript:alert(document.cookie)",
       "Hand-off refused\uFF1Ajavascript:alert(document.cookie)", ""},
      {u"client://loadgame|file:///etc/passwd", "Hand-off refused\uFF1Afile:///etc/passwd", ""},
      {u"client://loadgame|/etc/passwd", "Hand-off refused\uFF1A/etc/passwd", ""},
      {u"client://loadgame|data:text/html,<form>", "Hand-off refused\uFF1Adata:text/html,<form>",
       ""},
      {u"client://loadgame|client://loadgame|http://h/",
       "Hand-off refused\uFF1Aclient://loadgame|http://h/", ""},
      {u"client://loadgame|\x1B[2Jx", "Hand-off refused\uFF1A\\x1B[2Jx", ""},
      {u"client://loadgame|%20javascript:alert(1)", "Hand-off refused\uFF1A%20javascript:alert(1)",
       ""},
      {u"client://loadgame|https://h/g", "", "https://h/g"},
      {u"client://loadgame|", "", ""},
      // Typed the way a person types into an address bar: opened as the http address.
      {u"client://loadgame|www.games.example/g?windowsize=max", "",
       "http://www.games.example/g?windowsize=max"},
      {u"client://loadgame|127.0.0.1:18580/g", "", "http://127.0.0.1:18580/g"},
      {u"client://loadgame|%20%20http://h/g", "", "http://h/g"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(lv::codepage::ToUtf8(c.url));
    Recorder r;
    r.location = u"http://127.0.0.1:18580/start.html";
    bool first = false;
    OnAddressReached(c.url, first, kHost, r.Steps());
    if (c.line.empty()) {
      // Five hand-off steps plus reading the location and filling the address box. Index 3 is the
      // start of the game, after stop server, navigate and stop.
      ASSERT_EQ(r.calls.size(), 7u);
      EXPECT_EQ(r.calls.front(), "stop server");
      EXPECT_EQ(r.calls[3], "start game " + c.started);
    } else {
      // A refusal runs none of the hand-off steps: the server keeps running and the launcher stays
      // visible, while the address box is still updated.
      EXPECT_EQ(r.calls, (std::vector<std::string>{"line " + c.line, "read location",
                                                   "edit1 http://127.0.0.1:18580/start.html"}));
    }
  }
}

}  // namespace
