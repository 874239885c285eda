// One run of a control server's execute event over what it needs of a connection, so that the
// servers and the fuzzing harness run the very same steps.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/protocol/control_protocol.h"

namespace lv::protocol {

// Actions for the user-interface thread. The client's thread hands them over and goes on at
// once; it never waits for them.
struct UiActions {
  std::function<void(std::u16string address)> jump_to;
  std::function<void(BalloonRequest balloon)> show_tip;
};

// A client connection as the handler sees it, with the server it belongs to.
class CommandConnection {
 public:
  virtual ~CommandConnection() = default;
  // False from the moment the server begins to stop.
  virtual bool ServerActive() const = 0;
  virtual bool HasInput() const = 0;
  // Takes every byte that has arrived.
  virtual std::string TakeInput() = 0;
  // Sends the bytes at once; throws when the send fails.
  virtual void Send(std::string_view bytes) = 0;
  virtual void Close() = 0;
  // The number of clients connected now.
  virtual std::size_t ClientCount() = 0;
  // What the connection's first message made of it; kept between runs.
  virtual ConnectionKind& Kind() = 0;
  // One diagnostics line.
  virtual void WriteLine(std::u16string_view line) = 0;
};

// Takes all waiting bytes, answers or hands the action over. Throws for the inputs that end
// the connection.
void ExecuteCommand(CommandConnection& connection, ServerKind kind, const UiActions& ui);

}  // namespace lv::protocol
