// The game window: a borderless, skinned window that hosts the game page, with its own title
// bar, two window modes (90 % of the work area, centred, or all of it) and a tray icon.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "control/control_server.h"
#include "core/balloon_pacer.h"
#include "core/game_window_geometry.h"
#include "core/message_filters.h"
#include "core/page_access.h"
#include "core/tray_fallback.h"
#include "widgets/tab_ring.h"

class QLabel;
class QTimer;
class SkinnedButton;

namespace lv {
class DesktopNotifier;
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
  // `by_publisher_page`: the publisher's own start page handed the address over, so the game
  // page of its origin gets the page interface.
  void StartGame(const QString& address, bool by_publisher_page = false);
  // The program's other windows: while one of them shows, F9 is left to the desktop.
  void SetOtherWindows(std::vector<QPointer<QWidget>> windows) {
    otherWindows_ = std::move(windows);
  }
  // The reload key: reloads unless the browser shows the blank page.
  void RefreshGame();
  void HideToTray();
  void RestoreFromTray();
  // 0 normal, 1 maximized, 2 toggle; other values only resize the browser.
  void ApplyWindowMode(int mode);
  // The control server on GamePort (code in game_server.cpp). StopServer passes errors on.
  void StartServer();
  void StopServer();

  // Controls, top to bottom of the window.
  QWidget* titleBar_;
  QLabel* titleImage_;
  QLabel* titleLabel_;
  QLabel* titleFigure_;
  QLabel* titleLogo_;
  QWidget* buttonStrip_;
  QLabel* buttonStripImage_;
  SkinnedButton* closeButton_;
  SkinnedButton* maximizeButton_;
  SkinnedButton* minimizeButton_;
  SkinnedButton* hideButton_;
  SkinnedButton* refreshButton_;
  SkinnedButton* changeServerButton_;
  QWidget* browserPanel_;
  lv::WebBrowser* browser_;
  lv::TrayIcon* trayIcon_;
  // The balloons' way to the player where no notification area is there.
  lv::DesktopNotifier* notifier_;

  int workAreaWidth_ = 0;
  int workAreaHeight_ = 0;
  float scale_ = lv::game::kNormalScale;
  bool maximized_ = false;
  bool gameLoaded_ = false;
  // The origin whose pages may use the page interface; none unless the start page handed it.
  std::optional<lv::page::Origin> grantedOrigin_;
  // The origin of the game address handed over last: its pages play sound without a click.
  std::optional<lv::page::Origin> handedOverOrigin_;

 signals:
  // titleLabel_ took a document's title (once per document-complete event after the first
  // StartGame).
  void titleApplied(const QString& title);
  // The change-server button: the game page is gone and the launcher's start page is wanted.
  void backToLauncher();
  // The exit timer ran out: the close-countdown window is wanted.
  void exitCountdownDue();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  TabRing tabRing_;
  void ApplyResize();
  void onDocumentComplete();
  void onMaximizeClicked(SkinnedButton* sender);
  void onMinimizeClicked(SkinnedButton* sender);
  void onHideClicked(SkinnedButton* sender);
  void onRefreshClicked(SkinnedButton* sender);
  void onChangeServerClicked(SkinnedButton* sender);
  void onTrayDoubleClick();
  // What the desktop offers right now; asked at every hide and balloon.
  lv::game::DesktopOffer DesktopNow() const;
  // Shows the tray icon's current balloon title and text the way the desktop allows.
  void ShowBalloon(lv::game::BalloonWay way);
  // A press on the title bar's picture, its button strip or its title.
  void TitleBarMouseDown(QMouseEvent* event);

  void CreateControls();
  void LayOutChildren();
  void SetBrowserGrowth(int growth);
  // Resizes the window and runs ApplyResize at once, also while hidden (Qt would defer the
  // resize event to the next show).
  void SetWindowSize(int width, int height);
  // The frame's hit test for a point in window coordinates; only frame pixels answer.
  lv::game::HitArea FrameHitArea(QPoint local) const;
  void BeginMove(QMouseEvent* event);
  void ContinueMove(QMouseEvent* event);
  void BeginResize(QMouseEvent* event, lv::game::Edges edges);
  void ContinueResize(QMouseEvent* event);

  QSize laidOutSize_;
  // Moving or resizing by hand where the window system cannot do it itself.
  // kMoveArmed, kResizeArmed: pressed, not yet moved; kSystem: the window system runs the move
  // or the resize; kMove, kResize: done here, where the window system offers neither.
  enum class Drag { kNone, kMoveArmed, kMove, kResizeArmed, kResize, kSystem };
  Drag drag_ = Drag::kNone;
  QPoint dragStartGlobal_;
  QRect dragStartGeometry_;
  lv::game::Edges dragEdges_;

  // The application-wide message filter (game_message_filter.cpp) and the way out
  // (game_exit.cpp).
 public:
  // Decides on one event on its way through the application; true stops it there.
  bool FilterMessage(QObject* receiver, QEvent* event);

 private:
  void InstallMessageFilter();
  void ApplyMessageDecision(const lv::filters::GameFilterDecision& decision);
  // Holds F9 on the whole screen while a game runs and no window of ours is shown;
  // leaving: a window about to be hidden, counted as hidden already.
  void UpdateRestoreKeyGrab(const QWidget* leaving);
  // One of the program's windows is shown, leaving aside one about to be hidden.
  bool AnyWindowShown(const QWidget* leaving) const;
  void onCloseClicked(SkinnedButton* sender);
  // F9 while none of the program's windows is shown.
  lv::RestoreKeyGrab* restoreKeyGrab_ = nullptr;
  std::vector<QPointer<QWidget>> otherWindows_;
  // Ticks of the exit timer left before the close-countdown window is wanted.
  int exitTicks_ = 2;
  // The exit timer: 500 ms, never started by the program; it would lead to the close-countdown
  // window.
  QTimer* CreateExitTimer();
  void onExitTimer();

 public:
  QTimer* exitTimer_ = CreateExitTimer();

 private:
  // The control server, wired to the standard events (game_server.cpp).
  // Hands a balloon from the server or the page to the pacer, which shows it now or later.
  void OfferBalloon(lv::protocol::BalloonRequest balloon);
  // The page interface of the game page, on its browser (game_server.cpp).
  void InstallPageInterface();
  std::unique_ptr<lv::control::ControlServer> CreateServer();

  // Balloons from the control protocol, at most one a second (game_server.cpp).
  QTimer* CreateBalloonTimer();
  int TimeUntilWaitingBalloon() const;
  void ShowWaitingBalloon();
  void ShowProtocolBalloon(const lv::protocol::BalloonRequest& balloon);
  lv::protocol::BalloonPacer balloonPacer_;
  QTimer* balloonTimer_ = CreateBalloonTimer();

 public:
  // Last, so that it stops (and its threads end) before anything else of the window goes.
  std::unique_ptr<lv::control::ControlServer> server_ = CreateServer();
};
