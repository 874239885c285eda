// The hand-off test on a completed navigation's address: the byte search in code page 936,
// the 18-byte cut that may split a double-byte character, and the handler's steps.
//
// Input: one byte whose bit 0 says whether the first blank page is still due, then the address
// as UTF-16LE.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/launcher/page_handoff.h"
#include "core/page/outside_address.h"
#include "core/page/typed_address.h"
#include "core/peer_text.h"
#include "core/protocol/control_protocol.h"
#include "fuzz_check.h"
#include "lanternvale/build_config.h"
#include "platform/code_page.h"

using namespace lv::launcher;

namespace {

bool IsAscii(std::u16string_view text) {
  for (char16_t c : text) {
    if (c > 0x7F) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool first_blank = data[0] & 1;
  const std::string_view raw(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::u16string url =
      raw.size() == 1 ? std::u16string() : lv::protocol::DecodeCommandText(raw);
  const std::string_view host = lv::config::kStartPageHost;

  const NavigationDecision decision = DecideAddressReached(url, first_blank, host);

  // Only the exact blank address styles the page, and only while the flag is set: no
  // look-alike character converts into it.
  FUZZ_CHECK((decision.action == NavigationAction::kStyleLoadingPage) ==
             (first_blank && url == u"about:blank"));

  const std::u16string marker = u"lient://loadgame|";
  const std::u16string index_marker =
      u"ttp://" + std::u16string(host.begin(), host.end()) + u"/index";
  const bool styled = decision.action == NavigationAction::kStyleLoadingPage;
  if (!styled && (url.find(marker) != std::u16string::npos ||
                  url.find(index_marker) != std::u16string::npos)) {
    FUZZ_CHECK(decision.action == NavigationAction::kHandOff);
  }
  if (decision.action != NavigationAction::kHandOff) {
    FUZZ_CHECK(decision.game_address.empty());
  } else if (IsAscii(url)) {
    // On ASCII addresses bytes and characters agree.
    if (url.find(marker) != std::u16string::npos) {
      FUZZ_CHECK(decision.game_address == (url.size() > 18 ? url.substr(18) : std::u16string()));
    } else {
      FUZZ_CHECK(decision.game_address == url);
    }
  }
  // The game address is never longer than the address it was cut from.
  FUZZ_CHECK(decision.game_address.size() <= url.size());

  // The handler runs its steps in their order, whatever the address.
  std::vector<std::string> steps;
  bool flag = first_blank;
  LauncherPageSteps page;
  page.run_script = [&](std::u16string_view) { steps.push_back("script"); };
  page.stop_server = [&] { steps.push_back("stop_server"); };
  page.navigate = [&](std::u16string_view address) {
    FUZZ_CHECK(address == u"about:blank");
    steps.push_back("navigate");
  };
  page.stop_browser = [&] { steps.push_back("stop_browser"); };
  page.hide_launcher = [&] { steps.push_back("hide"); };
  const std::optional<std::u16string> opened = lv::page::OpenedGameAddress(decision.game_address);
  page.start_game = [&](const std::u16string& address) {
    FUZZ_CHECK(opened && address == *opened);
    // Only a web address (or the blank page, or nothing) ever reaches the game window.
    FUZZ_CHECK(lv::page::JudgeGameAddress(address) == lv::page::Verdict::kAllowed);
    steps.push_back("start_game");
  };
  page.write_line = [&](const std::u16string& line) {
    FUZZ_CHECK(line.starts_with(kHandOffRefusedPrefix));
    // An escaped, bounded line: no control character of the page's address survives.
    for (char16_t c : line) FUZZ_CHECK(c >= 0x20 && !(c >= 0x7F && c <= 0x9F));
    FUZZ_CHECK(line.size() <= kHandOffRefusedPrefix.size() + 6 * lv::peer_text::kLineTextMax + 3);
    steps.push_back("refused");
  };
  page.current_address = [&] { return url; };
  page.set_address_box = [&](const std::u16string& text) {
    FUZZ_CHECK(text == url);
    steps.push_back("address_box");
  };
  OnAddressReached(url, flag, host, page);
  switch (decision.action) {
    case NavigationAction::kStyleLoadingPage:
      FUZZ_CHECK(!flag);
      FUZZ_CHECK(steps == std::vector<std::string>(3, "script"));
      break;
    case NavigationAction::kHandOff:
      FUZZ_CHECK(flag == first_blank);
      if (opened) {
        FUZZ_CHECK((steps == std::vector<std::string>{"stop_server", "navigate", "stop_browser",
                                                      "start_game", "hide", "address_box"}));
      } else {
        FUZZ_CHECK((steps == std::vector<std::string>{"refused", "address_box"}));
      }
      break;
    case NavigationAction::kNone:
      FUZZ_CHECK(flag == first_blank);
      FUZZ_CHECK(steps == std::vector<std::string>{"address_box"});
      break;
  }
  return 0;
}
