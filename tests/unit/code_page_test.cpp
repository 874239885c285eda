/*
 * Checks the conversions between UTF-16 text and code page 936 or UTF-8 bytes, using tables of
 * input and expected output plus round trips. What cannot be converted becomes '?' on the code
 * page side and U+FFFD when decoding UTF-8. The tests share no state and can run in any order.
 */
#include "platform/code_page.h"

#include <gtest/gtest.h>

namespace {

using lv::codepage::FromGbk;
using lv::codepage::ToGbk;

TEST(CodePage, ToGbkTable) {
  struct Case {
    std::u16string text;
    std::string bytes;
  };
  // The case with a NUL passes its length of 3 explicitly, because building a string from a plain
  // literal would stop at the NUL.
  const Case cases[] = {
      {u"", ""},
      {u"check", "check"},
      {u"\u670D\u52A1\u5668\uFF1A", "\xB7\xFE\xCE\xF1\xC6\xF7\xA3\xBA"},  // the echo prefix
      {u"a\U0001F600b", "a?b"},  // a pair the code page lacks: one '?'
      {u"x\xD800y", "x?y"},      // lone high surrogate
      {u"x\xDC00", "x?"},        // lone low surrogate at the end
      {u"\U0001F600\U0001F600", "??"},
      {u"\x20AC", "\x80"},  // the euro sign sits at 0x80
      {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToGbk(c.text), c.bytes);
  }
}

TEST(CodePage, FromGbkTable) {
  struct Case {
    std::string bytes;
    std::u16string text;
  };
  // The literal "\xFF" "a" is split because a hex escape takes in every hex digit that follows,
  // and 'a' is one.
  const Case cases[] = {
      {"", u""},
      {"<policy-file-request/>", u"<policy-file-request/>"},
      {"\xB7\xFE\xCE\xF1\xC6\xF7\xA3\xBA", u"\u670D\u52A1\u5668\uFF1A"},
      {"ab\xB7", u"ab?"},  // lead byte cut off at the end
      {"\xFF"
       "a",
       u"?a"},  // not a byte of the code page
      {std::string("a\0", 2), std::u16string(u"a\0", 2)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FromGbk(c.bytes), c.text);
  }
}

TEST(CodePage, RoundTripsEveryTwoByteCharacterOfTheCodePage) {
  int checked = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
      std::u16string text = FromGbk(bytes);
      // Unassigned pairs decode to '?' or to more than one unit and have no way back to the same
      // bytes.
      if (text.size() != 1 || text == u"?") continue;  // unassigned positions
      ASSERT_EQ(ToGbk(text), bytes) << std::hex << lead << " " << trail;
      ++checked;
    }
  }
  // Keeps the test from passing by skipping: the loops try 126 lead bytes times 190 trail bytes,
  // 23940 pairs.
  EXPECT_GT(checked, 21000);
}

TEST(CodePage, Utf8RoundTrip) {
  const std::u16string text = u"Lanternvale \u670D\u52A1\u5668 \U0001F600";
  EXPECT_EQ(lv::codepage::FromUtf8(lv::codepage::ToUtf8(text)), text);
  // Fixed bytes, since a round trip alone would also pass if both directions shared the same
  // mistake.
  EXPECT_EQ(lv::codepage::ToUtf8(u"\u8C03\u8BD5"), "\xE8\xB0\x83\xE8\xAF\x95");
}

}  // namespace

namespace {

TEST(CodePage, Utf8DecoderTakesWellFormedSequencesOnly) {
  struct Case {
    const char* what;
    std::string bytes;
    std::u16string text;
  };
  // A cut but so far valid prefix gives one U+FFFD: E8 B0 before 'a' yields one. Bytes that cannot
  // continue a sequence count singly: after E0 the byte 80 is not allowed, so E0 80 AF yields
  // three.
  const Case cases[] = {
      {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"overlong NUL", "\xC0\x80", u"\uFFFD\uFFFD"},
      {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
      {"overlong four bytes", "\xF0\x80\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"surrogate D800", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"surrogate DFFF", "\xED\xBF\xBF", u"\uFFFD\uFFFD\uFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"F5 lead", "\xF5\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"cut sequence then ASCII",
       "\xE8\xB0"
       "a",
       u"\uFFFDa"},
      {"cut at the end", "a\xF0\x9F\x98", u"a\uFFFD"},
      {"lone continuation",
       "\x80"
       "b",
       u"\uFFFDb"},
      {"largest value", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {"last before surrogates", "\xED\x9F\xBF", u"\uD7FF"},
      {"first after surrogates", "\xEE\x80\x80", u"\uE000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::u16string got = lv::codepage::FromUtf8(c.bytes);
    EXPECT_EQ(got, c.text);
    // Never an unpaired surrogate.
    for (std::size_t i = 0; i < got.size(); ++i) {
      if (got[i] >= 0xD800 && got[i] <= 0xDBFF) {
        ASSERT_LT(i + 1, got.size());
        EXPECT_TRUE(got[i + 1] >= 0xDC00 && got[i + 1] <= 0xDFFF);
        // Steps over the low half just checked, which the else branch would otherwise report as
        // unpaired.
        ++i;
      } else {
        EXPECT_FALSE(got[i] >= 0xDC00 && got[i] <= 0xDFFF);
      }
    }
  }
}

}  // namespace
