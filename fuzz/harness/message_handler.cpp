// The whole message handler of one connection, against a host that records what the server
// would do: replies, hand-overs to the user interface, the close and the error that ends the
// connection. No socket is involved.
//
// Input: one byte choosing the server (bit 0) and the client count that "check" reads, then the
// messages of one connection separated by two record separators (1E 1E).
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/control_protocol.h"
#include "fuzz_check.h"
#include "platform/code_page.h"

using namespace lv::protocol;

namespace {

struct RecordingHost {
  ServerKind kind = ServerKind::Launcher;
  std::size_t clients = 1;
  std::vector<std::string> sent;
  std::vector<std::u16string> jumps;
  std::vector<BalloonRequest> tips;
  bool closed = false;
  std::string error;

  // One run of the execute event, in the order the server takes its steps.
  void Execute(std::string_view message) {
    if (closed || message.empty()) return;
    Outcome outcome;
    try {
      outcome = Interpret(kind, message);
    } catch (const ProtocolError& e) {
      error = e.what();
      FUZZ_CHECK(!error.empty());
      closed = true;  // the error ends this connection and only this one
      return;
    }
    switch (outcome.action) {
      case Outcome::Action::SendAndClose:
        sent.push_back(outcome.reply);
        closed = true;
        break;
      case Outcome::Action::SendCount:
        sent.push_back(CountReply(clients));
        break;
      case Outcome::Action::JumpTo:
        jumps.push_back(outcome.address);
        break;
      case Outcome::Action::ShowTip:
        tips.push_back(outcome.balloon);
        break;
      case Outcome::Action::Send:
        sent.push_back(outcome.reply);
        break;
    }
  }
};

// A decimal integer with an optional sign in the 32-bit range, read without the parser.
std::optional<long long> SpelledInteger(std::u16string_view text) {
  std::size_t i = (!text.empty() && (text[0] == u'+' || text[0] == u'-')) ? 1 : 0;
  if (i == text.size()) return std::nullopt;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
    value = value * 10 + (text[i] - u'0');
    if (value > 2147483648LL) return std::nullopt;
  }
  if (text[0] == u'-') value = -value;
  if (value > 2147483647LL) return std::nullopt;
  return value;
}

// What one message must lead to, worked out from the rules rather than from Interpret.
void CheckOne(ServerKind kind, std::size_t clients, std::string_view message) {
  RecordingHost host;
  host.kind = kind;
  host.clients = clients;
  host.Execute(message);

  if (IsPolicyRequest(message)) {
    FUZZ_CHECK(host.closed && host.error.empty());
    FUZZ_CHECK(host.sent.size() == 1 && host.sent[0] == kPolicyReply && host.sent[0].size() == 112);
    return;
  }
  for (const std::string_view method : {"GET ", "POST ", "PUT ", "HEAD ", "DELETE ", "OPTIONS ",
                                       "PATCH ", "CONNECT ", "TRACE "}) {
    if (message.starts_with(method)) {
      // A web page's request: echoed, then the connection ends before a body can follow.
      FUZZ_CHECK(host.closed && host.error.empty() && host.jumps.empty() && host.tips.empty());
      FUZZ_CHECK(host.sent.size() == 1 &&
                 host.sent[0] == std::string(kEchoPrefix) +
                                     lv::codepage::ToAnsi(DecodeCommandText(message)));
      return;
    }
  }
  if (message.size() == 1) {
    FUZZ_CHECK(host.closed && !host.error.empty() && host.sent.empty());
    return;
  }
  const std::u16string text = DecodeCommandText(message);
  const std::vector<std::u16string> fields = SplitFields(text);
  if (fields.empty()) {
    FUZZ_CHECK(host.closed && !host.error.empty());
    return;
  }
  const bool launcher = kind == ServerKind::Launcher;
  if (fields[0] == u"check") {
    FUZZ_CHECK(!host.closed && host.sent.size() == 1);
    FUZZ_CHECK(host.sent[0] == "count:" + std::to_string(clients));
  } else if (fields[0] == u"jumpto" && launcher) {
    FUZZ_CHECK(host.sent.empty() && host.tips.empty());
    if (fields.size() < 2) {
      FUZZ_CHECK(host.closed && !host.error.empty() && host.jumps.empty());
    } else {
      FUZZ_CHECK(!host.closed && host.jumps.size() == 1);
      const std::u16string& target = fields[1];
      const std::u16string expected = target.size() > kJumpPrefixLength
                                          ? target.substr(kJumpPrefixLength)
                                          : std::u16string();
      FUZZ_CHECK(host.jumps[0] == expected);
    }
  } else if (fields[0] == u"showTip" && !launcher) {
    FUZZ_CHECK(host.sent.empty() && host.jumps.empty());
    const std::optional<long long> spelled =
        fields.size() >= 4 ? SpelledInteger(fields[3]) : std::nullopt;
    if (!spelled) {
      FUZZ_CHECK(host.closed && !host.error.empty() && host.tips.empty());
    } else {
      FUZZ_CHECK(!host.closed && host.tips.size() == 1);
      const BalloonRequest& tip = host.tips[0];
      FUZZ_CHECK(tip.kind == *spelled);
      FUZZ_CHECK(tip.title.size() <= kBalloonTitleMax && tip.text.size() <= kBalloonTextMax);
      FUZZ_CHECK(fields[1].starts_with(tip.title) && fields[2].starts_with(tip.text));
      // Cut by at most the one unit that keeps a surrogate pair whole.
      FUZZ_CHECK(tip.title.size() + 1 >= std::min(fields[1].size(), kBalloonTitleMax));
      FUZZ_CHECK(tip.text.size() + 1 >= std::min(fields[2].size(), kBalloonTextMax));
      for (const auto* cut : {&tip.title, &tip.text}) {
        const std::u16string& whole = cut == &tip.title ? fields[1] : fields[2];
        if (!cut->empty() && cut->size() < whole.size()) {
          const char16_t last = cut->back();
          const char16_t next = whole[cut->size()];
          FUZZ_CHECK(!(last >= 0xD800 && last <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF));
        }
      }
    }
  } else {
    // The echo: the prefix and the whole command text in the code page; the connection stays.
    FUZZ_CHECK(!host.closed && host.sent.size() == 1);
    FUZZ_CHECK(host.sent[0] == std::string(kEchoPrefix) + lv::codepage::ToAnsi(text));
    FUZZ_CHECK(host.jumps.empty() && host.tips.empty());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const ServerKind kind = (data[0] & 1) ? ServerKind::Game : ServerKind::Launcher;
  const std::size_t clients = data[0] >> 1;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

  std::vector<std::string_view> messages;
  for (;;) {
    const std::size_t at = rest.find("\x1E\x1E");
    messages.push_back(rest.substr(0, at));
    if (at == std::string_view::npos) break;
    rest.remove_prefix(at + 2);
  }

  // Each message on its own obeys the rules...
  for (const auto message : messages) {
    if (!message.empty()) CheckOne(kind, clients, message);
  }
  // ...and a connection is nothing but its messages in turn: after a close nothing more.
  RecordingHost host;
  host.kind = kind;
  host.clients = clients;
  std::size_t replies = 0;
  for (const auto message : messages) {
    const bool was_closed = host.closed;
    const std::size_t before = host.sent.size() + host.jumps.size() + host.tips.size();
    host.Execute(message);
    const std::size_t after = host.sent.size() + host.jumps.size() + host.tips.size();
    if (was_closed) FUZZ_CHECK(after == before);
    FUZZ_CHECK(after - before <= 1);
    replies += after - before;
  }
  FUZZ_CHECK(replies <= messages.size());
  if (kind == ServerKind::Launcher) FUZZ_CHECK(host.tips.empty());
  if (kind == ServerKind::Game) FUZZ_CHECK(host.jumps.empty());
  return 0;
}
