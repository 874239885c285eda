/*
 * Answers a web page's calls into the program over the browser's message channel. The script from
 * PageInterfaceScript runs in the page, posts a hello and numbered calls as JSON string arrays,
 * and settles its promises from the replies. OnPageMessage parses a message, asks State::MayUse
 * about the sender and lets State::Call run the window's wiring. RefuseWithoutInterface speaks the
 * same protocol for a window that offers nothing.
 */
#include "win32/adapters/page_interface.h"

#include <chrono>
#include <utility>
#include <vector>

#include "core/page/page_json.h"
#include "core/protocol/page_calls.h"
#include "core/protocol/server_debug_lines.h"
#include "lanternvale/build_config.h"
#include "platform/code_page.h"
#include "platform/debug_output.h"

namespace lv::win32 {
namespace {

// The page's side. Posts ["hello"] once, then ["call", id, name, args...] per call; hears
// {"lanternvale": "state" | "answer", ...} back. Only the top-level document of a web page
// gets the interface; its answers come from the program alone (frames cannot post to it).
constexpr char16_t kScript[] =
    uR"JS(
(function () {
  'use strict';
  if (window.top !== window || !/^https?:$/.test(location.protocol) ||
      !window.chrome || !window.chrome.webview ||
      Object.prototype.hasOwnProperty.call(window, 'lanternvale')) return;
  var channel = window.chrome.webview;
  var post = channel.postMessage.bind(channel);
  var pending = new Map();
  var nextId = 1;
  var settle;
  var ready = new Promise(function (resolve, reject) { settle = { resolve: resolve, reject: reject }; });
  ready.catch(function () {});
  channel.addEventListener('message', function (event) {
    var message = event.data;
    if (!message || typeof message !== 'object') return;
    if (message.lanternvale === 'state') {
      if (message.available) settle.resolve({ window: message.window });
      else settle.reject(new Error(message.error));
    } else if (message.lanternvale === 'answer') {
      var waiter = pending.get(message.id);
      if (!waiter) return;
      pending.delete(message.id);
      if (message.ok) waiter.resolve(message.value);
      else waiter.reject(new Error(message.error));
    }
  });
  function call(name, args) {
    return new Promise(function (resolve, reject) {
      var id = String(nextId++);
      pending.set(id, { resolve: resolve, reject: reject });
      post(['call', id, name].concat(Array.prototype.map.call(args, String)));
    });
  }
  Object.defineProperty(window, 'lanternvale', {
    value: Object.freeze({
      ready: ready,
      check: function () { return call('check', arguments).then(Number); },
      jumpTo: function () { return call('jumpTo', arguments).then(function () {}); },
      showTip: function () { return call('showTip', arguments).then(function () {}); },
      echo: function () { return call('echo', arguments); }
    })
  });
  post(['hello']);
})();
)JS";

constexpr char16_t kNoInterface[] = u"this window offers no interface";
constexpr char16_t kNotHere[] = u"not available on this page";

// The result of one call. A success may have no value, as for a jump or a tip; the reply then
// leaves the field out.
struct Answer {
  bool ok = false;
  std::optional<std::u16string> value;  // for ok
  std::u16string error;                 // otherwise
};

// The text is the window's name when available and the error otherwise. For example, true with
// "game" gives {"lanternvale":"state","available":true,"window":"game"}.
std::u16string StateMessage(bool available, std::u16string_view window_or_error) {
  return available ? u"{\"lanternvale\":\"state\",\"available\":true,\"window\":" +
                         page::JsonQuoted(window_or_error) + u"}"
                   : u"{\"lanternvale\":\"state\",\"available\":false,\"error\":" +
                         page::JsonQuoted(window_or_error) + u"}";
}

// The id goes back as a string, because the script keys its pending calls by strings and a number
// would find none. Id 7 with value 3 gives
// {"lanternvale":"answer","id":"7","ok":true,"value":"3"}.
std::u16string AnswerMessage(std::u16string_view id, const Answer& answer) {
  std::u16string json = u"{\"lanternvale\":\"answer\",\"id\":" + page::JsonQuoted(id);
  if (answer.ok) {
    json += u",\"ok\":true";
    if (answer.value) json += u",\"value\":" + page::JsonQuoted(*answer.value);
  } else {
    json += u",\"ok\":false,\"error\":" + page::JsonQuoted(answer.error);
  }
  return json + u"}";
}

// Writes the failure to the debug output and gives the page the same text; ok keeps its default of
// false.
Answer Failure(const std::string& message_utf8) {
  DebugOutput(protocol::PageCallErrorLine(message_utf8));
  Answer answer;
  answer.error = codepage::FromUtf8(message_utf8);
  return answer;
}

}  // namespace

struct PageInterface::State {
  PageInterfaceWiring wiring;
  // A page that may not use the interface may still call it in a loop: one line a second.
  protocol::LineThrottle denied_lines{std::chrono::seconds(1)};

  // Asked afresh for each hello and call, because the browser's address and the granted origin can
  // change while the window lives.
  bool MayUse(const Browser& browser, const std::u16string& sender) const {
    const std::u16string current = browser.CurrentAddress();
    // Only the top-level document's channel reaches here.
    const page::Caller who{true, sender, current};
    // A window wired without this callback counts as having no granted origin.
    const auto granted =
        wiring.granted_game_origin ? wiring.granted_game_origin() : std::optional<page::Origin>();
    return page::MayUseInterface(wiring.window, who, wiring.hosts, granted);
  }

  // Only the debug line is throttled: OnPageMessage still answers each refused call.
  void ReportDenied(const std::u16string& sender) {
    if (const auto held_back = denied_lines.Admit(protocol::LineThrottle::Clock::now())) {
      DebugOutput(protocol::PageDeniedLine(sender, *held_back));
    }
  }

  // Interprets the call by the rules of the window's server kind and then carries out the outcome.
  // Callbacks of the wiring may be unset: the action is then skipped and the call still succeeds.
  // Only a ProtocolError becomes a failed answer here; other exceptions go on to the caller.
  Answer Call(const std::u16string& sender, const std::u16string& name,
              const std::vector<std::u16string>& args) {
    // Any window other than the launcher is read by the game's rules.
    const auto server = wiring.window == page::Window::kLauncher ? protocol::ServerKind::kLauncher
                                                                 : protocol::ServerKind::kGame;
    protocol::Outcome outcome;
    try {
      outcome = protocol::InterpretPageCall(server, name, args);
    } catch (const protocol::ProtocolError& error) {
      return Failure(error.what());
    }
    Answer answer;
    answer.ok = true;
    switch (outcome.action) {
      case protocol::Outcome::Action::kSendCount: {
        const std::size_t count = wiring.client_count ? wiring.client_count() : 0;
        // Sent as text, like each value; the script's check turns it back into a number.
        answer.value = codepage::FromUtf8(std::to_string(count));
        break;
      }
      case protocol::Outcome::Action::kJumpTo:
        if (wiring.jump_to) wiring.jump_to(outcome.address, sender);
        break;
      case protocol::Outcome::Action::kShowTip:
        if (wiring.show_tip) wiring.show_tip(std::move(outcome.balloon));
        break;
      case protocol::Outcome::Action::kSend:
      case protocol::Outcome::Action::kSendAndClose:
        // The reply is in GBK and the page needs UTF-16. Both actions only return the reply;
        // nothing is closed here.
        answer.value = codepage::FromGbk(outcome.reply);
        break;
      // Returns a fresh failed answer, so the success set before the switch does not reach the
      // page.
      case protocol::Outcome::Action::kRefused: return Failure(outcome.refusal);
    }
    return answer;
  }
};

PageInterface::PageInterface(PageInterfaceWiring wiring) : state_(std::make_unique<State>()) {
  state_->wiring = std::move(wiring);
}

// Defined here, where State is complete: the unique_ptr cannot delete an incomplete type.
PageInterface::~PageInterface() = default;

void PageInterface::OnPageMessage(Browser& browser, const std::u16string& sender,
                                  std::u16string_view message) {
  const auto fields = page::ReadJsonStringArray(message);
  // Not ours (the page's own messages on the channel) or malformed: no answer.
  if (!fields || fields->empty()) return;
  const std::u16string& kind = (*fields)[0];
  // A hello with further fields is not taken as one, and it fails the call test below as well, so
  // it gets no reply.
  if (kind == u"hello" && fields->size() == 1) {
    const bool may = state_->MayUse(browser, sender);
    browser.PostPageMessage(StateMessage(
        may, may ? (state_->wiring.window == page::Window::kLauncher ? u"launcher" : u"game")
                 : kNotHere));
    return;
  }
  // A call needs its kind, id and name; the arguments may be absent. A shorter message gets no
  // reply.
  if (kind != u"call" || fields->size() < 3) return;
  const std::u16string& id = (*fields)[1];
  Answer answer;
  if (!state_->MayUse(browser, sender)) {
    state_->ReportDenied(sender);
    answer.error = kNotHere;
  } else {
    // The arguments start after kind, id and name: check('a', 'b') arrives as
    // ["call","1","check","a","b"], which leaves "a" and "b".
    const std::vector<std::u16string> args(fields->begin() + 3, fields->end());
    answer = state_->Call(sender, (*fields)[2], args);
  }
  browser.PostPageMessage(AnswerMessage(id, answer));
}

// Refuses whatever OnPageMessage would accept as a hello or a call, so the page's promises are
// rejected instead of staying pending. No address is checked and no debug line is written.
void RefuseWithoutInterface(Browser& browser, std::u16string_view message) {
  const auto fields = page::ReadJsonStringArray(message);
  if (!fields || fields->empty()) return;
  if ((*fields)[0] == u"hello" && fields->size() == 1) {
    browser.PostPageMessage(StateMessage(false, kNoInterface));
  } else if ((*fields)[0] == u"call" && fields->size() >= 3) {
    Answer answer;
    answer.error = kNoInterface;
    browser.PostPageMessage(AnswerMessage((*fields)[1], answer));
  }
}

page::PublisherHosts BuildPublisherHosts(std::string_view start_page_host) {
  // The launcher's list is the given start page host and the configured resource host; the game's
  // hosts come from one configured text that is split into a list.
  page::PublisherHosts hosts;
  hosts.launcher_hosts = {std::string(start_page_host), std::string(config::kResourceHost)};
  hosts.game_hosts = page::SplitHostList(config::kGameHosts);
  return hosts;
}

// The view points at a constant array that lives as long as the program, so callers may keep it.
std::u16string_view PageInterfaceScript() { return kScript; }

}  // namespace lv::win32
