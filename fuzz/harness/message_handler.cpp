// The command handler of the servers (ExecuteCommand) over one connection, against a recording
// connection: replies, hand-overs to the user interface, the close and the error that ends the
// connection. No socket is involved, but the bytes arrive as TCP delivers them: a client's
// writes split and joined at any point, and never more than one read of 32768 bytes at a time.
//
// Input: one byte choosing the server (bit 0) and the client count that "check" reads, one byte
// seeding how the stream is cut into reads, then the writes of one client separated by two
// record separators (1E 1E).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/page/outside_address.h"
#include "core/page/typed_address.h"
#include "core/peer_text.h"
#include "core/protocol/command_handler.h"
#include "core/protocol/control_protocol.h"
#include "fuzz_check.h"
#include "platform/code_page.h"

using namespace lv::protocol;

namespace {

constexpr std::size_t kReadSize = 32768;

class RecordingConnection final : public CommandConnection {
 public:
  ServerKind kind = ServerKind::kLauncher;
  std::size_t clients = 1;
  std::string input;
  std::vector<std::string> sent;
  std::vector<std::u16string> jumps;
  std::vector<BalloonRequest> tips;
  std::vector<std::u16string> lines;
  bool closed = false;
  std::string error;
  ConnectionKind connection = ConnectionKind::kUndecided;

  bool ServerActive() const override { return true; }
  bool HasInput() const override { return !input.empty(); }
  std::string TakeInput() override { return std::exchange(input, std::string()); }
  void Send(std::string_view bytes) override {
    FUZZ_CHECK(!closed);
    sent.emplace_back(bytes);
  }
  void Close() override { closed = true; }
  std::size_t ClientCount() override { return clients; }
  ConnectionKind& Kind() override { return connection; }
  void WriteLine(std::u16string_view line) override { lines.emplace_back(line); }

  // One read that delivered `bytes`, then the execute event, as the server runs them.
  void Deliver(std::string_view bytes) {
    if (closed || bytes.empty()) return;
    FUZZ_CHECK(bytes.size() <= kReadSize);
    input.append(bytes);
    UiActions ui;
    ui.jump_to = [this](std::u16string address) { jumps.push_back(std::move(address)); };
    ui.show_tip = [this](BalloonRequest balloon) { tips.push_back(std::move(balloon)); };
    try {
      ExecuteCommand(*this, kind, ui);
    } catch (const ProtocolError& e) {
      error = e.what();
      FUZZ_CHECK(!error.empty());
      closed = true;  // the error ends this connection and only this one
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
  RecordingConnection host;
  host.kind = kind;
  host.clients = clients;
  host.Deliver(message);

  if (IsPolicyRequest(message)) {
    FUZZ_CHECK(host.closed && host.error.empty());
    FUZZ_CHECK(host.sent.size() == 1 && host.sent[0] == kPolicyReply && host.sent[0].size() == 112);
    return;
  }
  const bool command_like = message.size() >= 2 && static_cast<unsigned char>(message[0]) >= 0x01 &&
                            static_cast<unsigned char>(message[0]) <= 0x7E && message[1] == '\0';
  if (message.size() >= 2 && !command_like) {
    // Not a command's first bytes (HTTP, TLS, binary): echoed, then the connection ends.
    FUZZ_CHECK(host.closed && host.error.empty() && host.jumps.empty() && host.tips.empty());
    FUZZ_CHECK(host.sent.size() == 1 &&
               host.sent[0] ==
                   std::string(kEchoPrefix) + lv::codepage::ToGbk(DecodeCommandText(message)));
    return;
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
  const bool launcher = kind == ServerKind::kLauncher;
  if (fields[0] == u"check") {
    FUZZ_CHECK(!host.closed && host.sent.size() == 1);
    FUZZ_CHECK(host.sent[0] == "count:" + std::to_string(clients));
  } else if (fields[0] == u"jumpto" && launcher) {
    FUZZ_CHECK(host.sent.empty() && host.tips.empty());
    if (fields.size() < 2) {
      FUZZ_CHECK(host.closed && !host.error.empty() && host.jumps.empty());
    } else {
      const std::u16string& target = fields[1];
      const std::u16string expected =
          target.size() > kJumpPrefixLength ? target.substr(kJumpPrefixLength) : std::u16string();
      FUZZ_CHECK(!host.closed);
      if (const auto opened = lv::page::OpenedJumpAddress(expected)) {
        FUZZ_CHECK(host.jumps.size() == 1 && host.jumps[0] == *opened && host.lines.empty());
      } else {
        FUZZ_CHECK(host.jumps.empty() && host.lines.size() == 1);
      }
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
      // The field cut to size (never half a surrogate pair), then made plain text.
      FUZZ_CHECK(tip.title ==
                 lv::peer_text::PlainBalloonTitle(TruncateUnits(fields[1], kBalloonTitleMax)));
      FUZZ_CHECK(tip.text ==
                 lv::peer_text::PlainBalloonText(TruncateUnits(fields[2], kBalloonTextMax)));
    }
  } else {
    // The echo: the prefix and the whole command text in the code page; the connection stays.
    FUZZ_CHECK(!host.closed && host.sent.size() == 1);
    FUZZ_CHECK(host.sent[0] == std::string(kEchoPrefix) + lv::codepage::ToGbk(text));
    FUZZ_CHECK(host.jumps.empty() && host.tips.empty());
  }
}

// True when the text could show as markup or steer the text direction on a desktop. A
// balloon's text may hold line breaks, as LF alone; its title is one line.
bool HasMarkupOrControls(std::u16string_view text, bool keeps_lines) {
  for (char16_t c : text) {
    if (keeps_lines && c == u'\n') continue;
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == u'<' || c == u'>' || c == u'&' ||
        lv::peer_text::IsFormatOrDirectionMark(c)) {
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const ServerKind kind = (data[0] & 1) ? ServerKind::kGame : ServerKind::kLauncher;
  const std::size_t clients = data[0] >> 1;
  std::uint32_t seed = data[1];
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);

  std::vector<std::string_view> writes;
  for (;;) {
    const std::size_t at = rest.find("\x1E\x1E");
    writes.push_back(rest.substr(0, at));
    if (at == std::string_view::npos) break;
    rest.remove_prefix(at + 2);
  }

  // Each write on its own, as the first message of a connection, obeys the rules.
  for (const auto write : writes) {
    if (!write.empty() && write.size() <= kReadSize) CheckOne(kind, clients, write);
  }

  // The whole stream, cut into reads the way TCP may cut it.
  std::string stream;
  for (const auto write : writes) stream.append(write);
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  std::vector<std::size_t> write_ends;  // where each write ends in the stream
  for (const auto write : writes) {
    write_ends.push_back((write_ends.empty() ? 0 : write_ends.back()) + write.size());
  }
  std::vector<std::string_view> reads;
  for (std::size_t at = 0; at < stream.size();) {
    std::size_t n;
    switch (next() % 6) {
      case 0: n = 1; break;
      case 1: n = 1 + next() % 7; break;  // odd splits inside a code unit
      case 2: n = 1 + next() % 300; break;
      case 3: n = kReadSize; break;  // a full read
      case 4: n = kReadSize - 1 - next() % 3; break;
      default: {  // up to the end of the write under way
        const auto end = std::upper_bound(write_ends.begin(), write_ends.end(), at);
        n = end == write_ends.end() ? stream.size() - at : *end - at;
      }
    }
    n = std::min({n, stream.size() - at, kReadSize});
    reads.push_back(std::string_view(stream).substr(at, n));
    at += n;
  }

  RecordingConnection host;
  host.kind = kind;
  host.clients = clients;
  for (const auto read : reads) {
    const bool was_closed = host.closed;
    const std::size_t before =
        host.sent.size() + host.jumps.size() + host.tips.size() + host.lines.size();
    host.Deliver(read);
    const std::size_t after =
        host.sent.size() + host.jumps.size() + host.tips.size() + host.lines.size();
    // After a close nothing more; every read gives one answer at most.
    if (was_closed) FUZZ_CHECK(after == before);
    FUZZ_CHECK(after - before <= 1);
    // What the first read made of the connection is what it stays.
    if (host.connection == ConnectionKind::kEchoOnly) FUZZ_CHECK(host.closed);
  }
  // A connection that did not open as a command never steers the launcher or raises a balloon.
  if (host.connection != ConnectionKind::kCommand) {
    FUZZ_CHECK(host.jumps.empty() && host.tips.empty());
  }
  // No address that may not be opened ever reaches the browser.
  for (const auto& address : host.jumps) {
    FUZZ_CHECK(lv::page::JudgeJumpAddress(address) == lv::page::Verdict::kAllowed);
  }
  for (const auto& tip : host.tips) {
    FUZZ_CHECK(!HasMarkupOrControls(tip.title, false) && !HasMarkupOrControls(tip.text, true));
  }
  if (kind == ServerKind::kLauncher) FUZZ_CHECK(host.tips.empty());
  if (kind == ServerKind::kGame) FUZZ_CHECK(host.jumps.empty());
  return 0;
}
