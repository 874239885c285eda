// Who may use the page interface: only the top-level document of the publisher's own pages. A
// page's script is outside input like a socket's bytes, so the same care applies: a frame of
// another origin, a page of another host and a document that the page has navigated away from
// must not reach what the publisher's pages may do.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lv::page {

// Scheme, host and port of a web address; the host in lower case, the port explicit.
struct Origin {
  std::string scheme;
  std::string host;
  int port = 0;
  friend bool operator==(const Origin&, const Origin&) = default;
};

// The origin of an absolute http or https address; nullopt for anything else (a blank page,
// a local file, data, script, an address the engine could not hold).
std::optional<Origin> OriginOf(std::u16string_view address);

// A build setting's "host" or "host:port": the port, when given, must match; without one the
// scheme's own port (80, 443) does.
bool MatchesHostSetting(const Origin& origin, std::string_view host_setting);

// A build setting that lists hosts, separated by blanks, commas or semicolons.
std::vector<std::string> SplitHostList(std::string_view list);

// The publisher's hosts as the build names them.
struct PublisherHosts {
  // The start page's host and the resource host: the launcher's pages.
  std::vector<std::string> launcher_hosts;
  // When not empty, only these hosts among the handed-over game addresses get the interface.
  std::vector<std::string> game_hosts;
};

enum class Window { kLauncher, kGame };

// A call as the browser delivers it.
struct Caller {
  // The calling document is the page's top-level document (not a frame).
  bool top_level = false;
  // The calling document's own address, as that document reports it.
  std::u16string_view document_address;
  // The page's current address as the browser holds it when the call is handled: differs from
  // the document's once a navigation has replaced it.
  std::u16string_view page_address;
};

// The launcher: its start page host or resource host. The game window: the origin of the game
// address that the publisher's own start page handed over (`granted_game_origin`, nullopt when
// the hand-off came from elsewhere), within the build's game hosts when it lists any.
bool MayUseInterface(Window window, const Caller& caller, const PublisherHosts& hosts,
                     const std::optional<Origin>& granted_game_origin);

// At a hand-off: the origin the game page gets the interface for. Only a hand-off from the
// launcher's own top-level document on a publisher host grants it (a frame of another origin,
// such as an advertisement, may still hand off, but its game page gets no interface).
std::optional<Origin> GrantedGameOrigin(const Caller& handing_document,
                                        std::u16string_view game_address,
                                        const PublisherHosts& hosts);

// Pages that play sound without a first click, as the embedded control of old did for every
// page: the publisher's own (its start page and resource hosts, and the origin of the game
// address handed over to the game window). Other hosts keep the engine's rule.
bool PlaysSoundWithoutGesture(std::u16string_view address, const PublisherHosts& hosts,
                              const std::optional<Origin>& handed_over_game);

}  // namespace lv::page
