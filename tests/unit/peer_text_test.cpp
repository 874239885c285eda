/*
 * Checks two ways of showing text received from a peer. EscapeForLine keeps every character
 * visible on one line by writing the risky ones as escapes, while the balloon functions drop or
 * replace characters and keep the words readable.
 */
#include "core/peer_text.h"

#include <gtest/gtest.h>

#include "platform/code_page.h"

namespace {

using namespace lv::peer_text;

TEST(PeerText, LinesShowControlAndDirectionCharactersAsEscapes) {
  struct Case {
    std::u16string text;
    std::u16string line;
  };
  const Case cases[] = {
      {u"plain \u670D\u52A1\u5668", u"plain \u670D\u52A1\u5668"},
      {u"\x1B[2J", u"\\x1B[2J"},
      {u"a\r\nTCP\uFF1Aforged", u"a\\x0D\\x0ATCP\uFF1Aforged"},
      {u"\u202Egnp.exe", u"\\u202Egnp.exe"},
      {u"\u2066x\u2069\u200F\uFEFF", u"\\u2066x\\u2069\\u200F\\uFEFF"},
      {u"\x7F\x85", u"\\x7F\\x85"},
      {u"back\\slash", u"back\\\\slash"},
      {u"\U0001F600 kept, \xD800 lone", u"\U0001F600 kept, \\uD800 lone"},
      {std::u16string(1, u'\0'), u"\\x00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(lv::codepage::ToUtf8(c.line));
    EXPECT_EQ(EscapeForLine(c.text), c.line);
  }
  // The limit counts units of the input, not of the longer escaped output, and the dots come on
  // top of it.
  EXPECT_EQ(EscapeForLine(std::u16string(1000, u'x')), std::u16string(kLineTextMax, u'x') + u"...");
  // A pair cut at the limit is not split into a lone half.
  EXPECT_EQ(EscapeForLine(u"ab\U0001F600", 3), u"ab\\uD83D...");
}

TEST(PeerText, BalloonsKeepTheWordsAndLoseMarkupAndControls) {
  EXPECT_EQ(PlainBalloonText(u"Server \u670D news"), u"Server \u670D news");
  // Markup characters turn into their fullwidth forms instead of being removed, so the tags stay
  // readable as words but no longer work as tags. Quotes stay.
  EXPECT_EQ(PlainBalloonText(u"<b>x</b> & <a href=\"http://e\">y</a>"),
            u"\uFF1Cb\uFF1Ex\uFF1C/b\uFF1E \uFF06 \uFF1Ca href=\"http://e\"\uFF1Ey\uFF1C/a\uFF1E");
  EXPECT_EQ(PlainBalloonText(u"a\x1B\u202E\u2066b\u200Bc\x9B\v\f"), u"abc");
}

TEST(PeerText, BalloonTextKeepsItsLinesTitlesStayOneLine) {
  struct Case {
    std::u16string sent;
    std::u16string text;
    std::u16string title;
  };
  // A CR LF pair is one break, a lone CR or LF is one each: LF CR LF gives two breaks in the text
  // and two spaces in the title. Tabs become spaces in both.
  const Case cases[] = {
      {u"a\r\nb", u"a\nb", u"a b"},
      {u"a\nb\rc", u"a\nb\nc", u"a b c"},
      {u"a\r\rb", u"a\n\nb", u"a  b"},
      {u"a\n\r\nb", u"a\n\nb", u"a  b"},
      {u"\tname:\tvalue\r\n", u" name: value\n", u" name: value "},
      {u"a\r\n\x1B\u2028b", u"a\nb", u"a b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlainBalloonText(c.sent), c.text);
    EXPECT_EQ(PlainBalloonTitle(c.sent), c.title);
  }
}

}  // namespace
