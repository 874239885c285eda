// The game window's control server in the Windows shell: the same server and events as the Qt
// game window's (control/server_protocol.h), one client at a time, listening from the first free
// port upward until the end. A "showTip" balloon is handed to the window's thread by a posted
// message, never awaited (stopping the server waits for the client's thread), and reaches the
// tray at most once a second (core/protocol/balloon_pacer.h).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "control/control_server.h"
#include "core/protocol/balloon_pacer.h"
#include "core/protocol/control_protocol.h"

namespace lv::win32 {

class GameTray;

class GameServer {
 public:
  // `window` receives `balloon_message` (posted, no parameters) when a balloon waits, and the
  // pacing timer `timer_id` (WM_TIMER). The balloons go to `tray`, which outlives the server.
  GameServer(HWND window, UINT balloon_message, UINT_PTR timer_id, GameTray& tray,
             std::uint16_t port);
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // A second start finds it running and leaves it as it is. Every port failed: the server
  // stays inactive (one debug line) and the game goes on without it.
  void Start();
  // Errors pass on (the exit flow has its own fallback).
  void Stop();
  bool Active() const;
  std::uint16_t ListeningPort() const;

  // On the window's thread at `balloon_message`: the balloons that came, to the pacer.
  void DeliverBalloons();
  // On the window's thread at the pacing timer: the balloon that waited, if its time has come.
  void OnBalloonTimer();

 private:
  void Offer(lv::protocol::BalloonRequest balloon);
  void ArmTimer();

  HWND window_;
  UINT balloon_message_;
  UINT_PTR timer_id_;
  GameTray& tray_;
  std::uint16_t port_;
  std::mutex arrived_mutex_;
  std::deque<lv::protocol::BalloonRequest> arrived_;
  lv::protocol::BalloonPacer pacer_;
  bool timer_running_ = false;
  // Last, so that it stops (and its threads end) before anything else of it goes.
  std::unique_ptr<lv::control::ControlServer> server_;
};

}  // namespace lv::win32
