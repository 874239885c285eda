/*
 * Pins down how an address becomes a scheme, host and port, and how that origin then decides who
 * may call the interface, which game address earns a grant and which pages play sound unprompted.
 * A call from the launcher window is judged by the publisher's host list, a call from the game
 * window by the one origin granted to it. The tables feed MayUseInterface and
 * PlaysSoundWithoutGesture with kHosts, while GrantedGameOrigin is checked for the origin it hands
 * back. The functions are called with all they need as arguments, so the tests depend on no order.
 */
#include "core/page/page_access.h"

#include <gtest/gtest.h>

namespace {

using namespace lv::page;

// One launcher host carries a port and the other has mixed case and no port, so both ways of
// matching are reached. The empty second list puts no limit on game hosts: with it,
// s1.example.net:81 still gets a grant below.
const PublisherHosts kHosts{{"127.0.0.1:18580", "Res.Example.net"}, {}};

TEST(PageAccess, OriginOfWebAddressesOnly) {
  EXPECT_EQ(OriginOf(u"http://127.0.0.1:18580/x?y#z"), (Origin{"http", "127.0.0.1", 18580}));
  EXPECT_EQ(OriginOf(u"HTTPS://User:pw@Games.Example.NET/"),
            (Origin{"https", "games.example.net", 443}));
  // The brackets stay part of the host, so the colons inside them are not taken for the start of a
  // port.
  EXPECT_EQ(OriginOf(u"http://[::1]:8080/"), (Origin{"http", "[::1]", 8080}));
  EXPECT_EQ(OriginOf(u"http://host"), (Origin{"http", "host", 80}));
  // None of these has an origin: the scheme is not http or https, the slashes or the host are
  // missing, the port is 0, above 65535 or not all digits, or the host holds a letter outside
  // ASCII.
  for (const std::u16string_view address :
       {u"about:blank", u"file:///etc/passwd", u"data:text/html,x", u"javascript:1",
        u"client://loadgame|http://h/", u"http://", u"http://:80/", u"http://h:0/",
        u"http://h:65536/", u"http://h:8x/", u"http:host", u"ftp://h/", u"", u"http://h\u00e9/"}) {
    EXPECT_FALSE(OriginOf(address).has_value()) << std::string(address.begin(), address.end());
  }
}

TEST(PageAccess, HostSettingsMatchHostAndPort) {
  EXPECT_TRUE(MatchesHostSetting({"http", "127.0.0.1", 18580}, "127.0.0.1:18580"));
  EXPECT_FALSE(MatchesHostSetting({"http", "127.0.0.1", 18581}, "127.0.0.1:18580"));
  // A setting without a port means the default port of the page's scheme, so it matches 80 for
  // http and 443 for https but not 8080. Letter case in the setting does not matter.
  EXPECT_TRUE(MatchesHostSetting({"http", "games.example.net", 80}, "Games.Example.Net"));
  EXPECT_TRUE(MatchesHostSetting({"https", "games.example.net", 443}, "games.example.net"));
  EXPECT_FALSE(MatchesHostSetting({"http", "games.example.net", 8080}, "games.example.net"));
  // Hosts are compared whole, not by their ending; otherwise any subdomain would pass.
  EXPECT_FALSE(MatchesHostSetting({"http", "evil.games.example.net", 80}, "games.example.net"));
  // Names are compared as text and not resolved, so localhost is not 127.0.0.1.
  EXPECT_FALSE(MatchesHostSetting({"http", "localhost", 18580}, "127.0.0.1:18580"));
  // Comma and semicolon both separate, blanks around an item are cut, and the empty item between
  // the two semicolons is dropped.
  EXPECT_EQ(SplitHostList(" a.example:81, b.example;;c "),
            (std::vector<std::string>{"a.example:81", "b.example", "c"}));
  EXPECT_TRUE(SplitHostList("").empty());
}

TEST(PageAccess, WhoMayUseTheInterface) {
  const Origin granted{"http", "game.example.net", 8080};
  struct Case {
    const char* what;
    Window window;
    // In order: whether the caller is the top-level frame, the address of the calling document,
    // and the address the page shows now. Both addresses have to pass, which is how a document
    // already replaced by a navigation loses its access.
    Caller caller;
    // Matters for the game window, where scheme, host and port must all equal it: https on port
    // 8080 fails against a grant for http on 8080.
    std::optional<Origin> granted;
    bool allowed;
  };
  const Case cases[] = {
      {"start page",
       Window::kLauncher,
       {true, u"http://127.0.0.1:18580/hot_update/a.html",
        u"http://127.0.0.1:18580/hot_update/a.html"},
       std::nullopt,
       true},
      {"resource host, any letter case",
       Window::kLauncher,
       {true, u"http://RES.example.net/p", u"http://res.example.net/p"},
       std::nullopt,
       true},
      {"a frame of the start page's own origin",
       Window::kLauncher,
       {false, u"http://127.0.0.1:18580/f", u"http://127.0.0.1:18580/"},
       std::nullopt,
       false},
      {"another host",
       Window::kLauncher,
       {true, u"http://evil.example/", u"http://evil.example/"},
       std::nullopt,
       false},
      {"same host, other port",
       Window::kLauncher,
       {true, u"http://127.0.0.1:18581/", u"http://127.0.0.1:18581/"},
       std::nullopt,
       false},
      {"https of a host set without port",
       Window::kLauncher,
       {true, u"https://res.example.net/", u"https://res.example.net/"},
       std::nullopt,
       true},
      {"document replaced by a navigation",
       Window::kLauncher,
       {true, u"http://127.0.0.1:18580/", u"http://evil.example/"},
       std::nullopt,
       false},
      {"document claims the publisher, page shows another host",
       Window::kLauncher,
       {true, u"http://127.0.0.1:18580/", u"http://evil.example/?http://127.0.0.1:18580/"},
       std::nullopt,
       false},
      {"blank page",
       Window::kLauncher,
       {true, u"about:blank", u"about:blank"},
       std::nullopt,
       false},
      {"a local file",
       Window::kLauncher,
       {true, u"file:///tmp/x.html", u"file:///tmp/x.html"},
       std::nullopt,
       false},
      {"game page of the granted origin",
       Window::kGame,
       {true, u"http://game.example.net:8080/play", u"http://game.example.net:8080/play"},
       granted,
       true},
      {"game page without a grant",
       Window::kGame,
       {true, u"http://game.example.net:8080/play", u"http://game.example.net:8080/play"},
       std::nullopt,
       false},
      {"game window on a start page host without a grant",
       Window::kGame,
       {true, u"http://127.0.0.1:18580/", u"http://127.0.0.1:18580/"},
       std::nullopt,
       false},
      {"game page after navigating elsewhere",
       Window::kGame,
       {true, u"http://other.example/", u"http://other.example/"},
       granted,
       false},
      {"frame inside the game page",
       Window::kGame,
       {false, u"http://game.example.net:8080/ad", u"http://game.example.net:8080/play"},
       granted,
       false},
      {"granted host, other scheme",
       Window::kGame,
       {true, u"https://game.example.net:8080/", u"https://game.example.net:8080/"},
       granted,
       false},
  };
  for (const Case& c : cases) {
    // kHosts goes in for the game window as well, which proves that a launcher host gains nothing
    // there without a grant.
    EXPECT_EQ(MayUseInterface(c.window, c.caller, kHosts, c.granted), c.allowed) << c.what;
  }
}

TEST(PageAccess, GameHostsNarrowTheGrant) {
  const PublisherHosts narrowed{kHosts.launcher_hosts, {"s1.example.net", "s2.example.net:81"}};
  const Caller play{true, u"http://s1.example.net/p", u"http://s1.example.net/p"};
  const Origin s1{"http", "s1.example.net", 80};
  EXPECT_TRUE(MayUseInterface(Window::kGame, play, narrowed, s1));
  // The grant passed below equals this caller's own origin, yet the call is refused: the game host
  // list is checked at each use and not just when the grant is made.
  const Caller other{true, u"http://s3.example.net/p", u"http://s3.example.net/p"};
  EXPECT_FALSE(
      MayUseInterface(Window::kGame, other, narrowed, Origin{"http", "s3.example.net", 80}));
}

TEST(PageAccess, OnlyThePublishersTopLevelPageGrantsAGame) {
  const Caller start{true, u"http://127.0.0.1:18580/jump32.html",
                     u"http://127.0.0.1:18580/jump32.html"};
  // The page around this frame is the publisher's, so it is the frame flag and the frame's own
  // address that must stop it.
  const Caller frame{false, u"http://ads.example/x", u"http://127.0.0.1:18580/jump32.html"};
  const Caller foreign{true, u"http://evil.example/", u"http://evil.example/"};
  // The path and query fall away; a grant covers the whole origin.
  EXPECT_EQ(GrantedGameOrigin(start, u"http://s1.example.net:81/g?x", kHosts),
            (Origin{"http", "s1.example.net", 81}));
  EXPECT_FALSE(GrantedGameOrigin(frame, u"http://s1.example.net/g", kHosts));
  EXPECT_FALSE(GrantedGameOrigin(foreign, u"http://s1.example.net/g", kHosts));
  // The caller is entitled to grant, but about:blank has no origin that could be granted.
  EXPECT_FALSE(GrantedGameOrigin(start, u"about:blank", kHosts));
  const PublisherHosts narrowed{kHosts.launcher_hosts, {"s1.example.net"}};
  EXPECT_FALSE(GrantedGameOrigin(start, u"http://s2.example.net/g", narrowed));
  EXPECT_TRUE(GrantedGameOrigin(start, u"http://s1.example.net/g", narrowed));
}

TEST(PageAccess, PublisherPagesPlaySoundWithoutAClick) {
  const Origin game{"http", "s1.example.net", 81};
  struct Case {
    std::u16string_view address;
    std::optional<Origin> game;
    bool plays;
  };
  // Either a launcher host or the exact game origin is enough. With s1.example.net:81 as the game,
  // the same host without a port means 80 and stays silent.
  const Case cases[] = {
      {u"http://127.0.0.1:18580/hot_update/x.html", std::nullopt, true},
      {u"https://res.example.net/p", std::nullopt, true},
      {u"http://s1.example.net:81/play", game, true},
      {u"http://s1.example.net:81/play", std::nullopt, false},
      {u"http://s1.example.net/play", game, false},
      {u"http://ads.example/", game, false},
      {u"about:blank", game, false},
      {u"file:///tmp/a.html", game, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaysSoundWithoutGesture(c.address, kHosts, c.game), c.plays)
        << std::string(c.address.begin(), c.address.end());
  }
}

}  // namespace
