// The game window: a borderless, skinned window that hosts the game page, with its own title
// bar and two window modes (90 % of the work area, centred, or all of it). Its title bar is
// GameTitleBar's, moving and resizing it by its frame GameWindowFrame's, its tray handling and
// the player's sound choice GameTray's, its control server GameServer's.
#pragma once

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/game/full_screen.h"
#include "core/game/game_input_rules.h"
#include "core/game/game_page_rules.h"
#include "core/game/game_window_geometry.h"
#include "core/page/page_access.h"
#include "core/protocol/port_probe.h"
#include "widgets/tab_ring.h"

class QTimer;
class QWebEngineProfile;

namespace lv {
class WebBrowser;
}

namespace lv::game {

class GameServer;
class GameTitleBar;
class GameTray;
class GameWindowFrame;

class GameWindow : public QWidget {
  Q_OBJECT

 public:
  // Always a top-level window without owner window, so that it has its own taskbar entry
  // beside the launcher's. Its page lives in profile, which outlives the window; its control
  // server listens from server_port up once a game starts.
  explicit GameWindow(QWebEngineProfile* profile,
                      std::uint16_t server_port = lv::protocol::kGamePortStart);
  ~GameWindow() override;

  // Takes over from the launcher: opens the game address, sizes the window by it and shows
  // the tray icon. May be called again after a return to the launcher.
  // `by_publisher_page`: the publisher's own start page handed the address over, so the game
  // page of its origin gets the page interface.
  void StartGame(const QString& address, bool by_publisher_page = false);
  // Shows the window once the game page has loaded, or after kShowBoundMs at the latest (a
  // large page, a slow publisher, a refused address). The window's first showing keeps the
  // thread that the engine's navigation needs busy for a few hundred milliseconds where the
  // desktop is drawn in software; shown after the load, the page's request, its renderer's
  // start and its load go on meanwhile, and the window's first picture is the game page.
  void ShowWhenPageLoaded();
  static constexpr int kShowBoundMs = 400;
  // The program's other windows: while one of them shows, F9 is left to the desktop.
  void SetOtherWindows(std::vector<QPointer<QWidget>> windows);
  void ApplyWindowMode(ModeRequest request);

  // The window's own mode (not the window system's state).
  bool InMaximizedMode() const { return maximized_; }
  // The screen's work area the modes are sized by, read at construction.
  QSize WorkArea() const { return workArea_; }
  // The window covers the screen, and whose request that was.
  FullScreen FullScreenState() const { return fullScreen_; }

 signals:
  // The title label took a document's title (once per document-loaded event after the first
  // StartGame).
  void titleApplied(const QString& title);
  // The change-server button: the game page is gone and the launcher's start page is wanted.
  void backToLauncher();
  // The exit timer ran out: the close-countdown window is wanted.
  void exitCountdownDue();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void CreateControls(QWebEngineProfile* profile);
  // The page interface of the game page, on its browser: balloons paced with the server's.
  void InstallPageInterface();
  void LayOutChildren();
  void SetBrowserGrowth(int growth);
  void ApplyResize();
  // Resizes the window and runs ApplyResize at once, also while hidden (Qt would defer the
  // resize event to the next show).
  void SetWindowSize(int width, int height);
  // The reload key: reloads unless the browser shows the blank page.
  void RefreshGame();
  void onDocumentLoaded();
  void onChangeServerClicked();
  // The close button: the confirmation, then the way out (core/exit_flow).
  void onCloseClicked();
  void onExitTimer();
  // Decides on one event on its way through the application; true stops it there.
  bool FilterEvent(QObject* receiver, QEvent* event);
  // What the input filter decides by; window_active: the event is for this window, which
  // shows and has the keyboard.
  lv::game::GameFilterState FilterState(bool window_active) const;
  void ApplyMessageDecision(const lv::game::GameFilterDecision& decision);
  // A request into or out of full screen (core/full_screen) and what it leads to.
  void OnFullScreenEvent(FullScreenEvent event);
  void EnterFullScreen();
  void LeaveFullScreen();

  // Controls, top to bottom of the window.
  GameTitleBar* titleBar_ = nullptr;
  QWidget* browserPanel_ = nullptr;
  lv::WebBrowser* browser_ = nullptr;
  widgets::TabRing tabRing_;

  QSize workArea_;
  float scale_ = kNormalScale;
  bool maximized_ = false;
  // The origin whose pages may use the page interface; none unless the start page handed it.
  std::optional<lv::page::Origin> grantedOrigin_;
  // The origin of the game address handed over last: its pages play sound without a click.
  std::optional<lv::page::Origin> handedOverOrigin_;
  QSize laidOutSize_;
  FullScreen fullScreen_ = FullScreen::kOff;
  // What leaving full screen gives back.
  QRect geometryBeforeFullScreen_;
  Qt::WindowStates stateBeforeFullScreen_;

  // The exit timer: 500 ms, never started by the program; it would lead to the close-countdown
  // window after exitTicks_ more ticks.
  QTimer* exitTimer_ = nullptr;
  int exitTicks_ = 2;

  GameWindowFrame* frame_ = nullptr;
  GameTray* tray_ = nullptr;
  // Deleted first of all (in the destructor): its threads end before anything else goes.
  GameServer* server_ = nullptr;
};

}  // namespace lv::game
