#include "core/page/typed_address.h"

#include "core/page/outside_address.h"
#include "core/peer_text.h"

namespace lv::page {
namespace {

bool IsAsciiAlnum(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}
bool IsHexDigit(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// What an address bar trims as blank besides the ASCII ones.
bool IsUnicodeSpace(char16_t c) {
  return c <= 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Blanks at both ends and "%20" in front: a page that put blanks before an address gets them
// back from the engine percent-encoded.
std::u16string Trimmed(std::u16string_view address) {
  const std::u16string text = NormalizedAddress(address);
  std::u16string_view view(text);
  for (;;) {
    if (!view.empty() && IsUnicodeSpace(view.front())) {
      view.remove_prefix(1);
    } else if (view.starts_with(u"%20")) {
      view.remove_prefix(3);
    } else {
      break;
    }
  }
  while (!view.empty() && IsUnicodeSpace(view.back())) view.remove_suffix(1);
  return std::u16string(view);
}

bool EqualsNoCase(std::u16string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i] >= u'A' && text[i] <= u'Z' ? text[i] - u'A' + u'a' : text[i];
    if (c != static_cast<unsigned char>(lower[i])) return false;
  }
  return true;
}

bool IsPort(std::u16string_view port) {
  if (port.empty() || port.size() > 5) return false;
  unsigned value = 0;
  for (const char16_t c : port) {
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + (c - u'0');
  }
  return value <= 65535;
}

bool IsHostLabelCharacter(char16_t c) {
  if (IsAsciiAlnum(c) || c == u'-' || c == u'_') return true;
  // Letters of an international name; never a blank or an invisible mark.
  return c > 0x9F && !IsUnicodeSpace(c) && !peer_text::IsFormatOrDirectionMark(c);
}

// Dot-separated labels, none empty: "www.host", "127.0.0.1", "localhost".
bool IsHostName(std::u16string_view host) {
  if (host.empty()) return false;
  std::size_t label = 0;
  for (const char16_t c : host) {
    if (c == u'.') {
      if (label == 0) return false;
      label = 0;
    } else if (IsHostLabelCharacter(c)) {
      ++label;
    } else {
      return false;
    }
  }
  return label > 0;
}

bool IsBracketedIpv6(std::u16string_view host) {
  if (host.size() < 4 || host.front() != u'[' || host.back() != u']') return false;
  for (const char16_t c : host.substr(1, host.size() - 2)) {
    if (!IsHexDigit(c) && c != u':' && c != u'.') return false;
  }
  return true;
}

}  // namespace

std::optional<std::u16string> WebAddressFromUserInput(std::u16string_view address) {
  const std::u16string text = Trimmed(address);
  if (IsWebAddress(text)) return text;
  // A path, absolute or relative, is a local file to an address bar, never a host.
  if (text.empty() || text[0] == u'/' || text[0] == u'\\' || text[0] == u'.') return std::nullopt;
  // The authority ends where the engine ends it in a web address.
  const std::size_t authority_end = text.find_first_of(u"/\\?#");
  const std::u16string_view authority = std::u16string_view(text).substr(0, authority_end);
  if (authority.find(u'@') != std::u16string_view::npos) return std::nullopt;

  std::u16string_view host = authority;
  std::u16string_view rest;
  if (!host.empty() && host[0] == u'[') {
    const std::size_t close = host.find(u']');
    if (close == std::u16string_view::npos) return std::nullopt;
    rest = host.substr(close + 1);
    host = host.substr(0, close + 1);
    if (!IsBracketedIpv6(host)) return std::nullopt;
  } else {
    const std::size_t colon = host.find(u':');
    if (colon != std::u16string_view::npos) {
      rest = host.substr(colon);
      host = host.substr(0, colon);
    }
    if (!IsHostName(host)) return std::nullopt;
  }
  // After the host only a port: "javascript:...", "data:...", "c:\x" have a scheme, not a port.
  const bool has_port = !rest.empty();
  if (has_port && (rest[0] != u':' || !IsPort(rest.substr(1)))) return std::nullopt;

  const bool bracketed = host[0] == u'[';
  if (!bracketed && !has_port && host.find(u'.') == std::u16string_view::npos &&
      !EqualsNoCase(host, "localhost")) {
    return std::nullopt;
  }
  if (const std::size_t dot = host.find(u'.');
      !bracketed && dot != std::u16string_view::npos && EqualsNoCase(host.substr(0, dot), "ftp")) {
    return std::nullopt;
  }
  return u"http://" + text;
}

std::optional<std::u16string> OpenedJumpAddress(std::u16string_view address) {
  if (JudgeJumpAddress(address) == Verdict::kAllowed) return std::u16string(address);
  return WebAddressFromUserInput(address);
}

std::optional<std::u16string> OpenedGameAddress(std::u16string_view address) {
  if (JudgeGameAddress(address) == Verdict::kAllowed) return std::u16string(address);
  return WebAddressFromUserInput(address);
}

std::optional<std::u16string> OpenedTypedAddress(std::u16string_view address) {
  if (JudgeTypedAddress(address) == Verdict::kRefused) return std::nullopt;
  if (auto web = WebAddressFromUserInput(address)) return web;
  return std::u16string(address);
}

}  // namespace lv::page
