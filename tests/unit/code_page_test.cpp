#include "platform/code_page.h"

#include <gtest/gtest.h>

namespace {

using lv::codepage::FromAnsi;
using lv::codepage::ToAnsi;

TEST(CodePage, ToAnsiTable) {
  struct Case {
    std::u16string text;
    std::string bytes;
  };
  const Case cases[] = {
      {u"", ""},
      {u"check", "check"},
      {u"\u670D\u52A1\u5668\uFF1A", "\xB7\xFE\xCE\xF1\xC6\xF7\xA3\xBA"},  // the echo prefix
      {u"a\U0001F600b", "a?b"},           // a pair the code page lacks: one '?'
      {u"x\xD800y", "x?y"},               // lone high surrogate
      {u"x\xDC00", "x?"},                 // lone low surrogate at the end
      {u"\U0001F600\U0001F600", "??"},
      {u"\x20AC", "\x80"},                // the euro sign sits at 0x80
      {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToAnsi(c.text), c.bytes);
  }
}

TEST(CodePage, FromAnsiTable) {
  struct Case {
    std::string bytes;
    std::u16string text;
  };
  const Case cases[] = {
      {"", u""},
      {"<policy-file-request/>", u"<policy-file-request/>"},
      {"\xB7\xFE\xCE\xF1\xC6\xF7\xA3\xBA", u"\u670D\u52A1\u5668\uFF1A"},
      {"ab\xB7", u"ab?"},      // lead byte cut off at the end
      {"\xFF" "a", u"?a"},     // not a byte of the code page
      {std::string("a\0", 2), std::u16string(u"a\0", 2)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FromAnsi(c.bytes), c.text);
  }
}

TEST(CodePage, RoundTripsEveryTwoByteCharacterOfTheCodePage) {
  int checked = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
      std::u16string text = FromAnsi(bytes);
      if (text.size() != 1 || text == u"?") continue;  // unassigned positions
      ASSERT_EQ(ToAnsi(text), bytes) << std::hex << lead << " " << trail;
      ++checked;
    }
  }
  EXPECT_GT(checked, 21000);
}

TEST(CodePage, Utf8RoundTrip) {
  const std::u16string text = u"Lanternvale \u670D\u52A1\u5668 \U0001F600";
  EXPECT_EQ(lv::codepage::FromUtf8(lv::codepage::ToUtf8(text)), text);
  EXPECT_EQ(lv::codepage::ToUtf8(u"\u8C03\u8BD5"), "\xE8\xB0\x83\xE8\xAF\x95");
}

}  // namespace
