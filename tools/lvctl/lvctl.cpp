// lvctl: talks to the client's local control servers the way a page's program does and shows
// the bytes that come back. Commands go out as UTF-16LE, the policy request as single bytes.
//
//   lvctl [--port N] [--wait MS] COMMAND [COMMAND ...]
//
// Several commands run one after another on one connection; after each, lvctl prints what
// arrived until the server closed the connection or was quiet for the wait time.
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "core/protocol/control_protocol.h"
#include "core/protocol/port_probe.h"
#include "loopback_client/loopback_client.h"
#include "platform/code_page.h"

namespace {

using lv::protocol::EncodeCommandText;
using lv::protocol::QuoteField;

// Goes to stderr even for --help, so stdout carries only the record of the exchange.
void Usage() {
  std::fputs(
      "usage: lvctl [--port N] [--wait MS] COMMAND [COMMAND ...]\n"
      "  --port N   server port, 1 to 65535 (default 3581, the launcher's; the game window's is "
      "10803)\n"
      "  --wait MS  how long to wait for more reply bytes after each command, 0 to 60000 (default "
      "500)\n"
      "commands (all sent on one connection, in order):\n"
      "  policy                  the socket-policy request, single bytes with a final NUL\n"
      "  check                   \"check\": the server answers count:<clients>\n"
      "  jumpto ADDRESS          \"jumpto#client://loadgame|ADDRESS\" (launcher: opens ADDRESS)\n"
      "  showtip TITLE TEXT KIND \"showTip\" with quoted title and text; KIND 0 none, 1 info,\n"
      "                          2 warning, 3 error (game window: shows a tray balloon)\n"
      "  text TEXT               TEXT as UTF-16LE, unchanged (fields split at '#' and blanks)\n"
      "  bytes TEXT              TEXT as single bytes (its UTF-8), unchanged\n"
      "  hex HEX                 the bytes given in hexadecimal, e.g. 0000\n",
      stderr);
}

// Writes each byte as two capital digits and a blank, then drops the last blank: the bytes 0 and
// 65 give "00 41". Empty input gives empty text, and the check before pop_back is needed because
// popping an empty string is undefined.
std::string Hex(const std::string& bytes) {
  std::string out;
  char cell[4];
  // Unsigned on purpose: a negative char would widen to a negative int and print as eight digits
  // instead of two.
  for (unsigned char b : bytes) {
    std::snprintf(cell, sizeof cell, "%02X ", b);
    out += cell;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

// A line of text safe for a terminal: control characters shown as \xNN.
std::string Printable(const std::string& utf8) {
  std::string out;
  char cell[8];
  for (unsigned char c : utf8) {
    // Bytes from 0x80 up pass through unchanged, so multi-byte UTF-8 characters stay whole.
    if (c < 0x20 || c == 0x7F) {
      std::snprintf(cell, sizeof cell, "\\x%02X", c);
      out += cell;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

// Separators are dropped before the digits are paired, so they may stand anywhere: "00:0A", "00
// 0a" and "0 00a" all give the bytes 00 0A. Any other character or an odd number of digits gives
// nullopt, while empty text gives an empty string of bytes.
std::optional<std::string> ParseHex(const std::string& text) {
  std::string bytes;
  std::string digits;
  for (char c : text) {
    // The cast is needed because isxdigit is undefined for negative values other than EOF.
    if (std::isxdigit(static_cast<unsigned char>(c)))
      digits.push_back(c);
    else if (c != ' ' && c != ':')
      return std::nullopt;
  }
  if (digits.size() % 2) return std::nullopt;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    // Both characters are known to be hex digits here, so stoi cannot throw and the value is at
    // most 255.
    bytes.push_back(static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

// One message to send. The label only names it in the output; the bytes go out exactly as stored.
struct Request {
  std::string label;
  std::string bytes;
};

// The longest wait for reply bytes: a minute, the launcher server's whole life.
constexpr unsigned long kMaxWaitMs = 60000;

struct Options {
  std::uint16_t port = lv::protocol::kLauncherPortStart;
  std::chrono::milliseconds wait{500};
  std::vector<Request> requests;
  bool help = false;
};

// A whole decimal number within [low, high]; anything else (signs, blanks, letters, overflow)
// is no number.
std::optional<unsigned long> ParseNumber(const std::string& text, unsigned long low,
                                         unsigned long high) {
  unsigned long value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character that is no digit, so "80x" yields 80 without an error
  // and only the test of stop rejects it. Overflow shows up in error, as does a leading minus sign
  // for an unsigned type.
  if (text.empty() || error != std::errc() || stop != end || value < low || value > high)
    return std::nullopt;
  return value;
}

// Makes an owning string of a view, so that the pieces of a command can be joined with +.
std::u16string U16(std::u16string_view text) { return std::u16string(text); }

// The options and commands, or the reason they are not usable.
std::optional<Options> ParseArguments(const std::vector<std::string>& args, std::string& error) {
  using namespace lv::protocol;
  Options options;
  // The next n arguments belong to args[i]; false (and the reason) when they are missing.
  auto take = [&](std::size_t i, std::size_t n) {
    // With two arguments, i = 0 and n = 1 give 1 < 2 and pass, while i = 1 gives 2 < 2 and fails.
    if (i + n < args.size()) return true;
    error = "'" + args[i] + "' needs " + std::to_string(n) + (n == 1 ? " argument" : " arguments");
    return false;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-h" || a == "--help") {
      // Parsing goes on after this, so a mistake later on the line is still reported instead of
      // the help.
      options.help = true;
    } else if (a == "--port") {
      if (!take(i, 1)) return std::nullopt;
      // take has to succeed before i moves on, or the index could pass the end. Advancing i also
      // keeps the loop from reading the value as a command of its own.
      const auto port = ParseNumber(args[++i], 1, 65535);
      if (!port) {
        error = "--port takes a port number from 1 to 65535, not '" + args[i] + "'";
        return std::nullopt;
      }
      options.port = static_cast<std::uint16_t>(*port);
    } else if (a == "--wait") {
      if (!take(i, 1)) return std::nullopt;
      const auto wait = ParseNumber(args[++i], 0, kMaxWaitMs);
      if (!wait) {
        error = "--wait takes milliseconds from 0 to " + std::to_string(kMaxWaitMs) + ", not '" +
                args[i] + "'";
        return std::nullopt;
      }
      options.wait = std::chrono::milliseconds(*wait);
    } else if (a == "policy") {
      options.requests.push_back({"policy request", PolicyRequestBytes()});
    } else if (a == "check") {
      options.requests.push_back({"check", EncodeCommandText(kCheckCommand)});
    } else if (a == "jumpto") {
      if (!take(i, 1)) return std::nullopt;
      // The address is appended without quoting or checking, so a '#' or blank in it goes out as
      // typed.
      const std::u16string address = lv::codepage::FromUtf8(args[++i]);
      options.requests.push_back(
          {"jumpto",
           EncodeCommandText(U16(kJumpToCommand) + kFieldSeparator + U16(kJumpPrefix) + address)});
    } else if (a == "showtip") {
      if (!take(i, 3)) return std::nullopt;
      const std::u16string title = lv::codepage::FromUtf8(args[i + 1]);
      const std::u16string text = lv::codepage::FromUtf8(args[i + 2]);
      const std::u16string kind = lv::codepage::FromUtf8(args[i + 3]);
      // The three fields were read relative to the command's own index; only now does i step over
      // them. The kind is passed on as typed, without a check that it is 0 to 3.
      i += 3;
      options.requests.push_back(
          {"showTip",
           EncodeCommandText(U16(kShowTipCommand) + kFieldSeparator + QuoteField(title) +
                             kFieldSeparator + QuoteField(text) + kFieldSeparator + kind)});
    } else if (a == "text") {
      if (!take(i, 1)) return std::nullopt;
      options.requests.push_back({"text", EncodeCommandText(lv::codepage::FromUtf8(args[++i]))});
    } else if (a == "bytes") {
      if (!take(i, 1)) return std::nullopt;
      // No conversion here: the argument's own bytes are the message.
      options.requests.push_back({"bytes", args[++i]});
    } else if (a == "hex") {
      if (!take(i, 1)) return std::nullopt;
      auto bytes = ParseHex(args[++i]);
      if (!bytes) {
        error = "'" + args[i] + "' is not hexadecimal";
        return std::nullopt;
      }
      options.requests.push_back({"hex", *bytes});
    } else {
      error = (a.starts_with("-") ? "unknown option '" : "unknown command '") + a + "'";
      return std::nullopt;
    }
  }
  // Asking for help is enough by itself; otherwise at least one command is required.
  if (!options.help && options.requests.empty()) {
    error = "no command given";
    return std::nullopt;
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const std::optional<Options> parsed =
      ParseArguments(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!parsed) {
    std::fprintf(stderr, "lvctl: %s (lvctl --help lists the options and commands)\n",
                 error.c_str());
    return 2;
  }
  if (parsed->help) {
    Usage();
    return 0;
  }
  const std::uint16_t port = parsed->port;
  const std::chrono::milliseconds wait = parsed->wait;
  const std::vector<Request>& requests = parsed->requests;

  // Quiet for the wait time: the reply is complete.
  lv::loopback::LoopbackClient client(port, wait);
  if (!client.connected()) {
    std::fprintf(stderr, "lvctl: cannot connect to 127.0.0.1:%u\n", port);
    return 1;
  }
  std::printf("connected to 127.0.0.1:%u\n", port);
  for (const auto& request : requests) {
    if (client.eof()) {
      std::printf("(connection closed; '%s' not sent)\n", request.label.c_str());
      break;
    }
    std::printf("> %s, %zu bytes: %s\n", request.label.c_str(), request.bytes.size(),
                Hex(request.bytes).c_str());
    if (!client.Send(request.bytes)) {
      std::printf("(send failed)\n");
      return 1;
    }
    const std::string reply = client.ReadUntilQuiet();
    if (reply.empty()) {
      std::printf("< no bytes\n");
    } else {
      std::printf("< %zu bytes: %s\n", reply.size(), Hex(reply).c_str());
      std::printf("  as code page 936: %s\n",
                  Printable(lv::codepage::ToUtf8(lv::codepage::FromGbk(reply))).c_str());
    }
    std::printf("  connection %s\n", client.eof() ? "closed by the server" : "open");
  }
  return 0;
}
