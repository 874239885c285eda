// The local control protocol: how one message from a client is read and what the server does
// with it. Pure logic over bytes and texts; the servers in control/ do the socket work.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lv::protocol {

// Which server handles the message; each has its own command table.
enum class ServerKind { kLauncher, kGame };

// A message that cannot be handled. It ends that client's connection and nothing else.
class ProtocolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The request a Flash client sends before it may open sockets, and the exact reply (112 bytes,
// no terminating NUL).
inline constexpr std::u16string_view kPolicyRequest = u"<policy-file-request/>";
inline constexpr std::string_view kPolicyReply =
    "<?xml version=\"1.0\" ?> <cross-domain-policy> <allow-access-from domain=\"*\" "
    "to-ports=\"*\"/> </cross-domain-policy>";

// "服务器：" in code page 936: what precedes every echo.
inline constexpr std::string_view kEchoPrefix = "\xB7\xFE\xCE\xF1\xC6\xF7\xA3\xBA";

// The command names (field 0) and the character between fields.
inline constexpr std::u16string_view kCheckCommand = u"check";
inline constexpr std::u16string_view kJumpToCommand = u"jumpto";
inline constexpr std::u16string_view kShowTipCommand = u"showTip";
inline constexpr char16_t kFieldSeparator = u'#';

// The scheme a page puts before the address in "jumpto"; the server drops that many characters
// of field 1, whatever they are.
inline constexpr std::u16string_view kJumpPrefix = u"client://loadgame|";
inline constexpr std::size_t kJumpPrefixLength = kJumpPrefix.size();
static_assert(kJumpPrefixLength == 18);

// What the tray icon keeps of a balloon's title and text (UTF-16 code units).
inline constexpr std::size_t kBalloonTitleMax = 63;
inline constexpr std::size_t kBalloonTextMax = 255;

// True when the message, decoded with code page 936 and stripped of U+0000..U+0020 at both
// ends, is exactly the policy request.
bool IsPolicyRequest(std::string_view message);

// The policy request as a client sends it: single bytes and a final NUL.
std::string PolicyRequestBytes();

// What a connection is, decided by its first message: every real command is UTF-16LE text that
// starts with an ASCII character, printable or one that the splitter skips (a line break or tab
// before the name), so its first two bytes are 01..7E and a zero. A text that starts with U+0000
// (bytes 00 00) is UTF-16LE too: it ends there and holds no field, which is the error it is on
// any connection. No other protocol opens like that: HTTP sends text (never a zero second byte),
// a TLS record starts 16 03, STUN 00 01. Anything else never gets to command the client: it is
// echoed once and the connection ends, so that a request body that arrives later as a message of
// its own cannot pass for a command.
enum class ConnectionKind { kUndecided, kCommand, kEchoOnly };

// True when a connection's first message opens a command connection (one that starts with
// U+0000 included: it then fails as a command text without a field).
bool OpensCommandConnection(std::string_view first_message);

// The message read as UTF-16LE; a final odd byte is dropped. A one-byte message has no code
// unit at all and is a ProtocolError.
std::u16string DecodeCommandText(std::string_view message);

// Splits a command text at '#', with '"' quoting (doubled inside a quoted field), blanks and
// control characters separating fields like '#', the text ending at its first U+0000, and a
// '#' as the very last character giving a last, empty field.
std::vector<std::u16string> SplitFields(std::u16string_view text);

enum class Command { kCheck, kJumpTo, kShowTip, kEcho };

// The server's command table; field 0 is compared exactly, letter case included.
Command LookupCommand(ServerKind server, std::u16string_view field0);

// Field 3 of "showTip": a decimal integer with an optional sign, in the 32-bit range.
// Anything else is a ProtocolError.
int ParseDecimalInteger(std::u16string_view text);

// The balloon icon kinds of the tray icon.
enum class BalloonIcon { kNone = 0, kInfo = 1, kWarning = 2, kError = 3 };

// 0..3 name a kind; any other integer leaves the icon's current kind (nullopt).
std::optional<BalloonIcon> BalloonIconFromKind(int kind);

// Keeps at most max code units, never cutting a surrogate pair in half.
std::u16string TruncateUnits(std::u16string_view text, std::size_t max);

struct BalloonRequest {
  std::u16string title;  // already cut to kBalloonTitleMax, one line of plain text
                         // (see PlainBalloonTitle)
  std::u16string text;   // already cut to kBalloonTextMax, plain text with its line breaks
  int kind = 0;          // as sent; see BalloonIconFromKind
};

// What the server does with one message.
struct Outcome {
  enum class Action {
    kSendAndClose,  // the policy reply, or the echo that ends a connection that opened with
                    // something other than a command: send `reply`, push it out, close
    kSendCount,     // send CountReply(number of connected clients, read under the list lock)
    kJumpTo,        // hand `address` to the user-interface thread; nothing is sent
    kShowTip,       // hand `balloon` to the user-interface thread; nothing is sent
    kSend,          // send `reply` (the echo); the connection stays open
    kRefused,       // a "jumpto" to an address that may not be opened: nothing is sent or
                    // opened, `refusal` says why (peer text escaped); the connection stays
  };
  Action action = Action::kSend;
  std::string reply;
  std::u16string address;
  BalloonRequest balloon;
  std::string refusal;  // UTF-8
};

// Interprets one message (all bytes that were waiting, at least one) of a connection whose
// kind so far is `connection` (updated by the first message). Throws ProtocolError for the
// inputs that end a connection.
Outcome Interpret(ServerKind server, ConnectionKind& connection, std::string_view message);
// The same for the first message of a new connection.
Outcome Interpret(ServerKind server, std::string_view message);

// "count:" and the number in decimal.
std::string CountReply(std::size_t clients);

// The echo: kEchoPrefix and the whole command text in code page 936.
std::string EchoReply(std::u16string_view command_text);

// A field that SplitFields gives back unchanged: quoted, with each '"' doubled.
std::u16string QuoteField(std::u16string_view field);

// The same message as UTF-16LE bytes, the way a client sends a command (used by tools/tests).
std::string EncodeCommandText(std::u16string_view text);

}  // namespace lv::protocol
