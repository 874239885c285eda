#include "game/game_window.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QLayout>
#include <QMessageBox>
#include <QPalette>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <array>
#include <memory>
#include <string_view>

#include "adapters/app_event_filter.h"
#include "adapters/failed_page_cover.h"
#include "adapters/page_interface.h"
#include "adapters/qt_text.h"
#include "adapters/web_browser.h"
#include "core/game/exit_flow.h"
#include "core/game/game_page_rules.h"
#include "game/game_server.h"
#include "game/game_title_bar.h"
#include "game/game_tray.h"
#include "game/game_window_frame.h"
#include "lanternvale/build_config.h"
#include "platform/debug_output.h"
#include "skins/skins.h"

namespace lv::game {
namespace {

QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.width, r.height); }

}  // namespace

GameWindow::GameWindow(QWebEngineProfile* profile, std::uint16_t server_port)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
  exitTimer_ = new QTimer(this);
  exitTimer_->setObjectName(QStringLiteral("exitTimer"));
  exitTimer_->setInterval(500);
  connect(exitTimer_, &QTimer::timeout, this, [this] { onExitTimer(); });
  tray_ = new GameTray(this);
  server_ = new GameServer(server_port, *tray_, this);

  setWindowTitle(QStringLiteral("Lanternvale"));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::black);
  setPalette(palette);
  setAutoFillBackground(true);
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  setFont(font);
  frame_ = new GameWindowFrame(this);
  CreateControls(profile);
  resize(1208, 700);
  // The tray's menu: the player's sound choice, and the way out.
  browser_->SetMuted(tray_->PageMuted());
  connect(tray_, &GameTray::pageMutedChanged, browser_, &lv::WebBrowser::SetMuted);
  connect(tray_, &GameTray::exitRequested, this, [this] { onCloseClicked(); });

  QScreen* screen = QGuiApplication::primaryScreen();
  workArea_ = screen ? screen->availableGeometry().size() : QSize(1208, 700);
  const Size normal = NormalSize({workArea_.width(), workArea_.height()}, scale_);
  SetWindowSize(normal.width, normal.height);
  // Centred on the screen for its first showing; StartGame places it by the window mode.
  if (screen) {
    const QRect whole = screen->geometry();
    move(whole.left() + (whole.width() - width()) / 2,
         whole.top() + (whole.height() - height()) / 2);
  }
}

GameWindow::~GameWindow() {
  // The server's threads end before anything else of the window goes.
  delete server_;
}

void GameWindow::CreateControls(QWebEngineProfile* profile) {
  titleBar_ = new GameTitleBar(this);
  connect(titleBar_, &GameTitleBar::closeClicked, this, [this] { onCloseClicked(); });
  // The maximize button and a double-click on the title bar toggle the window mode.
  connect(titleBar_, &GameTitleBar::modeToggleRequested, this,
          [this] { ApplyWindowMode(ModeRequest::kToggle); });
  connect(titleBar_, &GameTitleBar::minimizeClicked, this,
          [this] { setWindowState(windowState() | Qt::WindowMinimized); });
  connect(titleBar_, &GameTitleBar::hideClicked, this, [this] { tray_->HideToTray(); });
  connect(titleBar_, &GameTitleBar::refreshClicked, this, [this] { browser_->Reload(); });
  connect(titleBar_, &GameTitleBar::changeServerClicked, this, [this] { onChangeServerClicked(); });
  browserPanel_ = new QWidget(this);
  browserPanel_->setObjectName(QStringLiteral("browserPanel"));
  {
    QPalette palette = browserPanel_->palette();
    palette.setColor(QPalette::Window, QColor(0x80, 0x00, 0x80));
    browserPanel_->setPalette(palette);
    browserPanel_->setAutoFillBackground(true);
  }
  browser_ = new lv::WebBrowser(profile, browserPanel_);
  browser_->setObjectName(QStringLiteral("browser"));
  browser_->setGeometry(kBrowserOffset.x, kBrowserOffset.y, 911, 560);
  // Tab: the game page, which keeps the keys (Tab included) until it hands the focus on, then
  // the title bar from left to right.
  const std::array<QWidget*, 6> buttons = titleBar_->ButtonsLeftToRight();
  QWidget* page = browser_->pageWidget();
  tabRing_ = widgets::TabRing{page,       buttons[0], buttons[1], buttons[2],
                              buttons[3], buttons[4], buttons[5]};
  // Kept for the window's activation; otherwise Qt's chain would give the first focus to the
  // change-server button, and a Space meant for the game would leave it.
  page->setFocus(Qt::OtherFocusReason);
  connect(browser_, &lv::WebBrowser::documentLoaded, this, [this] { onDocumentLoaded(); });
  // A game's own full-screen button.
  browser_->AllowPageFullScreen();
  connect(browser_, &lv::WebBrowser::fullScreenRequested, this, [this](bool on) {
    OnFullScreenEvent(on ? FullScreenEvent::kPageEnters : FullScreenEvent::kPageLeaves);
  });
  InstallPageInterface();
  new lv::FailedPageCover(browser_);
}

// ---- layout and window modes ----

void GameWindow::LayOutChildren() {
  laidOutSize_ = size();
  if (fullScreen_ != FullScreen::kOff) {
    // The page alone, over the whole screen.
    browserPanel_->setGeometry(rect());
    browser_->setGeometry(browserPanel_->rect());
    return;
  }
  const Layout l = ComputeLayout({width(), height()});
  titleBar_->LayOut(l);
  browserPanel_->setGeometry(ToQRect(l.browser_panel));
}

void GameWindow::SetBrowserGrowth(int growth) {
  if (fullScreen_ != FullScreen::kOff) return;  // the page fills the screen as it is
  const Size s = BrowserSize({browserPanel_->width(), browserPanel_->height()}, growth);
  browser_->resize(s.width, s.height);
  // A hidden window lays out its children only when it shows, and the window may show only
  // after its page has loaded: the page's view takes its size now, so that the page is laid
  // out for it (a game sizes its canvas from the first size it sees).
  for (QLayout* layout : {browser_->layout(), browser_->pageWidget()->layout()}) {
    if (layout == nullptr) continue;
    layout->invalidate();
    layout->activate();
  }
}

void GameWindow::ApplyResize() {
  LayOutChildren();
  SetBrowserGrowth(kBrowserGrowthAfterResize);
}

void GameWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A size already laid out (a deferred event arriving at show time) is no size change.
  if (event->size() != laidOutSize_) ApplyResize();
}

void GameWindow::SetWindowSize(int width, int height) {
  resize(width, height);
  if (size() != laidOutSize_) ApplyResize();
}

void GameWindow::ApplyWindowMode(ModeRequest request) {
  const Size work{workArea_.width(), workArea_.height()};
  const ModePlan plan = PlanWindowMode(request, maximized_, work, scale_);
  if (plan.change != ModeChange::kNone) {
    maximized_ = plan.maximized;
    // Neither the title bar nor the frame moves or resizes the maximized window.
    titleBar_->SetMovable(!maximized_);
    frame_->SetMaximized(maximized_);
    // Width first, then height, each a size change of its own.
    SetWindowSize(plan.size.width, height());
    SetWindowSize(width(), plan.size.height);
    const Point origin = PlannedOrigin(plan, work, {width(), height()});
    move(origin.x, origin.y);
  }
  SetBrowserGrowth(kBrowserGrowthAfterModeChange);
}

// ---- full screen ----

void GameWindow::OnFullScreenEvent(FullScreenEvent event) {
  const FullScreenDecision decision = DecideFullScreen(fullScreen_, event);
  fullScreen_ = decision.next;
  switch (decision.step) {
    case FullScreenStep::kEnter: EnterFullScreen(); break;
    case FullScreenStep::kLeave: LeaveFullScreen(); break;
    case FullScreenStep::kAskPageToLeave:
      // The engine answers with the page's leave, which gives the window back.
      browser_->LeavePageFullScreen();
      break;
    case FullScreenStep::kNone: break;
  }
}

void GameWindow::EnterFullScreen() {
  geometryBeforeFullScreen_ = geometry();
  stateBeforeFullScreen_ = windowState() & ~Qt::WindowFullScreen;
  titleBar_->hide();
  setWindowState(stateBeforeFullScreen_ | Qt::WindowFullScreen);
  LayOutChildren();
}

void GameWindow::LeaveFullScreen() {
  titleBar_->show();
  setWindowState(stateBeforeFullScreen_);
  if (!stateBeforeFullScreen_.testFlag(Qt::WindowMaximized)) setGeometry(geometryBeforeFullScreen_);
  browser_->move(kBrowserOffset.x, kBrowserOffset.y);
  ApplyResize();
}

// ---- the game page ----

void GameWindow::StartGame(const QString& address, bool by_publisher_page) {
  // In place of the launcher's application-wide filter, for the rest of the run.
  lv::SetApplicationEventFilter(
      this, [this](QObject* receiver, QEvent* event) { return FilterEvent(receiver, event); });
  // F9 as if it had reached a window: the same decision as every other key-down.
  tray_->HoldRestoreKey([this] {
    lv::InputEvent f9;
    f9.kind = lv::InputKind::kKeyDown;
    f9.key = lv::Key::kF9;
    ApplyMessageDecision(lv::game::DecideGameInput(f9, FilterState(false)));
  });
  // Each hand-off decides anew which origin has the interface.
  handedOverOrigin_ = lv::page::OriginOf(address.toStdU16String());
  grantedOrigin_ = by_publisher_page ? handedOverOrigin_ : std::nullopt;
  // Sized before the page is asked for: the engine gives a new page the size its view has
  // then, and learns of a later change only once the window shows.
  ApplyWindowMode(AddressRequestsMaximized(ToU16View(address)) ? ModeRequest::kMaximized
                                                               : ModeRequest::kNormal);
  browser_->Open(address);
  tray_->SetGameRunning(true);
  tray_->SetIconVisible(true);
  server_->StartServer();  // a second hand-off finds it running and leaves it as it is
}

void GameWindow::ShowWhenPageLoaded() {
  if (isVisible()) return;
  auto* bound = new QTimer(this);
  bound->setSingleShot(true);
  auto loaded = std::make_shared<QMetaObject::Connection>();
  const auto show_once = [this, bound, loaded] {
    QObject::disconnect(*loaded);
    bound->stop();
    bound->deleteLater();
    show();
  };
  *loaded = connect(browser_, &lv::WebBrowser::loadFinished, this, show_once);
  connect(bound, &QTimer::timeout, this, show_once);
  bound->start(kShowBoundMs);
}

void GameWindow::InstallPageInterface() {
  lv::PageInterfaceWiring wiring;
  wiring.window = lv::page::Window::kGame;
  wiring.hosts = lv::BuildPublisherHosts(
      QString::fromUtf8(lv::config::kStartPageHost.data(),
                        static_cast<qsizetype>(lv::config::kStartPageHost.size())));
  wiring.granted_game_origin = [this] { return grantedOrigin_; };
  wiring.client_count = [this] { return server_->ClientCount(); };
  // The same pacing as the server's balloons: a page cannot bury the desktop either.
  wiring.show_tip = [this](lv::protocol::BalloonRequest balloon) {
    server_->OfferBalloon(std::move(balloon));
  };
  const lv::page::PublisherHosts hosts = wiring.hosts;
  lv::InstallPageInterface(*browser_, std::move(wiring));
  browser_->SetSoundRule([this, hosts](const QString& address) {
    return lv::page::PlaysSoundWithoutGesture(address.toStdU16String(), hosts, handedOverOrigin_);
  });
}

void GameWindow::onDocumentLoaded() {
  if (!tray_->GameRunning()) return;
  // The engine's view has no separate "visible" property of its own: it shows whenever its
  // widget does, so there is nothing to switch on here.
  browser_->pageWidget()->setFocus(Qt::OtherFocusReason);
  browser_->RunScript(QStringLiteral("if (document.body) document.body.style.borderWidth = '';"));
  QPointer<GameWindow> self(this);
  browser_->RequestDocumentTitle([self](const QString& title) {
    if (!self) return;
    self->titleBar_->SetTitle(title);
    emit self->titleApplied(title);
  });
}

void GameWindow::RefreshGame() {
  if (ShouldRefreshOnKey(ToU16View(browser_->CurrentAddress()))) browser_->Reload();
}

void GameWindow::onChangeServerClicked() {
  browser_->Open(QStringLiteral("about:blank"));
  hide();
  tray_->SetIconVisible(false);
  emit backToLauncher();
}

bool GameWindow::focusNextPrevChild(bool next) {
  return tabRing_.Move(focusWidget(), next) || QWidget::focusNextPrevChild(next);
}

// ---- the tray ----

void GameWindow::SetOtherWindows(std::vector<QPointer<QWidget>> windows) {
  tray_->SetOtherWindows(std::move(windows));
}

// ---- the application-wide event filter ----

bool GameWindow::FilterEvent(QObject* receiver, QEvent* event) {
  if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) &&
      receiver->isWidgetType() && static_cast<QWidget*>(receiver)->isWindow()) {
    // Once the windows have settled: a return to the launcher hides one and shows another.
    QTimer::singleShot(0, this, [this] { tray_->UpdateRestoreKeyGrab(nullptr); });
  }
  const lv::InputEvent input = lv::TranslateEvent(receiver, event, browser_);
  if (input.kind == lv::InputKind::kOther) return false;
  // Keys go to the focus widget of the window that has the keyboard: a key for one of this
  // window's widgets means that this window is the active one.
  const bool for_this_window =
      isVisible() && receiver->isWidgetType() && static_cast<QWidget*>(receiver)->window() == this;
  const auto decision = lv::game::DecideGameInput(input, FilterState(for_this_window));
  ApplyMessageDecision(decision);
  return decision.handled;
}

lv::game::GameFilterState GameWindow::FilterState(bool window_active) const {
  lv::game::GameFilterState state;
  state.game_loaded = tray_->GameRunning();
  state.game_window_visible = isVisible();
  state.full_screen = fullScreen_ != FullScreen::kOff;
  state.window_active = window_active;
  state.modal_open = QApplication::activeModalWidget() != nullptr;
  return state;
}

void GameWindow::ApplyMessageDecision(const lv::game::GameFilterDecision& decision) {
  if (decision.write_debug_line) lv::DebugOutput(lv::game::kWindowCommandDebugLine);
  switch (decision.action) {
    case lv::game::GameAction::kRefreshGame: RefreshGame(); break;
    case lv::game::GameAction::kHideToTray: tray_->HideToTray(); break;
    case lv::game::GameAction::kRestoreFromTray: tray_->RestoreFromTray(); break;
    case lv::game::GameAction::kFullScreenKey:
      OnFullScreenEvent(FullScreenEvent::kToggleKey);
      break;
    case lv::game::GameAction::kFullScreenEscape:
      OnFullScreenEvent(FullScreenEvent::kEscapeKey);
      break;
    case lv::game::GameAction::kNone: break;
  }
}

// ---- the way out ----

void GameWindow::onExitTimer() {
  if (ExitTimerTick(exitTicks_)) {
    exitTimer_->stop();
    emit exitCountdownDue();
  }
}

void GameWindow::onCloseClicked() {
  ExitSteps steps;
  steps.confirm = [this] {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("呜呜呜。。。"),
                    QStringLiteral("亲，确定要退出游戏吗？"), QMessageBox::Yes | QMessageBox::No,
                    this);
    return box.exec() == QMessageBox::Yes;
  };
  steps.stop_browser = [this] { browser_->Stop(); };
  // Not the main window: closing only hides it.
  steps.close_window = [this] { close(); };
  steps.navigate_blank = [this] { browser_->Open(QStringLiteral("about:blank")); };
  steps.hide_tray_icon = [this] { tray_->SetIconVisible(false); };
  steps.stop_server = [this] { server_->StopServer(); };
  // Nothing may react any more while the process ends: no timer, page or window signal.
  steps.mark_destroying = [] {
    for (QWidget* widget : QApplication::allWidgets()) widget->blockSignals(true);
  };
  // Start-up tears the program down once the loop has ended, which writes the pages' stores.
  steps.end_process = [] { QCoreApplication::exit(0); };
  RunExitFlow(steps);
}

}  // namespace lv::game
