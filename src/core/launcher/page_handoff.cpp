#include "core/launcher/page_handoff.h"

#include <optional>

#include "core/page/typed_address.h"
#include "core/peer_text.h"
#include "platform/code_page.h"

namespace lv::launcher {

static_assert(kLoadingPageScripts[0].size() == 78);

NavigationDecision DecideAddressReached(std::u16string_view url, bool is_first_blank_page,
                                        std::string_view start_page_host) {
  const std::string bytes = codepage::ToGbk(url);
  if (is_first_blank_page && bytes == "about:blank") {
    return {NavigationAction::kStyleLoadingPage, {}};
  }
  if (bytes.find(kHandOffMarker) != std::string::npos) {
    // Whatever the first 18 bytes are, they are dropped: pages put the scheme in front.
    const std::string_view rest = bytes.size() > kHandOffPrefixBytes
                                      ? std::string_view(bytes).substr(kHandOffPrefixBytes)
                                      : std::string_view();
    return {NavigationAction::kHandOff, codepage::FromGbk(rest)};
  }
  std::string index_marker = "ttp://";
  index_marker += start_page_host;
  index_marker += "/index";
  if (bytes.find(index_marker) != std::string::npos) {
    return {NavigationAction::kHandOff, codepage::FromGbk(bytes)};
  }
  return {};
}

std::u16string HandOffRefusedLine(std::u16string_view game_address) {
  return std::u16string(kHandOffRefusedPrefix) + peer_text::EscapeForLine(game_address);
}

void OnAddressReached(std::u16string_view url, bool& is_first_blank_page,
                      std::string_view start_page_host, const LauncherPageSteps& steps) {
  const NavigationDecision decision =
      DecideAddressReached(url, is_first_blank_page, start_page_host);
  if (decision.action == NavigationAction::kStyleLoadingPage) {
    for (const auto script : kLoadingPageScripts) steps.run_script(script);
    is_first_blank_page = false;
    return;
  }
  if (decision.action == NavigationAction::kHandOff) {
    // A web address typed without its scheme, or behind blanks, goes over as its http address.
    const std::optional<std::u16string> game_address =
        page::OpenedGameAddress(decision.game_address);
    if (!game_address) {
      if (steps.write_line) steps.write_line(HandOffRefusedLine(decision.game_address));
    } else {
      steps.stop_server();
      steps.navigate(u"about:blank");
      steps.stop_browser();
      // The game window is made ready and shown (by whoever takes the game) before the
      // launcher goes, so that one window follows the other on the screen without the desktop
      // between them.
      steps.start_game(*game_address);
      steps.hide_launcher();
    }
  }
  steps.set_address_box(steps.current_address());
}

}  // namespace lv::launcher
