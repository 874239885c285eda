/*
 * Turns the bytes of one message into an Outcome without touching a socket. Interpret tests for
 * the policy request first, then settles the connection's kind, and only on a command connection
 * decodes the text, splits it into fields and looks up field 0. The kind is the one piece of state
 * carried between messages, and the caller owns it. Malformed input leaves as a ProtocolError,
 * while a refused address is an ordinary outcome.
 */
#include "core/protocol/control_protocol.h"

#include <limits>

#include "core/page/typed_address.h"
#include "core/peer_text.h"
#include "platform/code_page.h"

namespace lv::protocol {
namespace {

// Unlike IsTrimmed this leaves out U+0000, which ends a command text instead of separating fields.
// The policy request needs it trimmed, since its sender adds a final NUL.
bool IsBlank(char16_t c) { return c >= 0x0001 && c <= 0x0020; }
bool IsTrimmed(char16_t c) { return c <= 0x0020; }

// Peer text quoted in an error message ends up in a diagnostics line.
std::string NarrowForMessage(std::u16string_view text) {
  return peer_text::EscapeForLineUtf8(text);
}

// The result refers into the caller's vector and is valid only as long as that vector is. A
// missing field throws: "showTip#a" has fields 0 and 1, so asking for field 2 ends the command.
const std::u16string& Field(const std::vector<std::u16string>& fields, std::size_t index) {
  if (index >= fields.size()) {
    throw ProtocolError("field " + std::to_string(index) + " is missing (the command has " +
                        std::to_string(fields.size()) + " fields)");
  }
  return fields[index];
}

}  // namespace

bool IsPolicyRequest(std::string_view message) {
  const std::u16string text = codepage::FromGbk(message);
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsTrimmed(text[begin])) ++begin;
  while (end > begin && IsTrimmed(text[end - 1])) --end;
  return std::u16string_view(text).substr(begin, end - begin) == kPolicyRequest;
}

std::string PolicyRequestBytes() {
  std::string bytes;
  for (const char16_t c : kPolicyRequest) bytes.push_back(static_cast<char>(c));  // all ASCII
  bytes.push_back('\0');
  return bytes;
}

bool OpensCommandConnection(std::string_view first_message) {
  if (first_message.size() < 2) return false;
  const auto first = static_cast<unsigned char>(first_message[0]);
  // "check" in UTF-16LE starts 63 00 and passes; an HTTP "GET" starts 47 45 and fails on the
  // second byte.
  return first <= 0x7E && first_message[1] == '\0';
}

std::u16string DecodeCommandText(std::string_view message) {
  if (message.size() == 1) {
    throw ProtocolError("a message of one byte is no UTF-16LE text");
  }
  return codepage::FromUtf16LeBytes(message);
}

std::vector<std::u16string> SplitFields(std::u16string_view text) {
  if (const auto nul = text.find(u'\0'); nul != std::u16string_view::npos) {
    text = text.substr(0, nul);
  }
  std::vector<std::u16string> fields;
  const std::size_t n = text.size();
  std::size_t i = 0;
  auto skip_blanks = [&] {
    while (i < n && IsBlank(text[i])) ++i;
  };
  skip_blanks();
  // Each pass starts on a character that is not a blank and adds one field. A '#' met here gives
  // an empty field, so "a##b" becomes "a", "" and "b".
  while (i < n) {
    std::u16string field;
    if (text[i] == u'"') {
      ++i;
      // Inside quotes '#' and blanks are ordinary characters. Without a closing quote the field
      // runs to the end of the text, and whatever follows a closing quote directly starts a new
      // field: "a"b gives a and b.
      while (i < n) {
        if (text[i] == u'"') {
          // A doubled quote stands for one and must be tested before the closing quote, so "a""b"
          // reads as a"b.
          if (i + 1 < n && text[i + 1] == u'"') {
            field.push_back(u'"');
            i += 2;
          } else {
            ++i;  // the closing quote
            break;
          }
        } else {
          field.push_back(text[i++]);
        }
      }
    } else {
      while (i < n && text[i] != u'#' && !IsBlank(text[i])) field.push_back(text[i++]);
    }
    fields.push_back(std::move(field));
    skip_blanks();
    if (i < n && text[i] == u'#') {
      // The test looks at the very last character, so "a#" gives "a" and an empty field, but "a# "
      // with a blank behind it gives only "a".
      if (i == n - 1) fields.emplace_back();
      ++i;
      skip_blanks();
    }
  }
  return fields;
}

// A name that belongs to the other server falls through to the echo, just like an unknown one.
Command LookupCommand(ServerKind server, std::u16string_view field0) {
  if (field0 == kCheckCommand) return Command::kCheck;
  if (field0 == kJumpToCommand && server == ServerKind::kLauncher) return Command::kJumpTo;
  if (field0 == kShowTipCommand && server == ServerKind::kGame) return Command::kShowTip;
  return Command::kEcho;
}

int ParseDecimalInteger(std::u16string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    ++i;
  }
  if (i == text.size()) {
    throw ProtocolError("'" + NarrowForMessage(text) + "' is not a valid integer value");
  }
  long long value = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < u'0' || c > u'9') {
      throw ProtocolError("'" + NarrowForMessage(text) + "' is not a valid integer value");
    }
    value = value * 10 + (c - u'0');
    // The bound is one above the largest int so that -2147483648 can pass; the sign is applied
    // later. Checking after each digit also stops long input before the 64-bit value can overflow.
    if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1) {
      throw ProtocolError("'" + NarrowForMessage(text) + "' is out of the integer range");
    }
  }
  if (negative) value = -value;
  // Catches a positive 2147483648, which the loop lets through for the negative case.
  if (value > std::numeric_limits<int>::max()) {
    throw ProtocolError("'" + NarrowForMessage(text) + "' is out of the integer range");
  }
  return static_cast<int>(value);
}

std::optional<BalloonIcon> BalloonIconFromKind(int kind) {
  // The range is checked before the cast, so the enum only ever holds one of its named values.
  if (kind < 0 || kind > 3) return std::nullopt;
  return static_cast<BalloonIcon>(kind);
}

std::u16string TruncateUnits(std::u16string_view text, std::size_t max) {
  if (text.size() <= max) return std::u16string(text);
  // With max 63 and a high surrogate as the 63rd unit, 62 units are kept.
  std::size_t keep = max;
  // A high surrogate whose partner would be cut off is dropped too.
  if (keep > 0 && text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF) --keep;
  return std::u16string(text.substr(0, keep));
}

Outcome Interpret(ServerKind server, std::string_view message) {
  ConnectionKind connection = ConnectionKind::kUndecided;
  return Interpret(server, connection, message);
}

Outcome Interpret(ServerKind server, ConnectionKind& connection, std::string_view message) {
  Outcome outcome;
  // This comes before the kind is decided because the request is sent as single bytes, which would
  // otherwise mark the connection as echo-only. The kind stays as it was.
  if (IsPolicyRequest(message)) {
    outcome.action = Outcome::Action::kSendAndClose;
    outcome.reply = std::string(kPolicyReply);
    return outcome;
  }
  if (connection == ConnectionKind::kUndecided) {
    // A one-byte first message stays the error it always was: there is nothing to decide on.
    if (message.size() >= 2) {
      // The kind is set once and not revisited, so a later message cannot turn an echo-only
      // connection into a command connection.
      connection =
          OpensCommandConnection(message) ? ConnectionKind::kCommand : ConnectionKind::kEchoOnly;
    }
  }
  if (connection == ConnectionKind::kEchoOnly) {
    // Any web page the player opens can aim a request at this port (and so can any program):
    // it gets the echo, then the connection ends.
    outcome.action = Outcome::Action::kSendAndClose;
    outcome.reply = EchoReply(DecodeCommandText(message));
    return outcome;
  }
  const std::u16string text = DecodeCommandText(message);
  const std::vector<std::u16string> fields = SplitFields(text);
  // A text without fields, such as one of blanks only, throws here instead of being echoed.
  switch (LookupCommand(server, Field(fields, 0))) {
    case Command::kCheck: outcome.action = Outcome::Action::kSendCount; break;
    case Command::kJumpTo: {
      const std::u16string& target = Field(fields, 1);
      // The length test keeps substr within its range; a field of 18 units or fewer leaves an
      // empty address.
      const std::u16string address =
          target.size() > kJumpPrefixLength ? target.substr(kJumpPrefixLength) : std::u16string();
      // A web address typed without its scheme opens as the http address it stands for.
      std::optional<std::u16string> opened = page::OpenedJumpAddress(address);
      if (!opened) {
        // Script, local files, data and browser-internal pages would run or pose in the
        // launcher's trusted frame with the player's session: only web pages are opened.
        outcome.action = Outcome::Action::kRefused;
        outcome.refusal = "jumpto refused the address '" + NarrowForMessage(address) +
                          "': only http and https addresses are opened";
        break;
      }
      outcome.action = Outcome::Action::kJumpTo;
      outcome.address = std::move(*opened);
      break;
    }
    case Command::kShowTip:
      outcome.action = Outcome::Action::kShowTip;
      // Cutting comes before cleaning, so the limit counts the units as they were sent, including
      // those that cleaning removes.
      outcome.balloon.title =
          peer_text::PlainBalloonTitle(TruncateUnits(Field(fields, 1), kBalloonTitleMax));
      outcome.balloon.text =
          peer_text::PlainBalloonText(TruncateUnits(Field(fields, 2), kBalloonTextMax));
      // A missing or malformed kind throws, and the title and text already filled in are lost with
      // the outcome. Fields after this one are ignored.
      outcome.balloon.kind = ParseDecimalInteger(Field(fields, 3));
      break;
    case Command::kEcho:
      outcome.action = Outcome::Action::kSend;
      // The undivided text is echoed, not the fields, so quotes and separators are part of it.
      outcome.reply = EchoReply(text);
      break;
  }
  return outcome;
}

std::string CountReply(std::size_t clients) { return "count:" + std::to_string(clients); }

std::string EchoReply(std::u16string_view command_text) {
  // The prefix is already in code page 936, so only the command text is converted.
  return std::string(kEchoPrefix) + codepage::ToGbk(command_text);
}

std::u16string QuoteField(std::u16string_view field) {
  std::u16string quoted = u"\"";
  for (char16_t c : field) {
    // Doubling matches what SplitFields undoes: a"b is written as "a""b".
    if (c == u'"') quoted.push_back(u'"');
    quoted.push_back(c);
  }
  quoted.push_back(u'"');
  return quoted;
}

std::string EncodeCommandText(std::u16string_view text) { return codepage::ToUtf16LeBytes(text); }

}  // namespace lv::protocol
