// What the system's code page 936 has beyond the shared table (tests/unit checks that table):
// the user-defined byte areas, which Windows maps to the private use area.
#include <windows.h>

#include <gtest/gtest.h>
#include <string>

#include "platform/code_page.h"

namespace {

using lv::codepage::FromGbk;
using lv::codepage::ToGbk;

TEST(WindowsCodePage, UserDefinedAreasRoundTripThroughThePrivateUseArea) {
  struct Case {
    std::string bytes;
    char16_t character;
  };
  const Case cases[] = {
      {"\xAA\xA1", u'\uE000'},  // first user-defined area, first position
      {"\xA1\x40", u'\uE4C6'},
      {"\xD7\xFA", u'\uE810'},
      {"\xFE\x50", u'\uE815'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FromGbk(c.bytes), std::u16string(1, c.character));
    EXPECT_EQ(ToGbk(std::u16string(1, c.character)), c.bytes);
  }
}

TEST(WindowsCodePage, TheProcessCodePageDoesNotChangeTheBytes) {
  // The conversion names 936 itself; whatever the locale made the ANSI code page, the bytes of
  // the control protocol's echo prefix stay the same.
  SCOPED_TRACE(testing::Message() << "ANSI code page " << GetACP());
  EXPECT_EQ(ToGbk(u"\u670D\u52A1\u5668\uFF1A"), "\xB7\xFE\xCE\xF1\xC6\xF7\xA3\xBA");
  EXPECT_EQ(FromGbk("\xB5\xF7\xCA\xD4"), u"\u8C03\u8BD5");
}

TEST(WindowsCodePage, MissingCharactersBecomeOneQuestionMarkEach) {
  // No best fit: the system would otherwise pick look-alikes for some of these.
  EXPECT_EQ(ToGbk(u"\u2122|\u0151|\u0107|\U0001F600|\xD800|\uFFFD"), "?|?|?|?|?|?");
  EXPECT_EQ(FromGbk("\xFF\x80\xA1"), u"?\u20AC?");
}

TEST(WindowsCodePage, LongTextsConvertWhole) {
  std::u16string text;
  std::string bytes;
  for (int i = 0; i < 20000; ++i) {
    text += u"\u670Da\U0001F600";
    bytes +=
        "\xB7\xFE"
        "a?";
  }
  EXPECT_EQ(ToGbk(text), bytes);
  bytes.back() = '\xB7';  // now cut off after a lead byte
  std::u16string expected = FromGbk(bytes.substr(0, bytes.size() - 1));
  expected += u'?';
  EXPECT_EQ(FromGbk(bytes), expected);
}

}  // namespace
