// The launcher: a fixed-size, borderless window cut out along its skin, showing the channel's
// start page in its browser, with minimize and close buttons and a version label. It is the
// application's main window: closing it ends the program. Its control server is
// LauncherServer's, its side actions (links, cache, shortcut) launcher_side_actions'.
#pragma once

#include <QList>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "adapters/frameless_drag.h"
#include "core/protocol/port_probe.h"
#include "lanternvale/build_config.h"
#include "launcher/launcher_shape.h"
#include "widgets/tab_ring.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWebEngineProfile;

namespace lv {
class WebBrowser;
}

namespace lv::widgets {
class SkinnedButton;
}

namespace lv::launcher {

class LauncherServer;

// What the launcher is started with: the build's values unless a test points it elsewhere.
struct LauncherSettings {
  // The sales channel; 0 starts the debug mode (address box and "GO").
  int channel = lv::config::kChannelId;
  // The start page's host (and port).
  QString startPageHost = QString::fromUtf8(
      lv::config::kStartPageHost.data(), static_cast<qsizetype>(lv::config::kStartPageHost.size()));
  // The first port the control server tries.
  std::uint16_t serverPort = lv::protocol::kLauncherPortStart;
};

class LauncherWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = kLauncherWidth;
  static constexpr int kClientHeight = kLauncherHeight;

  // Builds every control, then opens the first pages and starts the server. Its pages live in
  // profile, which outlives the window.
  explicit LauncherWindow(QWebEngineProfile* profile, const LauncherSettings& settings = {});
  ~LauncherWindow() override;

  int Channel() const { return settings_.channel; }
  const QString& StartPageHost() const { return settings_.startPageHost; }
  // True until the first blank page has been turned into the loading page.
  bool IsFirstBlankPage() const { return firstBlankPage_; }

  // Opens the start page, or in debug mode (channel 0) the blank page with the address box.
  void LoadStartPage();
  // Recomputes the window's shape from the skin and the visible child controls.
  void UpdateShape();
  // The control server (LauncherServer); StopServer swallows errors.
  void StartServer();
  void StopServer();
  // The window that takes the player at a hand-off (start-up names the game window): the
  // launcher leaves the screen once that window has been painted there. Without one it leaves
  // at once.
  void SetSuccessor(QWidget* window) { successor_ = window; }
  // The launcher's application-wide filter: true stops the event there.
  bool FilterEvent(QObject* receiver, QEvent* event);

 signals:
  // The page handed the player over to the game at this address: the game window is wanted on
  // the screen now; the launcher leaves after this returns (see SetSuccessor).
  // `by_publisher_page`: the publisher's own top-level page handed it over (not a frame of
  // another origin, a page of another host or a local program).
  void gameAddressHandedOver(const QString& address, bool by_publisher_page);
  // The launcher was closed: the program ends with it.
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void CreateControls();
  void Initialize();
  // The start page's interface to the launcher, on its browser.
  void InstallPageInterface();
  // The page hand-off and the loading page (core/page_handoff).
  void onAddressReached(const QString& url);
  // Hides the launcher at a hand-off, after its successor has been painted (at most this long).
  void LeaveForSuccessor();
  static constexpr int kSuccessorPaintBoundMs = 2000;
  // The visible child windows, which the shape keeps whole.
  QList<QWidget*> KeptChildren() const;
  // The shape in the screen's own pixels, where the screen is scaled and the window system
  // takes such a shape.
  void ApplyDeviceShape();

  const LauncherSettings settings_;
  QWebEngineProfile* profile_;

  // Controls, in stacking order (later ones above earlier ones).
  QLabel* backgroundImage_ = nullptr;
  QLabel* versionLabel_ = nullptr;
  QLabel* noticeImage_ = nullptr;
  QLineEdit* addressBox_ = nullptr;
  QPushButton* goButton_ = nullptr;
  QWidget* officialSitePanel_ = nullptr;
  QWidget* topUpPanel_ = nullptr;
  QWidget* customerServicePanel_ = nullptr;
  QWidget* gameCentrePanel_ = nullptr;
  QWidget* closePanel_ = nullptr;
  QWidget* browserPanel_ = nullptr;
  lv::WebBrowser* browser_ = nullptr;
  QWidget* minimizePanel_ = nullptr;
  QWidget* clearCachePanel_ = nullptr;
  widgets::TabRing tabRing_;
  // The window's logical pixels that its skin pictures keep.
  QRegion pictureShape_;

  bool firstBlankPage_ = true;
  QPointer<QWidget> successor_;
  FramelessDrag drag_{this};
  // Deleted first of all (in the destructor): its threads end before anything else goes.
  LauncherServer* server_ = nullptr;
};

}  // namespace lv::launcher
