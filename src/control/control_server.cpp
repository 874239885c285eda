#include "control/control_server.h"

#include <algorithm>
#include <array>
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <optional>
#include <system_error>

namespace lv::control {

struct ClientContext::Impl {
  explicit Impl(asio::ip::tcp::socket s) : socket(std::move(s)) {}
  asio::ip::tcp::socket socket;
  bool socket_closed = false;  // the descriptor is gone; guarded by the context's mutex
};

ClientContext::ClientContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ClientContext::~ClientContext() = default;

std::size_t ClientContext::InputBufferSize() const {
  std::lock_guard lock(mutex_);
  return input_.size();
}

std::string ClientContext::ReadInputBuffer() {
  std::lock_guard lock(mutex_);
  return std::exchange(input_, std::string());
}

void ClientContext::InputBufferClear() {
  std::lock_guard lock(mutex_);
  input_.clear();
}

void ClientContext::Write(std::string_view bytes) {
  std::lock_guard lock(mutex_);
  output_.append(bytes);
}

void ClientContext::Flush() {
  std::string pending;
  {
    std::lock_guard lock(mutex_);
    pending.swap(output_);
    if (closed_ && !pending.empty()) {
      throw std::system_error(std::make_error_code(std::errc::not_connected),
                              "the connection is closed");
    }
  }
  if (pending.empty()) return;
  // Blocking send on the client's own thread; a Close from another thread shuts the socket
  // down, which ends a send that waits for a peer that does not read.
  asio::write(impl_->socket, asio::buffer(pending));
}

void ClientContext::DiscardQueued() {
  std::lock_guard lock(mutex_);
  output_.clear();
}

void ClientContext::Close() {
  std::lock_guard lock(mutex_);
  if (closed_) return;
  closed_ = true;
  if (!impl_->socket_closed && std::this_thread::get_id() != ownThread_) {
    asio::error_code ignored;
    impl_->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
#ifdef _WIN32
    // Windows does not wake a receive or send that waits on another thread when the socket is
    // shut down (a call made after the shutdown fails at once); cancel the waiting one.
    const SOCKET native = impl_->socket.native_handle();
    ::CancelIoEx(reinterpret_cast<HANDLE>(native), nullptr);
#endif
  }
}

bool ClientContext::Connected() const {
  std::lock_guard lock(mutex_);
  return !closed_;
}

namespace {
// The io_context that owns every socket of every server. Every socket is used with blocking
// calls on one thread of its own, so it never runs; it only has to outlive them.
asio::io_context& SocketContext() {
  static asio::io_context* io = new asio::io_context();  // lives until the process ends
  return *io;
}
}  // namespace

// One thread per binding, blocked in accept: a client costs the listener one system call and
// one wake-up, as in the plainest server.
struct ControlServer::Listener {
  std::vector<std::unique_ptr<asio::ip::tcp::acceptor>> acceptors;
  std::vector<std::thread> threads;
  std::mutex mutex;
  std::condition_variable stop;  // ends a pause after a failure early
  std::atomic<bool> stopping{false};

  // Waits the pause after a failure; false once the stop has begun.
  bool Pause() {
    std::unique_lock lock(mutex);
    return !stop.wait_for(lock, std::chrono::milliseconds(100), [this] { return stopping.load(); });
  }

  // Ends every listener thread and returns when they have ended.
  void Stop() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    stop.notify_all();
    for (std::size_t i = 0; i < threads.size(); ++i) Wake(*acceptors[i]);
    for (auto& thread : threads) thread.join();
    threads.clear();
  }

  // Wakes a thread blocked in accept on that acceptor without changing the acceptor object,
  // which the blocked thread is using.
  static void Wake(asio::ip::tcp::acceptor& acceptor) {
#ifdef _WIN32
    // Shutting a listening socket down does not end an accept there: connect to it once (our
    // own listener on this machine; only a system out of sockets refuses that).
    asio::error_code ignored;
    asio::ip::tcp::endpoint target = acceptor.local_endpoint(ignored);
    if (target.address().is_unspecified()) target.address(asio::ip::address_v4::loopback());
    asio::ip::tcp::socket waker(SocketContext());
    waker.connect(target, ignored);
    waker.close(ignored);
#else
    // Linux ends an accept under way on a listening socket that is shut down.
    ::shutdown(acceptor.native_handle(), SHUT_RDWR);
#endif
  }
};

ControlServer::ControlServer() = default;

ControlServer::~ControlServer() {
  try {
    Shutdown();
  } catch (...) {
    // A destructor has nobody to report to; the threads are joined either way.
  }
}

void ControlServer::SetEvents(ServerEvents events) { events_ = std::move(events); }

void ControlServer::SetMaxConnections(std::size_t max) { maxConnections_ = max; }

void ControlServer::ClearBindings() { bindings_.clear(); }

void ControlServer::AddBinding(const std::string& ip, std::uint16_t port) {
  bindings_.emplace_back(ip, port);
}

bool ControlServer::Active() const {
  std::lock_guard lock(stateMutex_);
  return active_;
}

std::uint16_t ControlServer::ListeningPort(std::size_t binding) const {
  std::lock_guard lock(stateMutex_);
  return binding < listeningPorts_.size() ? listeningPorts_[binding] : 0;
}

void ControlServer::Listen() {
  if (Active()) return;
  if (bindings_.empty()) {
    throw std::system_error(std::make_error_code(std::errc::invalid_argument),
                            "the server has no binding");
  }
  auto listener = std::make_unique<Listener>();
  std::vector<std::uint16_t> ports;
  for (const auto& [ip, port] : bindings_) {
    auto acceptor = std::make_unique<asio::ip::tcp::acceptor>(SocketContext());
    const asio::ip::tcp::endpoint endpoint(asio::ip::make_address(ip), port);
    acceptor->open(endpoint.protocol());
    // Lets a restarted server bind again while old connections linger in TIME_WAIT; a port
    // that another socket listens on still fails.
#ifdef _WIN32
    // There a TIME_WAIT connection does not block a new listener, and SO_REUSEADDR would let
    // the server share a port that another program listens on: ask for exclusive use instead.
    acceptor->set_option(
        asio::detail::socket_option::boolean<SOL_SOCKET, SO_EXCLUSIVEADDRUSE>(true));
#else
    acceptor->set_option(asio::socket_base::reuse_address(true));
#endif
    acceptor->bind(endpoint);
    acceptor->listen();
    ports.push_back(acceptor->local_endpoint().port());
    listener->acceptors.push_back(std::move(acceptor));
  }

  try {
    for (std::size_t i = 0; i < listener->acceptors.size(); ++i) {
      listener->threads.emplace_back([this, raw = listener.get(), i] { TakeClients(*raw, i); });
    }
  } catch (...) {
    listener->Stop();  // the threads already started
    throw;
  }

  std::lock_guard lock(stateMutex_);
  listener_ = std::move(listener);
  listeningPorts_ = std::move(ports);
  active_ = true;
}

void ControlServer::Shutdown() {
  std::unique_ptr<Listener> listener;
  {
    std::lock_guard lock(stateMutex_);
    if (!listener_) return;
    active_ = false;
    listener = std::move(listener_);
  }
  // No new client after this: every listener thread has ended.
  listener->Stop();
  listener.reset();

  {
    std::lock_guard lock(listMutex_);
    for (const auto& client : clients_) client->Close();
  }

  std::vector<std::shared_ptr<ClientContext>> to_join;
  {
    std::lock_guard lock(threadsMutex_);
    to_join = running_;
    to_join.insert(to_join.end(), finished_.begin(), finished_.end());
    running_.clear();
    finished_.clear();
  }
  for (const auto& client : to_join) {
    if (client->thread_.joinable()) client->thread_.join();
  }
}

ControlServer::LockedList ControlServer::LockClients() { return LockedList(listMutex_, clients_); }

std::size_t ControlServer::ClientCount() {
  std::lock_guard lock(listMutex_);
  return clients_.size();
}

void ControlServer::TakeClients(Listener& listener, std::size_t index) {
  asio::ip::tcp::acceptor& acceptor = *listener.acceptors[index];
  // An accept error or a failure while taking the client (no memory, no thread) is reported,
  // and the listener goes on after a short pause, so that a lasting error (no descriptors
  // left) does not spin: it never ends before the stop.
  while (!listener.stopping) {
    try {
      asio::ip::tcp::socket socket(SocketContext());
      asio::ip::tcp::endpoint remote;
      asio::error_code error;
      acceptor.accept(socket, remote, error);
      if (listener.stopping) break;  // the connection that woke us, if any, closes here
      if (error) throw std::system_error(error, "accept");
      auto client = std::shared_ptr<ClientContext>(
          new ClientContext(std::make_unique<ClientContext::Impl>(std::move(socket))));
      client->remotePort_ = remote.port();
      Accepted(std::move(client));
    } catch (...) {
      ReportListenFailure(std::current_exception());
      if (!listener.Pause()) break;
    }
  }
}

void ControlServer::ReapFinished() {
  std::vector<std::shared_ptr<ClientContext>> done;
  {
    std::lock_guard lock(threadsMutex_);
    done.swap(finished_);
  }
  for (const auto& client : done) {
    if (client->thread_.joinable()) client->thread_.join();
  }
}

void ControlServer::ReportListenFailure(const std::exception_ptr& failure) const {
  if (!events_.on_listen_exception) return;
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    try {
      events_.on_listen_exception(error);
    } catch (...) {
    }
  } catch (...) {
    try {
      events_.on_listen_exception(std::runtime_error("unknown error"));
    } catch (...) {
    }
  }
}

void ControlServer::Accepted(std::shared_ptr<ClientContext> client) {
  ReapFinished();
  auto close_socket = [&client] {
    std::lock_guard lock(client->mutex_);
    asio::error_code ignored;
    client->impl_->socket.close(ignored);
    client->impl_->socket_closed = true;
  };
  std::optional<std::size_t> refused_with;
  {
    std::lock_guard lock(listMutex_);
    if (maxConnections_ > 0 && clients_.size() >= maxConnections_) {
      refused_with = clients_.size();
    } else {
      clients_.push_back(client);  // a throw leaves the list as it was
    }
  }
  if (refused_with) {
    // Over the limit: closed at once, nothing sent.
    close_socket();
    if (events_.on_refused) {
      try {
        events_.on_refused(*refused_with);
      } catch (...) {
      }
    }
    return;
  }
  try {
    std::lock_guard lock(threadsMutex_);
    running_.push_back(client);
    client->thread_ = std::thread([this, client] { RunClient(client); });
  } catch (...) {
    {
      std::lock_guard lock(threadsMutex_);
      std::erase(running_, client);
    }
    {
      std::lock_guard lock(listMutex_);
      std::erase(clients_, client);
    }
    close_socket();
    throw;
  }
}

void ControlServer::RunClient(const std::shared_ptr<ClientContext>& client) {
  {
    std::lock_guard lock(client->mutex_);
    client->ownThread_ = std::this_thread::get_id();
  }
  std::exception_ptr failure;
  try {
    if (events_.on_connect) events_.on_connect(*client);
    // Not zero-filled: clearing 32 KiB cost more than the rest of a short connection.
    const auto buffer = std::make_unique_for_overwrite<char[]>(kReadSize);
    while (client->Connected()) {
      asio::error_code error;
      const std::size_t n =
          client->impl_->socket.read_some(asio::buffer(buffer.get(), kReadSize), error);
      if (error) {
        // The peer's orderly close, or our own Close, is the normal end of a connection.
        if (error == asio::error::eof || !client->Connected()) break;
        throw std::system_error(error, "read");
      }
      {
        std::lock_guard lock(client->mutex_);
        client->input_.append(buffer.get(), n);
      }
      if (events_.on_execute) events_.on_execute(*client);
    }
  } catch (...) {
    failure = std::current_exception();
  }

  // Out of the list before the peer can see the close, and before anything is written about
  // it: a peer that reconnects at once, or a slow line, must not find the closed connection
  // still counted (the game's server, which takes one client, would refuse the next).
  {
    std::lock_guard lock(listMutex_);
    std::erase(clients_, client);
  }
  {
    std::lock_guard lock(client->mutex_);
    client->closed_ = true;
    asio::error_code ignored;
    client->impl_->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    client->impl_->socket.close(ignored);
    client->impl_->socket_closed = true;
  }
  if (events_.on_disconnect) {
    try {
      events_.on_disconnect(*client);
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure && events_.on_exception) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& error) {
      try {
        events_.on_exception(*client, error);
      } catch (...) {
      }
    } catch (...) {
      try {
        events_.on_exception(*client, std::runtime_error("unknown error"));
      } catch (...) {
      }
    }
  }

  std::lock_guard lock(threadsMutex_);
  if (std::erase(running_, client) > 0) finished_.push_back(client);
}

}  // namespace lv::control
