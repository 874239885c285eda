/*
 * Reads and writes two small JSON shapes as UTF-16 text: a single string, and an array of strings.
 * Both read functions move one cursor forward over the input, skip blanks between tokens, and give
 * a value only if nothing but blanks follows it. The first character that does not fit ends the
 * read with nullopt. The writer escapes so that its output reads back as the same text.
 */
#include "core/page/page_json.h"

namespace lv::page {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

class Reader {
 public:
  explicit Reader(std::u16string_view text) : text_(text) {}

  void SkipBlanks() {
    while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
  }
  bool AtEnd() const { return at_ == text_.size(); }
  bool Take(char16_t c) {
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  // The cursor must stand on the opening quote, and ends just past the closing one. On failure it
  // stays where reading stopped, so a caller gives up instead of trying again.
  std::optional<std::u16string> String() {
    if (!Take(u'"')) return std::nullopt;
    std::u16string value;
    while (at_ < text_.size()) {
      const char16_t c = text_[at_++];
      if (c == u'"') return value;
      if (c < 0x20) return std::nullopt;
      if (c != u'\\') {
        value += c;
        continue;
      }
      // A backslash as the last character has nothing to escape; without this check the switch
      // would read past the end.
      if (at_ == text_.size()) return std::nullopt;
      switch (text_[at_++]) {
        case u'"': value += u'"'; break;
        case u'\\': value += u'\\'; break;
        case u'/': value += u'/'; break;
        case u'b': value += u'\b'; break;
        case u'f': value += u'\f'; break;
        case u'n': value += u'\n'; break;
        case u'r': value += u'\r'; break;
        case u't': value += u'\t'; break;
        case u'u': {
          // The cursor never passes the end, so the subtraction cannot wrap below zero.
          if (text_.size() - at_ < 4) return std::nullopt;
          char16_t unit = 0;
          for (int i = 0; i < 4; ++i) {
            const char16_t h = text_[at_++];
            int digit;
            if (h >= u'0' && h <= u'9') {
              digit = h - u'0';
            } else if (h >= u'a' && h <= u'f') {
              digit = h - u'a' + 10;
            } else if (h >= u'A' && h <= u'F') {
              digit = h - u'A' + 10;
            } else {
              return std::nullopt;
            }
            // Each digit shifts the earlier ones up by four bits: 4e2d goes 4, 78, 1250, 20013,
            // which is 0x4e2d.
            unit = static_cast<char16_t>(unit * 16 + digit);
          }
          value += unit;
          break;
        }
        default: return std::nullopt;
      }
    }
    return std::nullopt;
  }

 private:
  std::u16string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

std::optional<std::u16string> ReadJsonString(std::u16string_view json) {
  Reader reader(json);
  reader.SkipBlanks();
  auto value = reader.String();
  reader.SkipBlanks();
  if (!value || !reader.AtEnd()) return std::nullopt;
  return value;
}

std::optional<std::vector<std::u16string>> ReadJsonStringArray(std::u16string_view json) {
  Reader reader(json);
  reader.SkipBlanks();
  if (!reader.Take(u'[')) return std::nullopt;
  std::vector<std::u16string> items;
  reader.SkipBlanks();
  // The empty array is taken here, so that inside the loop a string must follow every comma:
  // ["a",] is refused.
  if (!reader.Take(u']')) {
    for (;;) {
      reader.SkipBlanks();
      auto item = reader.String();
      if (!item) return std::nullopt;
      items.push_back(std::move(*item));
      reader.SkipBlanks();
      if (reader.Take(u']')) break;
      if (!reader.Take(u',')) return std::nullopt;
    }
  }
  reader.SkipBlanks();
  if (!reader.AtEnd()) return std::nullopt;
  return items;
}

std::u16string JsonQuoted(std::u16string_view text) {
  static constexpr char16_t kHex[] = u"0123456789abcdef";
  std::u16string quoted = u"\"";
  for (const char16_t c : text) {
    switch (c) {
      case u'"': quoted += u"\\\""; break;
      case u'\\': quoted += u"\\\\"; break;
      case u'\n': quoted += u"\\n"; break;
      case u'\r': quoted += u"\\r"; break;
      case u'\t': quoted += u"\\t"; break;
      default:
        if (c < 0x20 || c == 0x2028 || c == 0x2029) {
          quoted += u"\\u";
          quoted += kHex[(c >> 12) & 0xf];
          quoted += kHex[(c >> 8) & 0xf];
          quoted += kHex[(c >> 4) & 0xf];
          quoted += kHex[c & 0xf];
        } else {
          quoted += c;
        }
    }
  }
  quoted += u'"';
  return quoted;
}

}  // namespace lv::page
