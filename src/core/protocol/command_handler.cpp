/*
 * Runs one message from a connection through the protocol's interpretation and carries out the
 * outcome, either as a reply on the connection or as a call to the user-interface actions.
 * Exceptions from Interpret or Send pass through to the caller, which has to end the connection.
 */
#include "core/protocol/command_handler.h"

#include "core/protocol/server_debug_lines.h"

namespace lv::protocol {

void ExecuteCommand(CommandConnection& connection, ServerKind kind, const UiActions& ui) {
  if (!connection.HasInput()) return;
  if (!connection.ServerActive()) {
    // The server is stopping: this client goes without a reply.
    connection.Close();
    return;
  }
  const std::string message = connection.TakeInput();
  Outcome outcome = Interpret(kind, connection.Kind(), message);
  switch (outcome.action) {
    case Outcome::Action::kSendAndClose:
      connection.Send(outcome.reply);
      connection.Close();
      break;
    case Outcome::Action::kSendCount: connection.Send(CountReply(connection.ClientCount())); break;
    case Outcome::Action::kJumpTo:
      // An unset action drops the request silently; the connection stays open and the client gets
      // no reply.
      if (ui.jump_to) ui.jump_to(std::move(outcome.address));
      break;
    case Outcome::Action::kShowTip:
      if (ui.show_tip) ui.show_tip(std::move(outcome.balloon));
      break;
    case Outcome::Action::kSend: connection.Send(outcome.reply); break;
    case Outcome::Action::kRefused: connection.WriteLine(ExceptionLine(outcome.refusal)); break;
  }
}

}  // namespace lv::protocol
