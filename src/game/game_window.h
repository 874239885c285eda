// The game window: a borderless, skinned window that hosts the game page, with its own title
// bar, two window modes (90 % of the work area, centred, or all of it) and a tray icon.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <exception>
#include <memory>

#include "control/control_server.h"
#include "core/balloon_pacer.h"
#include "core/game_window_geometry.h"
#include "core/message_filters.h"

class QLabel;
class QTimer;
class SkinnedButton;

namespace lv {
class RestoreKeyGrab;
class TrayIcon;
class WebBrowser;
}  // namespace lv

class GameWindow : public QWidget {
  Q_OBJECT

 public:
  // The owner only owns: the window is always top-level without owner window, so that it has
  // its own taskbar entry beside the launcher's.
  explicit GameWindow(QWidget* owner = nullptr);
  ~GameWindow() override;

  // Takes over from the launcher: opens the game address, sizes the window by it and shows
  // the tray icon. May be called again after a return to the launcher.
  void StartGame(int channel, const QString& address);
  // The reload key: reloads unless the browser shows the blank page.
  void RefreshGame();
  void HideToTray();
  void RestoreFromTray();
  // 0 normal, 1 maximized, 2 toggle; other values only resize the browser.
  void ApplyWindowMode(int mode);
  // The control server on GamePort (code in game_server.cpp). StopServer passes errors on.
  void StartServer();
  void StopServer();

  // Controls, named as in the window's design.
  QWidget* Panel1;
  QLabel* Image1;
  QLabel* Label1;
  QLabel* Image4;
  QLabel* Image3;
  QWidget* Panel3;
  QLabel* Image2;
  SkinnedButton* GraphicButton1;
  SkinnedButton* GraphicButton2;
  SkinnedButton* GraphicButton3;
  SkinnedButton* GraphicButton4;
  SkinnedButton* GraphicButton5;
  SkinnedButton* GraphicButton6;
  QWidget* Panel2;
  lv::WebBrowser* WebBrowser1;
  lv::TrayIcon* TrayIcon1;

  int FWorkAreaWidth = 0;
  int FWorkAreaHeight = 0;
  float FScale = lv::game::kNormalScale;
  bool FMaximized = false;
  bool FGameLoaded = false;
  int FChannelId = 0;

 signals:
  // Label1 took a document's title (once per document-complete event after the first StartGame).
  void titleApplied(const QString& title);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormResize();
  void WebBrowser1DocumentComplete();
  void GraphicButton2Click(SkinnedButton* sender);
  void GraphicButton3Click(SkinnedButton* sender);
  void GraphicButton4Click(SkinnedButton* sender);
  void GraphicButton5Click(SkinnedButton* sender);
  void GraphicButton6Click(SkinnedButton* sender);
  void TrayIcon1DblClick();
  // The shared body of Image1MouseDown, Image2MouseDown and Label1MouseDown.
  void TitleBarMouseDown(QMouseEvent* event);

  void CreateControls();
  void LayOutChildren();
  void SetBrowserGrowth(int growth);
  // Resizes the window and runs FormResize at once, also while hidden (Qt would defer the
  // resize event to the next show).
  void SetWindowSize(int width, int height);
  // The frame's hit test for a point in window coordinates; only frame pixels answer.
  lv::game::HitArea FrameHitArea(QPoint local) const;
  void BeginMove(QMouseEvent* event);
  void ContinueMove(QMouseEvent* event);
  void BeginResize(QMouseEvent* event, lv::game::Edges edges);

  QSize laid_out_size_;
  // Moving or resizing by hand where the window system cannot do it itself.
  // kMoveArmed: pressed, not yet moved; kSystem: the window system runs the move.
  enum class Drag { kNone, kMoveArmed, kMove, kSystem, kResize };
  Drag drag_ = Drag::kNone;
  QPoint drag_start_global_;
  QRect drag_start_geometry_;
  lv::game::Edges drag_edges_;

  // The application-wide message filter (game_message_filter.cpp) and the way out
  // (game_exit.cpp).
 public:
  // Decides on one event on its way through the application; true stops it there.
  bool AEMessage(QObject* receiver, QEvent* event);

 private:
  void InstallMessageFilter();
  void ApplyMessageDecision(const lv::filters::GameFilterDecision& decision);
  // Holds F9 on the whole screen while a game runs and no window of ours is shown;
  // leaving: a window about to be hidden, counted as hidden already.
  void UpdateRestoreKeyGrab(const QWidget* leaving);
  void GraphicButton1Click(SkinnedButton* sender);
  // F9 while none of the program's windows is shown.
  lv::RestoreKeyGrab* restore_key_grab_ = nullptr;
  // The exit timer: 500 ms, never started by the program; it would lead to the close-countdown
  // window.
  QTimer* CreateTimer1();
  void Timer1Timer();

 public:
  QTimer* Timer1 = CreateTimer1();

 private:

  // The control server's events, on its threads (game_server.cpp).
  std::unique_ptr<lv::control::ControlServer> CreateIdTCPServer1();
  void IdTCPServer1Connect(lv::control::ClientContext& AContext);
  void IdTCPServer1Disconnect(lv::control::ClientContext& AContext);
  void IdTCPServer1Exception(lv::control::ClientContext& AContext, const std::exception& AException);
  void IdTCPServer1ListenException(const std::exception& AException);
  void IdTCPServer1Execute(lv::control::ClientContext& AContext);

  // Balloons from the control protocol, at most one a second (game_server.cpp).
  QTimer* CreateBalloonTimer();
  int TimeUntilWaitingBalloon() const;
  void ShowWaitingBalloon();
  void ShowProtocolBalloon(const lv::protocol::BalloonRequest& balloon);
  lv::protocol::BalloonPacer balloonPacer_;
  QTimer* balloonTimer_ = CreateBalloonTimer();

 public:
  // Last, so that it stops (and its threads end) before anything else of the window goes.
  std::unique_ptr<lv::control::ControlServer> IdTCPServer1 = CreateIdTCPServer1();
};
