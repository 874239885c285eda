/*
 * Maps calls from a page's script onto the command text of the socket protocol and has Interpret
 * read it, so both ways in share one set of rules. The echo is answered directly, and a call that
 * the window's server does not offer is turned into an error before interpretation. The two line
 * builders prepare text for diagnostics.
 */
#include "core/protocol/page_calls.h"

#include <string>

#include "core/peer_text.h"
#include "platform/code_page.h"

namespace lv::protocol {

std::u16string PageCallCommand(std::u16string_view name, const std::vector<std::u16string>& args) {
  std::u16string command;
  if (name == kPageCheck) {
    command = kCheckCommand;
  } else if (name == kPageJumpTo) {
    command = kJumpToCommand;
  } else if (name == kPageShowTip) {
    command = kShowTipCommand;
  } else {
    throw ProtocolError("'" + peer_text::EscapeForLineUtf8(name) + "' is no call");
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Arguments a, b and 1 for "showTip" give showTip#"a"#"b"#"1"; quoting keeps a '#' or blank
    // inside an argument from splitting it.
    command.push_back(kFieldSeparator);
    if (name == kPageJumpTo && i == 0) {
      // Interpret drops as many units as this prefix has, so the address arrives whole.
      command += QuoteField(std::u16string(kJumpPrefix) + args[i]);
    } else {
      command += QuoteField(args[i]);
    }
  }
  return command;
}

Outcome InterpretPageCall(ServerKind server, std::u16string_view name,
                          const std::vector<std::u16string>& args) {
  // Handled first because PageCallCommand has no command for this name and would throw.
  if (name == kPageEcho) {
    Outcome outcome;
    outcome.action = Outcome::Action::kSend;
    outcome.reply = EchoReply(args.empty() ? std::u16string_view() : std::u16string_view(args[0]));
    return outcome;
  }
  const std::u16string command = PageCallCommand(name, args);
  // No command name contains '#', so the first one ends the name; without arguments find gives
  // npos and the whole command is the name.
  const std::u16string_view command_name =
      std::u16string_view(command).substr(0, command.find(u'#'));
  if (LookupCommand(server, command_name) == Command::kEcho) {
    throw ProtocolError(peer_text::EscapeForLineUtf8(name) + " is not offered in this window");
  }
  // Presetting the kind skips the first-message decision, which is meant for sockets.
  ConnectionKind connection = ConnectionKind::kCommand;
  return Interpret(server, connection, EncodeCommandText(command));
}

std::u16string PageCallErrorLine(std::string_view message_utf8) {
  // Nothing is escaped here, so page text quoted in the message must be escaped already.
  return std::u16string(kPageCallErrorPrefix) + codepage::FromUtf8(message_utf8);
}

std::u16string PageDeniedLine(std::u16string_view document_address, std::size_t unreported) {
  std::u16string line(kPageDeniedPrefix);
  line += peer_text::EscapeForLine(document_address);
  if (unreported > 0) {
    line += u" (" + codepage::FromUtf8(std::to_string(unreported)) + u" more not reported)";
  }
  return line;
}

}  // namespace lv::protocol
