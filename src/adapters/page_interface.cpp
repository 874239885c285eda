/*
 * Answers the calls that a page makes through its browser. Handle checks access first, lets
 * protocol::InterpretPageCall read the call as a server command, and then runs the matching
 * function of the wiring or returns the command's reply. A denied call, a refusal or a protocol
 * error comes back as an answer with `ok` false and a message. The access check and the call
 * handler of one browser share a single InterfaceState.
 */
#include "adapters/page_interface.h"

#include <memory>

#include "adapters/web_browser.h"
#include "core/protocol/page_calls.h"
#include "core/protocol/server_debug_lines.h"
#include "lanternvale/build_config.h"
#include "platform/code_page.h"
#include "platform/debug_output.h"

namespace lv {
namespace {

// Owned jointly by the two handlers, so it lives as long as either. The throttle has to last
// between calls to hold lines back.
struct InterfaceState {
  PageInterfaceWiring wiring;
  // A page that may not use the interface may still call it in a loop: one line a second.
  protocol::LineThrottle deniedLines{std::chrono::seconds(1)};
};

// The browser's address and the granted origin are read anew at each call, so a navigation or a
// later grant counts at once. Without a granted_game_origin function no origin is granted.
bool MayUse(const InterfaceState& state, const WebBrowser& browser, const PageDocument& caller) {
  const std::u16string document = caller.address.toStdU16String();
  const std::u16string current = browser.CurrentAddress().toStdU16String();
  const page::Caller who{true, document, current};
  const auto granted = state.wiring.granted_game_origin ? state.wiring.granted_game_origin()
                                                        : std::optional<page::Origin>();
  return page::MayUseInterface(state.wiring.window, who, state.wiring.hosts, granted);
}

// `ok` stays false by default; the same message goes to the debug output and to the page.
PageAnswer Failure(const std::string& message_utf8) {
  DebugOutput(protocol::PageCallErrorLine(message_utf8));
  PageAnswer answer;
  answer.error = QString::fromStdU16String(codepage::FromUtf8(message_utf8));
  return answer;
}

PageAnswer Handle(InterfaceState& state, const WebBrowser& browser, const QString& name,
                  const std::vector<std::u16string>& args, const PageDocument& caller) {
  // Comes before the interpretation, so a caller without access has neither its name nor its
  // arguments read.
  if (!MayUse(state, browser, caller)) {
    // The throttle limits the debug line only; the page gets its error each time.
    if (const auto held_back = state.deniedLines.Admit(protocol::LineThrottle::Clock::now())) {
      DebugOutput(protocol::PageDeniedLine(caller.address.toStdU16String(), *held_back));
    }
    PageAnswer answer;
    answer.error = QStringLiteral("not available on this page");
    return answer;
  }
  const auto server = state.wiring.window == page::Window::kLauncher
                          ? protocol::ServerKind::kLauncher
                          : protocol::ServerKind::kGame;
  protocol::Outcome outcome;
  try {
    outcome = protocol::InterpretPageCall(server, name.toStdU16String(), args);
  } catch (const protocol::ProtocolError& error) {
    return Failure(error.what());
  }
  PageAnswer answer;
  answer.ok = true;
  switch (outcome.action) {
    case protocol::Outcome::Action::kSendCount: {
      const std::size_t count = state.wiring.client_count ? state.wiring.client_count() : 0;
      answer.value = QString::number(count);
      break;
    }
    // An action without a function in the wiring is skipped, and the page still gets `ok` with a
    // null value.
    case protocol::Outcome::Action::kJumpTo:
      if (state.wiring.jump_to) state.wiring.jump_to(outcome.address, caller.address);
      break;
    case protocol::Outcome::Action::kShowTip:
      if (state.wiring.show_tip) state.wiring.show_tip(std::move(outcome.balloon));
      break;
    // Both give the same answer, as there is no connection to close here. The reply is in GBK and
    // is converted for the page.
    case protocol::Outcome::Action::kSend:
    case protocol::Outcome::Action::kSendAndClose:
      answer.value = QString::fromStdU16String(codepage::FromGbk(outcome.reply));
      break;
    case protocol::Outcome::Action::kRefused: return Failure(outcome.refusal);
  }
  return answer;
}

}  // namespace

// The handlers hold `browser` by reference, so they must not be called after it is gone.
void InstallPageInterface(WebBrowser& browser, PageInterfaceWiring wiring) {
  auto state = std::make_shared<InterfaceState>();
  state->wiring = std::move(wiring);
  // Read from the state, because `wiring` has been moved from.
  const QString name = state->wiring.window == page::Window::kLauncher ? QStringLiteral("launcher")
                                                                       : QStringLiteral("game");
  browser.SetPageInterface(
      name,
      [state, &browser](const PageDocument& caller) { return MayUse(*state, browser, caller); },
      [state, &browser](const QString& call, const std::vector<std::u16string>& args,
                        const PageDocument& caller) {
        return Handle(*state, browser, call, args, caller);
      });
}

// The start page's host joins the launcher's list alone; the game's list comes wholly from the
// build's settings.
page::PublisherHosts BuildPublisherHosts(const QString& start_page_host) {
  page::PublisherHosts hosts;
  hosts.launcher_hosts = {start_page_host.toStdString(), std::string(config::kResourceHost)};
  hosts.game_hosts = page::SplitHostList(config::kGameHosts);
  return hosts;
}

}  // namespace lv
