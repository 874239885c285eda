// The game window's way into the notification area: its tray icon and balloons (or desktop
// notifications where no tray is shown), hiding the window there and bringing it back, F9
// held for the program while none of its windows is shown, and the player's sound choice from
// the icon's menu (kept across runs).
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

#include "core/game/tray_rules.h"
#include "core/protocol/control_protocol.h"

class QAction;
class QMenu;
class QWidget;

namespace lv {
class DesktopNotifier;
class RestoreKeyGrab;
class TrayIcon;
}  // namespace lv

namespace lv::game {

class GameTray : public QObject {
  Q_OBJECT

 public:
  // window: the game window, which this hides and brings back; it owns the tray.
  explicit GameTray(QWidget* window);
  ~GameTray() override;

  // The icon shows while a game runs.
  void SetIconVisible(bool visible);
  // The program's other windows: while one of them shows, F9 is left to the desktop.
  void SetOtherWindows(std::vector<QPointer<QWidget>> windows) {
    otherWindows_ = std::move(windows);
  }

  void HideToTray();
  void RestoreFromTray();
  // The player's sound choice, as the icon's menu shows it.
  lv::game::GameSoundChoice SoundChoice() const { return soundChoice_; }
  // Whether the game page is to be silent now: by the choice and whether the window shows.
  bool PageMuted() const;
  // The icon kind of a protocol balloon that waits for its turn: the next balloon, a hide
  // balloon too, carries it.
  void SetMessageIcon(lv::protocol::BalloonIcon icon);
  // A balloon asked for by the control protocol, where the desktop allows it.
  void ShowProtocolBalloon(const lv::protocol::BalloonRequest& balloon);

  // From the first game on: F9 is held on the whole screen while no window of the program
  // shows, and runs restore_key when pressed there.
  void HoldRestoreKey(std::function<void()> restore_key);
  // Holds or lets go of F9 as the windows show now; leaving: a window about to be hidden,
  // counted as hidden already.
  void UpdateRestoreKeyGrab(const QWidget* leaving);
  // A game has been started (and stays so after a return to the launcher).
  bool GameRunning() const { return gameRunning_; }
  void SetGameRunning(bool running) { gameRunning_ = running; }

 signals:
  // The menu's 退出游戏: the exit flow, with its question.
  void exitRequested();
  // PageMuted() changed: the player's choice did, or the window was shown or hidden.
  void pageMutedChanged(bool muted);

 protected:
  // The window's showing and hiding, for the sound.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // What the desktop offers right now; asked at every hide and balloon.
  DesktopOffer DesktopNow() const;
  void CreateMenu();
  // The menu's 静音 or 隐藏时静音 was changed: kept for the next run.
  void onSoundEntryChanged();
  // Shows a balloon the way the desktop allows.
  void ShowBalloon(BalloonWay way, const QString& title, const QString& text);
  // One of the program's windows is shown, leaving aside one about to be hidden.
  bool AnyWindowShown(const QWidget* leaving) const;

  QWidget* window_;
  lv::TrayIcon* trayIcon_;
  // The icon's menu; its parent is the window, so it goes with it.
  QMenu* menu_;
  QAction* muteAction_;
  QAction* muteWhileHiddenAction_;
  // The balloons' way to the player where no notification area is there.
  lv::DesktopNotifier* notifier_;
  // F9 while none of the program's windows is shown.
  lv::RestoreKeyGrab* restoreKeyGrab_ = nullptr;
  std::vector<QPointer<QWidget>> otherWindows_;
  bool gameRunning_ = false;
  lv::game::GameSoundChoice soundChoice_;
};

}  // namespace lv::game
