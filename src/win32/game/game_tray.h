// The game window's way into the notification area: its icon and balloons, hiding the window
// there and bringing it back (a double click on the icon, its menu, or F9 held for the program
// while none of its windows shows), and the player's sound choice from the icon's menu, kept
// across runs. Everything runs on the game window's thread.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>

#include "core/game/tray_rules.h"
#include "core/protocol/control_protocol.h"
#include "win32/adapters/tray_icon.h"

namespace lv::win32 {

struct GameTrayEvents {
  // The menu's 退出游戏: the exit flow, with its question (posted: it never runs inside the
  // menu's loop).
  std::function<void()> exit_requested;
  // PageMuted() changed: the player's choice did, or the game window was shown or hidden.
  std::function<void(bool muted)> page_muted_changed;
  // The window is back from the tray (focus the page).
  std::function<void()> restored;
};

class GameTray {
 public:
  // game_window: the window this hides and brings back; it owns the tray and outlives it. The
  // tray's own hidden window receives the icon's messages, the balloons' timer and F9.
  GameTray(HINSTANCE instance, HWND game_window, GameTrayEvents events);
  // The icon goes, and F9 is let go.
  ~GameTray();
  GameTray(const GameTray&) = delete;
  GameTray& operator=(const GameTray&) = delete;

  // The icon shows while a game runs.
  void SetIconVisible(bool visible);
  bool IconVisible() const { return icon_.Visible(); }

  // Hides the game window with the balloon (minimizes it where no notification area is there);
  // F9 is held from then on.
  void HideToTray();
  // Shows the hidden window again where it was and brings it to the front (a minimized one
  // comes back maximized); F9 is let go.
  void RestoreFromTray();

  // A game has been started (and stays so after a return to the launcher).
  void SetGameRunning(bool running) { game_running_ = running; }
  bool GameRunning() const { return game_running_; }

  // The player's sound choice, as the icon's menu shows it.
  lv::game::GameSoundChoice SoundChoice() const { return sound_choice_; }
  // Whether the game page is to be silent now: by the choice and whether the window shows.
  bool PageMuted() const;

  // The icon kind that the next balloon carries, a hide balloon too.
  void SetMessageIcon(lv::protocol::BalloonIcon icon) { message_icon_ = icon; }
  // A balloon asked for by the control protocol or the page, paced already by the game's server
  // (a page's balloons go through it too); none while the icon is hidden.
  void ShowProtocolBalloon(const lv::protocol::BalloonRequest& balloon);

  // F9 is held for the program now (for tests and diagnostics).
  bool RestoreKeyHeld() const { return restore_key_held_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK GameWindowWatch(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                          UINT_PTR id, DWORD_PTR self);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void OnIconMessage(UINT mouse_message);
  void ShowMenu();
  void OnMenuCommand(UINT command);
  void OnGameWindowShownOrHidden();

  // What the desktop offers right now; asked at every hide and balloon.
  lv::game::DesktopOffer DesktopNow() const;
  void ShowBalloon(lv::game::BalloonWay way, std::u16string_view title, std::u16string_view text);

  // Holds or lets go of F9 as the windows show now; leaving: a window about to be hidden,
  // counted as hidden already.
  void UpdateRestoreKey(HWND leaving);
  bool AnyWindowShown(HWND leaving) const;

  HWND game_window_;
  GameTrayEvents events_;
  HWND window_ = nullptr;
  UINT taskbar_created_ = 0;
  TrayIcon icon_;
  // The notification area took the icon the last time it was added.
  bool area_took_icon_ = true;
  bool watching_game_window_ = false;
  bool game_running_ = false;
  bool restore_key_held_ = false;
  lv::game::GameSoundChoice sound_choice_;
  lv::protocol::BalloonIcon message_icon_ = lv::protocol::BalloonIcon::kNone;
};

}  // namespace lv::win32
