// The launcher's control server in the Windows shell: the same server and events as the Qt
// launcher's (control/server_protocol.h), listening from the first free port upward, for at most
// a minute from the launcher's start. A "jumpto" address is handed to the window's thread by a
// posted message, never awaited: stopping the server waits for the clients' threads.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "control/control_server.h"

namespace lv::win32 {

class LauncherServer {
 public:
  static constexpr UINT kLifetimeMs = 60000;

  // `window` receives `jump_message` (posted, no parameters) when an address waits, and the
  // lifetime timer `timer_id` (WM_TIMER), which starts here.
  LauncherServer(HWND window, UINT jump_message, UINT_PTR timer_id, std::uint16_t port);
  ~LauncherServer();
  LauncherServer(const LauncherServer&) = delete;
  LauncherServer& operator=(const LauncherServer&) = delete;

  // False when every port failed (one debug line): the launcher goes on without it.
  bool Start();
  // Swallows errors: the launcher goes on whatever stopping its server ran into.
  void Stop();
  // The lifetime timer fired: the server stops once.
  void OnLifetimeEnded();
  // The close button: the timer and the server stop.
  void StopForGood();
  bool Active() const;
  // The clients connected now (none while it is stopped).
  std::size_t ClientCount() const;
  std::uint16_t ListeningPort() const;

  // On the window's thread at `jump_message`: each waiting address, in order, to `jump_to`
  // while the server is still active (a jump read just before it stopped steers nothing).
  void DeliverJumps(const std::function<void(const std::u16string& address)>& jump_to);

 private:
  HWND window_;
  UINT jump_message_;
  UINT_PTR timer_id_;
  bool timer_running_ = false;
  std::uint16_t port_;
  std::mutex jumps_mutex_;
  std::deque<std::u16string> jumps_;
  // Last, so that it stops (and its threads end) before anything else of it goes.
  std::unique_ptr<lv::control::ControlServer> server_;
};

}  // namespace lv::win32
