// The launcher: a fixed-size, borderless window cut out along its skin, showing the channel's
// start page in its browser, with minimize and close buttons and a version label. It is the
// application's main window: closing it ends the program.
#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>
#include <exception>
#include <memory>

#include "control/control_server.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class SkinnedButton;

namespace lv {
class WebBrowser;
}

class LauncherWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 1127;
  static constexpr int kClientHeight = 621;

  // The start page's host (and port). The build's value by default; tests point it elsewhere
  // before the window is created.
  static QString StartPageHost;

  // Builds every control, sets ChannelId and IsFirstBlankPage, then runs FormCreate.
  explicit LauncherWindow(QWidget* owner = nullptr);
  ~LauncherWindow() override;

  // Opens the start page, or in debug mode (channel 0) the blank page with the address box.
  void LoadStartPage();
  // Recomputes the window's shape from the skin and the visible child controls.
  void UpdateShape();
  // The control server on LauncherPort (code in launcher_server.cpp). StopServer swallows errors.
  void StartServer();
  void StopServer();
  // Timer1's event: stops the server once, a minute after creation.
  void Timer1Timer();

  // Controls, in creation order (later ones stack above earlier ones).
  QLabel* Image1;
  QLabel* Label1;
  QLabel* Image2;
  QLineEdit* Edit1;
  QPushButton* Button1;
  QWidget* Panel1;
  SkinnedButton* GraphicButton0;
  QWidget* Panel2;
  SkinnedButton* GraphicButton2;
  QWidget* Panel3;
  SkinnedButton* GraphicButton3;
  QWidget* Panel4;
  SkinnedButton* GraphicButton4;
  QWidget* Panel5;
  SkinnedButton* GraphicButton5;
  QWidget* Panel6;
  lv::WebBrowser* WebBrowser1;
  QWidget* Panel7;
  SkinnedButton* GraphicButton1;
  QWidget* Panel8;
  SkinnedButton* GraphicButton6;
  // 60 000 ms, running from creation.
  QTimer* Timer1;

  void Button1Click();
  void GraphicButton1Click(SkinnedButton* sender);
  void GraphicButton5Click(SkinnedButton* sender);

  // The link buttons, the cache button and the desktop shortcut (launcher_side_actions.cpp).
  void GraphicButton0Click(SkinnedButton* sender);
  void GraphicButton2Click(SkinnedButton* sender);
  void GraphicButton3Click(SkinnedButton* sender);
  void GraphicButton4Click(SkinnedButton* sender);
  void GraphicButton6Click(SkinnedButton* sender);
  void ClearBrowserCache();
  void EnsureShortcuts();

  // The page hand-off, scripts in the page and the application-wide filter
  // (launcher_handoff.cpp).
  void WebBrowser1NavigateComplete2(const QString& url);
  void RunScript(const QString& script);
  bool AEMessage(QObject* receiver, QEvent* event);
  void InstallMessageFilter();

 protected:
  void FormCreate();
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void CreateControls();
  // The hit test of a screen point against the window's outer rectangle.
  int HitTest(QPoint global) const;

  // Moving by hand where the window system offers no move of its own.
  bool moving_ = false;
  QPoint move_start_global_;
  QPoint move_start_pos_;

  // The control server's events, on its threads (launcher_server.cpp).
  std::unique_ptr<lv::control::ControlServer> CreateIdTCPServer0();
  void IdTCPServer0Connect(lv::control::ClientContext& AContext);
  void IdTCPServer0Disconnect(lv::control::ClientContext& AContext);
  void IdTCPServer0Exception(lv::control::ClientContext& AContext, const std::exception& AException);
  void IdTCPServer0ListenException(const std::exception& AException);
  void IdTCPServer0Execute(lv::control::ClientContext& AContext);

 public:
  // Last, so that it stops (and its threads end) before anything else of the window goes.
  std::unique_ptr<lv::control::ControlServer> IdTCPServer0 = CreateIdTCPServer0();
};
