/*
 * Sorts addresses by scheme and form, and builds the verdicts for jumps, hand-offs and typed text
 * on those tests. The scheme, web and hand-off tests first bring the address to its normalized
 * form, while the empty and blank-page tests take it exactly as given. The jump and game verdicts
 * list what is allowed and refuse the rest; the typed verdict refuses only script.
 */
#include "core/page/outside_address.h"

namespace lv::page {
namespace {

bool IsAsciiAlpha(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
// The cast keeps only the low byte, so callers must rule out non-ASCII units themselves: U+0161
// would come out as 'a'.
char ToLower(char16_t c) { return static_cast<char>(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c); }

}  // namespace

std::u16string NormalizedAddress(std::u16string_view address) {
  std::size_t begin = 0;
  std::size_t end = address.size();
  while (begin < end && address[begin] <= 0x20) ++begin;
  while (end > begin && address[end - 1] <= 0x20) --end;
  std::u16string out;
  out.reserve(end - begin);
  for (std::size_t i = begin; i < end; ++i) {
    const char16_t c = address[i];
    if (c == u'\t' || c == u'\n' || c == u'\r') continue;
    out.push_back(c);
  }
  return out;
}

namespace {

// Position of the ':' that ends the scheme, or npos.
std::size_t SchemeEnd(std::u16string_view text) {
  // A scheme starts with a letter, and the first unit that cannot belong to one ends the search:
  // "a/b:c" has none, while "localhost:80" has the scheme "localhost".
  if (text.empty() || !IsAsciiAlpha(text[0])) return std::u16string_view::npos;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u':') return i;
    if (!IsAsciiAlpha(c) && !IsAsciiDigit(c) && c != u'+' && c != u'-' && c != u'.') break;
  }
  return std::u16string_view::npos;
}

// Only the text is folded, so the prefix must be lower-case ASCII.
bool StartsWithNoCase(std::u16string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (ToLower(text[i]) != prefix[i] || text[i] > 0x7F) return false;
  }
  return true;
}

}  // namespace

std::string SchemeOf(std::u16string_view address) {
  const std::u16string text = NormalizedAddress(address);
  const std::size_t end = SchemeEnd(text);
  if (end == std::u16string_view::npos) return {};
  std::string scheme;
  for (std::size_t i = 0; i < end; ++i) scheme.push_back(ToLower(text[i]));
  return scheme;
}

bool IsWebAddress(std::u16string_view address) {
  const std::u16string text = NormalizedAddress(address);
  const std::size_t end = SchemeEnd(text);
  if (end == std::u16string_view::npos) return false;
  const std::u16string_view view(text);
  const std::u16string_view scheme = view.substr(0, end);
  // The length test keeps longer schemes out: "https" passes, "httpx" and "httpss" do not.
  if (!StartsWithNoCase(scheme, "http") ||
      (scheme.size() != 4 && !(scheme.size() == 5 && ToLower(scheme[4]) == 's'))) {
    return false;
  }
  // The engine takes '\' for '/' in web addresses; two of them open the authority.
  std::u16string_view rest = view.substr(end + 1);
  auto is_slash = [](char16_t c) { return c == u'/' || c == u'\\'; };
  if (rest.size() < 2 || !is_slash(rest[0]) || !is_slash(rest[1])) return false;
  rest.remove_prefix(2);
  std::size_t authority_end = 0;
  while (authority_end < rest.size() && !is_slash(rest[authority_end]) &&
         rest[authority_end] != u'?' && rest[authority_end] != u'#') {
    ++authority_end;
  }
  std::u16string_view authority = rest.substr(0, authority_end);
  // The last '@' ends the user part: "u@v@host" leaves "host".
  if (const auto at = authority.rfind(u'@'); at != std::u16string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  // The host is what stands before the port; a bracketed IPv6 host keeps its colons.
  std::u16string_view host = authority;
  // Cutting "[::1]:80" at its first colon would leave "[", so the bracket is looked for first.
  if (!host.empty() && host[0] == u'[') {
    const auto close = host.find(u']');
    if (close == std::u16string_view::npos) return false;
    host = host.substr(0, close + 1);
  } else if (const auto colon = host.find(u':'); colon != std::u16string_view::npos) {
    host = host.substr(0, colon);
  }
  return !host.empty() && host != u"[]";
}

bool IsBlankPage(std::u16string_view address) {
  // One blank in front makes the text 12 units long, and it no longer counts as the blank page.
  return address.size() == 11 && StartsWithNoCase(address, "about:blank");
}

bool IsHandOffAddress(std::u16string_view address) {
  return StartsWithNoCase(NormalizedAddress(address), "client://loadgame|");
}

bool IsScriptAddress(std::u16string_view address) { return SchemeOf(address) == "javascript"; }

Verdict JudgeJumpAddress(std::u16string_view address) {
  // Text of blanks alone is not empty here; having no scheme either, it is refused.
  if (address.empty() || IsBlankPage(address) || IsWebAddress(address) ||
      IsHandOffAddress(address)) {
    return Verdict::kAllowed;
  }
  return Verdict::kRefused;
}

Verdict JudgeGameAddress(std::u16string_view address) {
  // Unlike a jump, a further hand-off address is refused.
  if (address.empty() || IsBlankPage(address) || IsWebAddress(address)) return Verdict::kAllowed;
  return Verdict::kRefused;
}

Verdict JudgeTypedAddress(std::u16string_view address) {
  return IsScriptAddress(address) ? Verdict::kRefused : Verdict::kAllowed;
}

}  // namespace lv::page
