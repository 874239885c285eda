/*
 * Decides which documents may use the client's interface and which may start sound, by comparing
 * origins with the configured hosts. OriginOf reduces an address to scheme, host and port, and
 * host settings go through the same SplitHostPort, so both sides are compared in one form.
 * GrantedGameOrigin works out the origin for a handed-over game; for the game window
 * MayUseInterface requires the caller to match the granted origin it is passed. Nothing is kept
 * here between calls, and whatever cannot be parsed is refused.
 */
#include "core/page/page_access.h"

#include <algorithm>

namespace lv::page {
namespace {

char Lower(char16_t c) { return static_cast<char>(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c); }

bool SameNoCase(std::u16string_view text, std::string_view lower_ascii) {
  // Equal length is required, so this is a whole match and not a prefix test.
  if (text.size() != lower_ascii.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] > 0x7F || Lower(text[i]) != lower_ascii[i]) return false;
  }
  return true;
}

// OriginOf lets only http and https through, so anything but https means http here.
int DefaultPort(std::string_view scheme) { return scheme == "https" ? 443 : 80; }

// A port of one to five digits in 1..65535; -1 otherwise.
int ParsePort(std::u16string_view digits) {
  // Five digits reach 99999 at most, so the sum below cannot overflow an int. Leading zeros are
  // accepted: "00080" is 80.
  if (digits.empty() || digits.size() > 5) return -1;
  int port = 0;
  for (const char16_t c : digits) {
    if (c < u'0' || c > u'9') return -1;
    port = port * 10 + (c - u'0');
  }
  return port >= 1 && port <= 65535 ? port : -1;
}

// Port 0 in the result means that none was given, as in "a.com" or "a.com:"; a written ":0" fails
// in ParsePort, so the two cannot be confused. "[::1]:8080" gives "[::1]" and 8080, while "[::1]x"
// gives nothing.
std::optional<std::pair<std::string, int>> SplitHostPort(std::u16string_view authority) {
  std::u16string_view host = authority;
  std::u16string_view port;
  if (!host.empty() && host[0] == u'[') {
    const auto close = host.find(u']');
    if (close == std::u16string_view::npos) return std::nullopt;
    port = host.substr(close + 1);
    host = host.substr(0, close + 1);
    if (!port.empty()) {
      if (port[0] != u':') return std::nullopt;
      port.remove_prefix(1);
    }
  } else if (const auto colon = host.find(u':'); colon != std::u16string_view::npos) {
    port = host.substr(colon + 1);
    host = host.substr(0, colon);
  }
  if (host.empty() || host == u"[]") return std::nullopt;
  std::string lowered;
  for (const char16_t c : host) {
    // Hosts reach us in the engine's canonical form: ASCII (internationalised names as
    // punycode). Anything else is no host we compare.
    if (c <= 0x20 || c > 0x7E) return std::nullopt;
    lowered.push_back(Lower(c));
  }
  int number = 0;
  if (!port.empty()) {
    number = ParsePort(port);
    if (number < 0) return std::nullopt;
  }
  return std::make_pair(lowered, number);
}

}  // namespace

std::optional<Origin> OriginOf(std::u16string_view address) {
  const auto colon = address.find(u':');
  if (colon == std::u16string_view::npos) return std::nullopt;
  const std::u16string_view scheme = address.substr(0, colon);
  Origin origin;
  if (SameNoCase(scheme, "http")) {
    origin.scheme = "http";
  } else if (SameNoCase(scheme, "https")) {
    origin.scheme = "https";
  } else {
    return std::nullopt;
  }
  std::u16string_view rest = address.substr(colon + 1);
  if (rest.substr(0, 2) != u"//") return std::nullopt;
  rest.remove_prefix(2);
  const auto end = rest.find_first_of(u"/?#\\");
  std::u16string_view authority = rest.substr(0, end);
  if (const auto at = authority.rfind(u'@'); at != std::u16string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  const auto host_port = SplitHostPort(authority);
  if (!host_port) return std::nullopt;
  origin.host = host_port->first;
  origin.port = host_port->second != 0 ? host_port->second : DefaultPort(origin.scheme);
  return origin;
}

bool MatchesHostSetting(const Origin& origin, std::string_view host_setting) {
  // Bytes above 0x7F widen to values that SplitHostPort refuses, so such a setting matches
  // nothing.
  const std::u16string wide(host_setting.begin(), host_setting.end());
  const auto host_port = SplitHostPort(wide);
  if (!host_port) return false;
  const int port = host_port->second != 0 ? host_port->second : DefaultPort(origin.scheme);
  return origin.host == host_port->first && origin.port == port;
}

std::vector<std::string> SplitHostList(std::string_view list) {
  std::vector<std::string> hosts;
  std::string current;
  for (const char c : list) {
    if (c == ' ' || c == ',' || c == ';' || c == '\t') {
      // Empty entries are skipped: "a, b;;c" gives a, b and c. The clear() brings the moved-from
      // string back to a known state.
      if (!current.empty()) hosts.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  // The last entry has no separator after it and is added here.
  if (!current.empty()) hosts.push_back(std::move(current));
  return hosts;
}

namespace {

bool MatchesAny(const Origin& origin, const std::vector<std::string>& settings) {
  // An empty list matches nothing.
  return std::any_of(settings.begin(), settings.end(), [&](const std::string& setting) {
    return MatchesHostSetting(origin, setting);
  });
}

// The calling document's origin, when it is a top-level web document that is still the one
// the page shows.
std::optional<Origin> CurrentTopLevelOrigin(const Caller& caller) {
  if (!caller.top_level) return std::nullopt;
  auto document = OriginOf(caller.document_address);
  // A page address without an origin compares unequal as well, so it is refused; a different path
  // on the same origin is accepted.
  if (!document || OriginOf(caller.page_address) != document) return std::nullopt;
  return document;
}

}  // namespace

bool MayUseInterface(Window window, const Caller& caller, const PublisherHosts& hosts,
                     const std::optional<Origin>& granted_game_origin) {
  const auto origin = CurrentTopLevelOrigin(caller);
  if (!origin) return false;
  switch (window) {
    // With no launcher hosts configured, no document passes.
    case Window::kLauncher: return MatchesAny(*origin, hosts.launcher_hosts);
    case Window::kGame:
      // Without a grant nobody passes. An empty list of game hosts adds no limit of its own,
      // unlike the launcher's list.
      return granted_game_origin && *origin == *granted_game_origin &&
             (hosts.game_hosts.empty() || MatchesAny(*origin, hosts.game_hosts));
  }
  return false;
}

std::optional<Origin> GrantedGameOrigin(const Caller& handing_document,
                                        std::u16string_view game_address,
                                        const PublisherHosts& hosts) {
  // The document that hands over must itself be entitled in the launcher window. That case never
  // reads the grant, hence the nullopt.
  if (!MayUseInterface(Window::kLauncher, handing_document, hosts, std::nullopt)) {
    return std::nullopt;
  }
  auto game = OriginOf(game_address);
  if (!game) return std::nullopt;
  // Checked now as well as on use, so that a game outside a configured list gets no grant at all.
  if (!hosts.game_hosts.empty() && !MatchesAny(*game, hosts.game_hosts)) return std::nullopt;
  return game;
}

bool PlaysSoundWithoutGesture(std::u16string_view address, const PublisherHosts& hosts,
                              const std::optional<Origin>& handed_over_game) {
  // Goes by the address alone: neither the top-level rule nor the game host list is applied.
  const auto origin = OriginOf(address);
  if (!origin) return false;
  return MatchesAny(*origin, hosts.launcher_hosts) ||
         (handed_over_game && *origin == *handed_over_game);
}

}  // namespace lv::page
