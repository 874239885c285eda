/*
 * Checks the small JSON reader and writer that carry text between page scripts and the client.
 * Reading is strict and all or nothing, for an array of strings or for one string. Writing must
 * give text that reads back unchanged and can stand inside a script.
 */
#include "core/page/page_json.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace lv::page;
using Items = std::vector<std::u16string>;

TEST(PageJson, ReadsStringArraysAndRefusesAnythingElseWhole) {
  struct Case {
    std::u16string json;
    // nullopt means the whole text was refused, which differs from the empty list that "[]" gives.
    // One bad element, as the 7 in ["x",7], discards the good ones before it.
    std::optional<Items> items;
  };
  const Case cases[] = {
      {u"[]", Items{}},
      {u" [ \"hello\" ] ", Items{u"hello"}},
      {u"[\"call\",\"7\",\"jumpTo\",\"http://a.example/?x=1&y=2\"]",
       Items{u"call", u"7", u"jumpTo", u"http://a.example/?x=1&y=2"}},
      {u"[\"a\\\"b\\\\c\\/d\\n\\t\\r\\b\\f\"]", Items{u"a\"b\\c/d\n\t\r\b\f"}},
      {u"[\"\\u4f60\\u597D\",\"\"]", Items{u"\u4f60\u597d", u""}},
      // A lone surrogate escape stays the code unit it names.
      {u"[\"\\ud800\"]", Items{std::u16string(1, char16_t(0xd800))}},
      {u"[\"x\",7]", std::nullopt},
      {u"[\"x\",]", std::nullopt},
      {u"[\"x\"", std::nullopt},
      {u"[\"x\"] []", std::nullopt},
      {u"{\"0\":\"x\"}", std::nullopt},
      {u"\"x\"", std::nullopt},
      {u"[\"\\x\"]", std::nullopt},
      {u"[\"\\u12\"]", std::nullopt},
      {u"[\"\\u12g4\"]", std::nullopt},
      {u"[\"line\nbreak\"]", std::nullopt},
      {u"[[\"x\"]]", std::nullopt},
      {u"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadJsonStringArray(c.json), c.items) << std::string(c.json.begin(), c.json.end());
  }
}

TEST(PageJson, ReadsOneStringAsAScriptResult) {
  EXPECT_EQ(ReadJsonString(u"\"Lanternvale \\u2014 S1\""), u"Lanternvale \u2014 S1");
  EXPECT_EQ(ReadJsonString(u" \"\" "), u"");
  // A script result of null is no string, so a caller can tell it from the empty string above.
  EXPECT_EQ(ReadJsonString(u"null"), std::nullopt);
  EXPECT_EQ(ReadJsonString(u"\"a\" \"b\""), std::nullopt);
  EXPECT_EQ(ReadJsonString(u"[\"a\"]"), std::nullopt);
}

TEST(PageJson, QuotedTextReadsBackAndIsSafeAsScript) {
  const std::u16string texts[] = {
      u"plain",       u"", u"quote\" back\\slash", u"\n\r\t\x01\x1f", u"\u2028\u2029</script>",
      u"\u4e2d\u6587"};
  for (const auto& text : texts) {
    const std::u16string quoted = JsonQuoted(text);
    EXPECT_EQ(ReadJsonString(quoted), text);
    // Nothing that ends a script line or a string survives raw.
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
      // The loop bounds leave out the enclosing quotes. A control character left raw would also
      // make ReadJsonString refuse the text, as the raw line break in the array table shows.
      EXPECT_GE(quoted[i], 0x20);
      EXPECT_NE(quoted[i], char16_t(0x2028));
      EXPECT_NE(quoted[i], char16_t(0x2029));
    }
  }
  EXPECT_EQ(JsonQuoted(u"a\"b"), u"\"a\\\"b\"");
}

}  // namespace
