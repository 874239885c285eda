/*
 * Checks which addresses may be opened depending on where they come from: the control server, a
 * game hand-off or the debug address box. One table gives three verdicts for each address, and a
 * second test checks the scheme reading by itself.
 */
#include "core/page/outside_address.h"

#include <gtest/gtest.h>

#include "platform/code_page.h"

namespace {

using namespace lv::page;

TEST(OutsideAddress, WhoMayOpenWhat) {
  constexpr Verdict A = Verdict::kAllowed;
  constexpr Verdict R = Verdict::kRefused;
  struct Case {
    std::u16string address;
    Verdict jump;   // from the control server
    Verdict game;   // at a hand-off
    Verdict typed;  // the debug address box
  };
  const Case cases[] = {
      {u"", A, A, A},
      {u"about:blank", A, A, A},
      {u"ABOUT:BLANK", A, A, A},
      {u"about:blank#x", R, R, A},
      {u"about:config", R, R, A},
      {u"http://127.0.0.1:18580/p?a=1", A, A, A},
      {u"HTTPS://games.example.net", A, A, A},
      {u"https://user:pw@host:8443/x", A, A, A},
      {u"http://[::1]:8080/", A, A, A},
      {u"http:\\\\host\\path", A, A, A},
      {u"  http://host/  ", A, A, A},
      {u"http://", R, R, A},
      {u"http:///path", R, R, A},
      {u"http://user@/x", R, R, A},
      {u"http://:80/", R, R, A},
      {u"http:host", R, R, A},
      {u"httpx://host/", R, R, A},
      {u"client://loadgame|http://h/", A, R, A},
      {u"CLIENT://LOADGAME|x", A, R, A},
      {u"client://other", R, R, A},
      {u"javascript:alert(document.cookie)", R, R, R},
      {u" \tJaVaScRiPt:alert(1)", R, R, R},
      {u"java\nscript:alert(1)", R, R, R},
      {u"\x01javascript:alert(1)", R, R, R},
      {u"file:///etc/passwd", R, R, A},
      {u"data:text/html,<form>", R, R, A},
      {u"view-source:http://h/", R, R, A},
      {u"chrome://settings", R, R, A},
      {u"qrc:/skins/x.png", R, R, A},
      {u"blob:http://h/uuid", R, R, A},
      {u"ftp://host/", R, R, A},
      {u"mailto:a@b", R, R, A},
      {u"/relative/path", R, R, A},
      {u"host.example/page", R, R, A},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(lv::codepage::ToUtf8(c.address));
    EXPECT_EQ(JudgeJumpAddress(c.address), c.jump);
    EXPECT_EQ(JudgeGameAddress(c.address), c.game);
    EXPECT_EQ(JudgeTypedAddress(c.address), c.typed);
  }
}

TEST(OutsideAddress, SchemeIsReadAsTheEngineReadsIt) {
  EXPECT_EQ(SchemeOf(u"  JavaScript:x"), "javascript");
  // Tabs and line breaks inside the scheme are dropped, so the letters join up to java.
  EXPECT_EQ(SchemeOf(u"j\ta\nv\ra:x"), "java");
  EXPECT_EQ(SchemeOf(u"view-source:http://h"), "view-source");
  // A scheme must start with a letter and end at a colon; otherwise the result is empty.
  EXPECT_EQ(SchemeOf(u"/a:b"), "");
  EXPECT_EQ(SchemeOf(u"1http://h"), "");
  EXPECT_EQ(SchemeOf(u"no scheme"), "");
}

}  // namespace
