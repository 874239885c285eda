// The whole code page 936 table, summed up in one digest that the Linux build (iconv) and the
// Windows build (the system's conversion, run under Wine) must both reach. Private-use
// characters are left out: Windows maps the code page's user-defined byte areas to them,
// iconv rejects both sides; tests/windows checks that part on its own.
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

#include "platform/code_page.h"

namespace {

using lv::codepage::FromGbk;
using lv::codepage::ToGbk;

bool IsPrivateUse(char32_t c) { return c >= 0xE000 && c <= 0xF8FF; }

class Digest {
 public:
  void Add(std::string_view bytes) {
    for (unsigned char b : bytes) Mix(b);
    Mix(0x100);  // separator, so that entries cannot run into each other
  }
  void Add(std::u16string_view text) {
    for (char16_t c : text) {
      Mix(c & 0xFF);
      Mix(c >> 8);
    }
    Mix(0x100);
  }
  std::uint64_t value() const { return hash_; }

 private:
  void Mix(unsigned value) {
    hash_ ^= value;
    hash_ *= 1099511628211ull;
  }
  std::uint64_t hash_ = 14695981039346656037ull;
};

TEST(CodePageTable, EncodingOfEveryBasicPlaneCharacterMatchesTheReference) {
  Digest digest;
  int unmappable = 0;
  for (char32_t c = 0; c < 0x10000; ++c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || IsPrivateUse(c)) continue;
    const std::u16string text(1, static_cast<char16_t>(c));
    const std::string bytes = ToGbk(text);
    if (bytes == "?" && c != u'?') ++unmappable;
    digest.Add(text);
    digest.Add(bytes);
  }
  EXPECT_EQ(unmappable, 35168);  // the basic plane less ASCII and the 21792 others it has
  EXPECT_EQ(digest.value(), 0x71f4ec8b9c1d05edull);
}

TEST(CodePageTable, DecodingOfEveryByteAndBytePairMatchesTheReference) {
  Digest digest;
  for (int b = 0; b < 0x100; ++b) {
    const std::string bytes(1, static_cast<char>(b));
    digest.Add(bytes);
    digest.Add(FromGbk(bytes));
  }
  int decoded = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x00; trail <= 0xFF; ++trail) {
      const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
      const std::u16string text = FromGbk(bytes);
      // Pairs outside the shared table (invalid, or private use on Windows) only count as
      // "not a shared character"; their exact fallback is checked elsewhere.
      const bool shared = text.size() == 1 && text != u"?" && !IsPrivateUse(text[0]);
      digest.Add(bytes);
      if (shared) {
        digest.Add(text);
        ++decoded;
      } else {
        digest.Add(std::string_view("-"));
      }
    }
  }
  EXPECT_EQ(decoded, 21791);  // and the euro sign on its single byte 0x80
  EXPECT_EQ(digest.value(), 0xb0965905d2643081ull);
}

}  // namespace
