// The launcher: a fixed-size, borderless window cut out along its skin, showing the channel's
// start page in its browser, with minimize and close buttons and a version label. It is the
// application's main window: closing it ends the program.
#pragma once

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QWidget>
#include <exception>
#include <memory>

#include "control/control_server.h"
#include "lanternvale/build_config.h"
#include "launcher/launcher_shape.h"
#include "widgets/tab_ring.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class SkinnedButton;

namespace lv {
class WebBrowser;
}

// What the launcher is started with: the build's values unless a test points it elsewhere.
struct LauncherSettings {
  // The sales channel; 0 starts the debug mode (address box and "GO").
  int channel = lv::config::kChannelId;
  // The start page's host (and port).
  QString startPageHost = QString::fromUtf8(
      lv::config::kStartPageHost.data(), static_cast<qsizetype>(lv::config::kStartPageHost.size()));
};

class LauncherWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = lv::launcher::kLauncherWidth;
  static constexpr int kClientHeight = lv::launcher::kLauncherHeight;

  // Builds every control, then runs Initialize, which opens the first pages.
  explicit LauncherWindow(const LauncherSettings& settings = {}, QWidget* owner = nullptr);
  ~LauncherWindow() override;

  int Channel() const { return settings_.channel; }
  const QString& StartPageHost() const { return settings_.startPageHost; }
  // True until the first blank page has been turned into the loading page.
  bool IsFirstBlankPage() const { return firstBlankPage_; }

  // Opens the start page, or in debug mode (channel 0) the blank page with the address box.
  void LoadStartPage();
  // Recomputes the window's shape from the skin and the visible child controls.
  void UpdateShape();
  // The control server on LauncherPort (code in launcher_server.cpp). StopServer swallows errors.
  void StartServer();
  void StopServer();
  // serverTimer_'s event: stops the server once, a minute after creation.
  void onServerTimeout();

  // Controls, in stacking order (later ones above earlier ones).
  QLabel* backgroundImage_;
  QLabel* versionLabel_;
  QLabel* noticeImage_;
  QLineEdit* addressBox_;
  QPushButton* goButton_;
  QWidget* officialSitePanel_;
  SkinnedButton* officialSiteButton_;
  QWidget* topUpPanel_;
  SkinnedButton* topUpButton_;
  QWidget* customerServicePanel_;
  SkinnedButton* customerServiceButton_;
  QWidget* gameCentrePanel_;
  SkinnedButton* gameCentreButton_;
  QWidget* closePanel_;
  SkinnedButton* closeButton_;
  QWidget* browserPanel_;
  lv::WebBrowser* browser_;
  QWidget* minimizePanel_;
  SkinnedButton* minimizeButton_;
  QWidget* clearCachePanel_;
  SkinnedButton* clearCacheButton_;
  // 60 000 ms, running from creation.
  QTimer* serverTimer_;

  void onGoClicked();
  void onMinimizeClicked(SkinnedButton* sender);
  void onCloseClicked(SkinnedButton* sender);

  // The link buttons, the cache button and the desktop shortcut (launcher_side_actions.cpp).
  void onOfficialSiteClicked(SkinnedButton* sender);
  void onTopUpClicked(SkinnedButton* sender);
  void onCustomerServiceClicked(SkinnedButton* sender);
  void onGameCentreClicked(SkinnedButton* sender);
  void onClearCacheClicked(SkinnedButton* sender);
  void ClearBrowserCache();
  void EnsureShortcuts();

  // The page hand-off, scripts in the page and the application-wide filter
  // (launcher_handoff.cpp).
  void onNavigateComplete(const QString& url);
  // The window that takes the player at a hand-off (start-up names the game window): the
  // launcher leaves the screen once that window has been painted there. Without one it leaves
  // at once.
  void SetSuccessor(QWidget* window) { successor_ = window; }
  void RunScript(const QString& script);
  // The start page's interface to the launcher, on its browser.
  void InstallPageInterface();
  bool FilterMessage(QObject* receiver, QEvent* event);
  void InstallMessageFilter();

 protected:
  void Initialize();
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 signals:
  // The page handed the player over to the game at this address: the game window is wanted on
  // the screen now; the launcher leaves after this returns (see SetSuccessor).
  // `by_publisher_page`: the publisher's own top-level page handed it over (not a frame of
  // another origin, a page of another host or a local program).
  void gameAddressHandedOver(const QString& address, bool by_publisher_page);
  // The launcher was closed: the program ends with it.
  void closed();

 private:
  void CreateControls();
  TabRing tabRing_;
  // The window's logical pixels that its skin pictures keep.
  QRegion pictureShape_;
  // The visible child windows, which the shape keeps whole.
  QList<QWidget*> KeptChildren() const;
  // The shape in the screen's own pixels, where the screen is scaled and the window system
  // takes such a shape.
  void ApplyDeviceShape();

  // Hides the launcher at a hand-off, after its successor has been painted (at most this long).
  void LeaveForSuccessor();
  static constexpr int kSuccessorPaintBoundMs = 2000;

  const LauncherSettings settings_;
  bool firstBlankPage_ = true;
  QPointer<QWidget> successor_;
  // The hit test of a screen point against the window's outer rectangle.
  int HitTest(QPoint global) const;

  // kArmed: pressed on the artwork, not yet moved; kSystem: the window system runs the move;
  // kByHand: moved here, where the window system offers no move of its own.
  enum class Move { kNone, kArmed, kSystem, kByHand };
  Move move_ = Move::kNone;
  QPoint moveStartGlobal_;
  QPoint moveStartPos_;

  // The control server, wired to the standard events (launcher_server.cpp).
  std::unique_ptr<lv::control::ControlServer> CreateServer();

 public:
  // Last, so that it stops (and its threads end) before anything else of the window goes.
  std::unique_ptr<lv::control::ControlServer> server_ = CreateServer();
};
