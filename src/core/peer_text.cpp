/*
 * Rewrites UTF-16 text one unit at a time, in two ways that share the same character tests.
 * Escaping keeps a visible trace of each special unit and bounds how much input is read, while the
 * balloon path drops or replaces such units and has no length limit. The two public balloon
 * functions differ just in the character they pass for a line break.
 */
#include "core/peer_text.h"

#include "platform/code_page.h"

namespace lv::peer_text {
namespace {

bool IsControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }
bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Writes the highest nibble first: 0x202E with 4 digits shifts by 12, 8, 4 and 0 and gives 202E.
void AppendHex(std::u16string& out, unsigned value, int digits) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
    out.push_back(kHex[(value >> shift) & 0xF]);
}

}  // namespace

bool IsFormatOrDirectionMark(char16_t c) {
  return c == 0x00AD || c == 0x061C || c == 0x180E || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF ||
         (c >= 0xFFF9 && c <= 0xFFFB);
}

std::u16string EscapeForLine(std::u16string_view text, std::size_t max) {
  std::u16string out;
  // The limit counts input units, so the result can be longer: one unit may grow to six
  // characters.
  const std::size_t n = text.size() < max ? text.size() : max;
  out.reserve(n + 8);
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t c = text[i];
    if (c == u'\\') {
      out += u"\\\\";
    } else if (IsControl(c)) {
      out += u"\\x";
      AppendHex(out, c, 2);
    } else if (IsFormatOrDirectionMark(c) || (IsLow(c)) ||
               (IsHigh(c) && (i + 1 >= text.size() || !IsLow(text[i + 1]) || i + 1 >= n))) {
      // A low surrogate seen here has no partner, because a complete pair is consumed in one step
      // below. A high one whose partner lies past the cut is escaped too, so the output never ends
      // in half a pair.
      out += u"\\u";
      AppendHex(out, c, 4);
    } else if (IsHigh(c)) {
      out.push_back(c);
      out.push_back(text[++i]);
    } else {
      out.push_back(c);
    }
  }
  if (n < text.size()) out += u"...";
  return out;
}

std::string EscapeForLineUtf8(std::u16string_view text, std::size_t max) {
  return codepage::ToUtf8(EscapeForLine(text, max));
}

namespace {

std::u16string PlainBalloon(std::u16string_view text, char16_t line_break) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      out.push_back(line_break);
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      continue;
    }
    if (c == u'\t') {
      out.push_back(u' ');
      continue;
    }
    // Has to follow the line break and tab tests: those characters are controls too and would
    // vanish here, joining the words around them.
    if (IsControl(c) || IsFormatOrDirectionMark(c)) continue;
    switch (c) {
      case u'<': out.push_back(u'\uFF1C'); break;
      case u'>': out.push_back(u'\uFF1E'); break;
      case u'&': out.push_back(u'\uFF06'); break;
      default: out.push_back(c);
    }
  }
  return out;
}

}  // namespace

std::u16string PlainBalloonText(std::u16string_view text) { return PlainBalloon(text, u'\n'); }

std::u16string PlainBalloonTitle(std::u16string_view title) { return PlainBalloon(title, u' '); }

}  // namespace lv::peer_text
