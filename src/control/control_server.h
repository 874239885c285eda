// A small TCP server for local clients: a listener thread per binding, one thread per client on
// which that client's events run, a client list behind one lock and an optional connection
// limit.
// No toolkit inside: the windows hand it plain callbacks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/protocol/control_protocol.h"

namespace lv::control {

class ControlServer;

// One connected client. Its input and output buffers and its connection state may be touched
// from any thread (the server's stop walks every client); the socket itself is read and closed
// only by the client's own thread.
class ClientContext {
 public:
  ~ClientContext();
  ClientContext(const ClientContext&) = delete;
  ClientContext& operator=(const ClientContext&) = delete;

  // Received bytes not yet taken by the handler.
  std::size_t InputBufferSize() const;
  // Takes every waiting byte.
  std::string ReadInputBuffer();
  void InputBufferClear();

  // Queues bytes; Flush sends the queue and throws when the send fails.
  void Write(std::string_view bytes);
  void Flush();
  // Drops what is queued, unsent.
  void DiscardQueued();

  // Ends the connection in both directions; the client's thread then leaves its loop.
  void Close();
  bool Connected() const;

  // The peer's port, for telling clients apart in diagnostics.
  std::uint16_t RemotePort() const { return remotePort_; }

  // What the connection's first message made of it; only the client's own thread uses it.
  protocol::ConnectionKind& Kind() { return kind_; }

 private:
  friend class ControlServer;
  struct Impl;
  explicit ClientContext(std::unique_ptr<Impl> impl);

  std::unique_ptr<Impl> impl_;
  std::uint16_t remotePort_ = 0;
  protocol::ConnectionKind kind_ = protocol::ConnectionKind::kUndecided;
  mutable std::mutex mutex_;
  std::string input_;
  std::string output_;
  bool closed_ = false;  // shut down by either side; no more reads or writes
  std::thread thread_;
  // Set by the client's thread when it starts: a Close from there leaves the shutdown to the
  // thread's end, which first takes the connection out of the server's count.
  std::thread::id ownThread_;
};

struct ServerEvents {
  std::function<void(ClientContext&)> on_connect;
  // Runs after each read that delivered bytes (a read takes at most kReadSize bytes).
  std::function<void(ClientContext&)> on_execute;
  std::function<void(ClientContext&)> on_disconnect;
  // A handler threw or the connection failed: raised after on_disconnect.
  std::function<void(ClientContext&, const std::exception&)> on_exception;
  std::function<void(const std::exception&)> on_listen_exception;
  // A client was turned away because the limit was reached; `connected` clients are there.
  // Raised on the listener thread of the binding that the client came to.
  std::function<void(std::size_t connected)> on_refused;
};

class ControlServer {
 public:
  static constexpr std::size_t kReadSize = 32768;

  ControlServer();
  ~ControlServer();  // deactivates
  ControlServer(const ControlServer&) = delete;
  ControlServer& operator=(const ControlServer&) = delete;

  // Set while inactive.
  void SetEvents(ServerEvents events);
  // 0: no limit. When that many clients are connected, a new one is closed at once, with
  // nothing sent; on_refused tells.
  void SetMaxConnections(std::size_t max);

  void ClearBindings();
  void AddBinding(const std::string& ip, std::uint16_t port);

  // False from the moment deactivation begins.
  bool Active() const;
  // Binds and listens on every binding and starts their listener threads; throws
  // std::system_error (and stays inactive) when a binding cannot be bound. Nothing when active.
  void Listen();
  // Stops listening, closes every client's connection and returns when every client thread has
  // ended. Never call it from one of this server's own threads. Nothing when inactive.
  void Shutdown();
  // The port that binding (in the order added) listens on, the system's choice when it asked
  // for 0; 0 for a binding the server never listened on.
  std::uint16_t ListeningPort(std::size_t binding = 0) const;

  // The client list, locked for as long as the returned object lives.
  class LockedList {
   public:
    const std::vector<std::shared_ptr<ClientContext>>& Clients() const { return *clients_; }
    std::size_t Count() const { return clients_->size(); }

   private:
    friend class ControlServer;
    LockedList(std::mutex& mutex, const std::vector<std::shared_ptr<ClientContext>>& clients)
        : lock_(mutex), clients_(&clients) {}
    std::unique_lock<std::mutex> lock_;
    const std::vector<std::shared_ptr<ClientContext>>* clients_;
  };
  LockedList LockClients();
  // Takes the lock only to read the number.
  std::size_t ClientCount();

 private:
  struct Listener;
  // Throws when the client cannot be taken; its socket is closed by then.
  void Accepted(std::shared_ptr<ClientContext> client);
  void ReportListenFailure(const std::exception_ptr& failure) const;
  // A listener thread: takes the clients of that binding until the stop.
  void TakeClients(Listener& listener, std::size_t index);
  void RunClient(const std::shared_ptr<ClientContext>& client);
  void ReapFinished();

  ServerEvents events_;
  std::size_t maxConnections_ = 0;
  std::vector<std::pair<std::string, std::uint16_t>> bindings_;

  mutable std::mutex stateMutex_;  // active_, listeningPorts_
  bool active_ = false;
  std::vector<std::uint16_t> listeningPorts_;
  std::unique_ptr<Listener> listener_;

  std::mutex listMutex_;  // the client list
  std::vector<std::shared_ptr<ClientContext>> clients_;

  std::mutex threadsMutex_;  // every client whose thread has not been joined yet
  std::vector<std::shared_ptr<ClientContext>> running_;
  std::vector<std::shared_ptr<ClientContext>> finished_;
};

}  // namespace lv::control
