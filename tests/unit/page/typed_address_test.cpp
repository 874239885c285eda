/*
 * Checks how an address typed or passed on without a scheme is turned into one that can be opened.
 * WebAddressFromUserInput does the repair and refuses whatever is not plainly a web address. The
 * jump, hand-off and debug box functions are then tested for what they do when an address is
 * already acceptable, can be repaired or must be refused.
 */
#include "core/page/typed_address.h"

#include <gtest/gtest.h>

#include "core/page/outside_address.h"
#include "platform/code_page.h"

namespace {

using namespace lv::page;

TEST(TypedAddress, PlainWebAddressesBecomeHttpEverythingElseStaysRefused) {
  struct Case {
    std::u16string typed;
    std::optional<std::u16string> opened;  // nullopt: refused
  };
  // A bare name needs a sign that it is a machine: a dot, a valid port, brackets, or being
  // localhost. So "page" is refused while "host:8080/x" passes, and "host:99999/x" fails on its
  // port. Blanks at the ends are cut, as is a leading %20, even several mixed with spaces.
  const Case cases[] = {
      {u"www.host/x", u"http://www.host/x"},
      {u"host:8080/x", u"http://host:8080/x"},
      {u"127.0.0.1:18580/x?a=1#f", u"http://127.0.0.1:18580/x?a=1#f"},
      {u"localhost", u"http://localhost"},
      {u"LocalHost:80", u"http://LocalHost:80"},
      {u"[::1]:8080/x", u"http://[::1]:8080/x"},
      {u"\u6E38\u620F.example/x", u"http://\u6E38\u620F.example/x"},
      {u"  \u3000www.host/x\t", u"http://www.host/x"},
      {u"%20www.host/x", u"http://www.host/x"},
      {u"%20 %20http://h/x", u"http://h/x"},
      {u"http://h/x", u"http://h/x"},
      // "javascript" here is a host name with a port: the address is a web page, never script.
      {u"javascript:80/x", u"http://javascript:80/x"},
      // A scheme of its own, a path, no host, or no host name: refused as before.
      {u"javascript:alert(1)", std::nullopt},
      {u"%20javascript:alert(1)", std::nullopt},
      {u"javascript:alert(1)//x.com:80", std::nullopt},
      {u"file:/etc/passwd", std::nullopt},
      {u"data:text/html,<b>", std::nullopt},
      {u"about:config", std::nullopt},
      {u"chrome://settings", std::nullopt},
      {u"view-source:http://h/", std::nullopt},
      {u"mailto:a@b.c", std::nullopt},
      {u"c:\\x", std::nullopt},
      {u"/etc/passwd", std::nullopt},
      {u"//host/x", std::nullopt},
      {u"\\\\host\\x", std::nullopt},
      {u"./x", std::nullopt},
      {u"../x.html", std::nullopt},
      {u".host/x", std::nullopt},
      {u"host..x/", std::nullopt},
      {u"www.host.", std::nullopt},
      {u"page", std::nullopt},  // a relative link more likely than a machine
      {u"user@host.example/x", std::nullopt},
      {u"host:99999/x", std::nullopt},
      {u"host:/x", std::nullopt},
      {u"ftp.host/x", std::nullopt},  // an ftp address to the address bar
      {u"ho st.example/x", std::nullopt},
      {u"ho\u202Est.example/x", std::nullopt},
      {u"[::1/x", std::nullopt},
      {u"[g::1]/x", std::nullopt},
      {u"", std::nullopt},
      {u"%20", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(lv::codepage::ToUtf8(c.typed));
    const auto opened = WebAddressFromUserInput(c.typed);
    EXPECT_EQ(opened, c.opened);
    if (opened) {
      // A repaired address must also pass the judges for jumps and games; otherwise it would be
      // opened by one rule and refused by the next.
      EXPECT_TRUE(IsWebAddress(*opened));
      EXPECT_EQ(JudgeJumpAddress(*opened), Verdict::kAllowed);
      EXPECT_EQ(JudgeGameAddress(*opened), Verdict::kAllowed);
    }
  }
}

TEST(TypedAddress, WhatJumpsAndHandOffsOpen) {
  struct Case {
    std::u16string address;
    std::optional<std::u16string> jump;
    std::optional<std::u16string> game;
  };
  const Case cases[] = {
      // Allowed as they stand: unchanged.
      {u"", u"", u""},
      {u"about:blank", u"about:blank", u"about:blank"},
      {u" http://h/ ", u" http://h/ ", u" http://h/ "},
      {u"client://loadgame|www.h.example/", u"client://loadgame|www.h.example/", std::nullopt},
      // Fixed up.
      {u"www.h.example/g", u"http://www.h.example/g", u"http://www.h.example/g"},
      {u"%20https://h/g", u"https://h/g", u"https://h/g"},
      // Refused.
      {u"javascript:alert(1)", std::nullopt, std::nullopt},
      {u"about:blank#x", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(lv::codepage::ToUtf8(c.address));
    EXPECT_EQ(OpenedJumpAddress(c.address), c.jump);
    EXPECT_EQ(OpenedGameAddress(c.address), c.game);
  }
}

TEST(TypedAddress, WhatTheDebugAddressBoxOpens) {
  struct Case {
    std::u16string typed;
    // Here nullopt is kept for script alone. Text that cannot be repaired, such as "page", comes
    // back as typed instead of being refused.
    std::optional<std::u16string> opened;
  };
  // The script check has to ignore letter case, leading blanks and a tab inside the scheme,
  // because browsers drop tabs and ignore case when they read a scheme.
  const Case cases[] = {
      {u"www.h.example/g", u"http://www.h.example/g"},
      {u"  127.0.0.1:18580/index", u"http://127.0.0.1:18580/index"},
      // Anything else goes to the browser as typed: hand-offs, other schemes, the empty text.
      {u"client://loadgame|http://h/g", u"client://loadgame|http://h/g"},
      {u"file:///c:/x.html", u"file:///c:/x.html"},
      {u"page", u"page"},
      {u"", u""},
      // Never script, however it is spelled.
      {u"javascript:alert(1)", std::nullopt},
      {u" JaVa\tScript:alert(1)", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(lv::codepage::ToUtf8(c.typed));
    EXPECT_EQ(OpenedTypedAddress(c.typed), c.opened);
  }
}

}  // namespace
