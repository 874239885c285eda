// The game window's icon in the notification area: hiding the window there and bringing it
// back, the balloons, and the game page's sound by whether the window shows.
#pragma once

#include <windows.h>

#include <functional>

#include "core/game/tray_rules.h"
#include "core/protocol/control_protocol.h"

namespace lv::win32 {

struct GameTrayEvents {
  // The menu's 退出游戏 (the exit flow, with its question).
  std::function<void()> exit_requested;
  // PageMuted() changed.
  std::function<void(bool muted)> page_muted_changed;
  // The window is back from the tray (focus the page).
  std::function<void()> restored;
};

class GameTray {
 public:
  // Its own hidden message window receives the icon's notifications.
  GameTray(HINSTANCE instance, HWND game_window, GameTrayEvents events);
  // The icon goes.
  ~GameTray();
  GameTray(const GameTray&) = delete;
  GameTray& operator=(const GameTray&) = delete;

  void SetIconVisible(bool visible);
  // Hides the game window and shows the balloon.
  void HideToTray();
  void RestoreFromTray();
  void SetGameRunning(bool running) { game_running_ = running; }
  bool GameRunning() const { return game_running_; }
  // By the sound choice and whether the window is hidden.
  bool PageMuted() const;
  void SetMessageIcon(lv::protocol::BalloonIcon icon);
  void ShowProtocolBalloon(const lv::protocol::BalloonRequest& balloon);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void ShowBalloon(const wchar_t* title, const wchar_t* text);
  void TellMuted();

  HINSTANCE instance_;
  HWND game_window_;
  GameTrayEvents events_;
  HWND messages_ = nullptr;
  bool icon_visible_ = false;
  bool game_running_ = false;
  bool muted_ = false;
  lv::protocol::BalloonIcon message_icon_ = lv::protocol::BalloonIcon::kNone;
  lv::game::GameSoundChoice sound_choice_;
};

}  // namespace lv::win32
