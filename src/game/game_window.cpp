#include "game/game_window.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWebEngineView>
#include <QWindow>
#include <string_view>

#include "adapters/app_message_hook.h"
#include "adapters/desktop_notifier.h"
#include "adapters/failed_page_cover.h"
#include "adapters/restore_key_grab.h"
#include "adapters/tray_icon.h"
#include "adapters/web_browser.h"
#include "adapters/window_start_state.h"
#include "core/game_page_rules.h"
#include "core/message_filters.h"
#include "platform/debug_output.h"
#include "skins/skins.h"
#include "widgets/skinned_button.h"

namespace {

using namespace lv::game;

std::u16string_view View(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

QString FromView(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.width, r.height); }

QWidget* MakePanel(QWidget* parent, const QColor& colour) {
  auto* panel = new QWidget(parent);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, colour);
  panel->setPalette(palette);
  panel->setAutoFillBackground(true);
  return panel;
}

QLabel* MakeImage(QWidget* parent, const char* skin, bool stretch) {
  auto* image = new QLabel(parent);
  image->setPixmap(lv::skins::Load(QString::fromLatin1(skin)));
  image->setScaledContents(stretch);
  image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return image;
}

SkinnedButton* MakeButton(QWidget* parent, const char* skin, QRect place) {
  auto* button = new SkinnedButton(parent);
  const QString base = QStringLiteral("game/") + QString::fromLatin1(skin);
  button->SetSkinNormal(lv::skins::Load(base + QStringLiteral("_normal")));
  button->SetSkinOver(lv::skins::Load(base + QStringLiteral("_over")));
  button->SetSkinDown(lv::skins::Load(base + QStringLiteral("_down")));
  button->setGeometry(place);
  return button;
}

Qt::CursorShape CursorFor(HitArea area) {
  switch (area) {
    case HitArea::kLeft:
    case HitArea::kRight: return Qt::SizeHorCursor;
    case HitArea::kTop:
    case HitArea::kBottom: return Qt::SizeVerCursor;
    case HitArea::kTopLeft:
    case HitArea::kBottomRight: return Qt::SizeFDiagCursor;
    case HitArea::kTopRight:
    case HitArea::kBottomLeft: return Qt::SizeBDiagCursor;
    case HitArea::kCaption:
    case HitArea::kInherited: break;
  }
  return Qt::ArrowCursor;
}

Qt::Edges ToQtEdges(Edges edges) {
  Qt::Edges result;
  if (edges.left) result |= Qt::LeftEdge;
  if (edges.top) result |= Qt::TopEdge;
  if (edges.right) result |= Qt::RightEdge;
  if (edges.bottom) result |= Qt::BottomEdge;
  return result;
}

// The smallest window a drag of its edges can leave: the title bar's button strip plus frame.
constexpr Size kMinimumDragSize{kButtonStripWidth + 2 * kPadding, kTitleBarHeight + 2 * kPadding};

}  // namespace

GameWindow::GameWindow(QWidget* /*owner*/)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
  setWindowTitle(QStringLiteral("Lanternvale"));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::black);
  setPalette(palette);
  setAutoFillBackground(true);
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  setFont(font);
  setMouseTracking(true);  // the frame shows the sizing cursors
  CreateControls();
  resize(1208, 700);

  maximized_ = false;
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1208, 700);
  workAreaWidth_ = work.width();
  workAreaHeight_ = work.height();
  scale_ = kNormalScale;
  const Size normal = NormalSize({workAreaWidth_, workAreaHeight_}, scale_);
  SetWindowSize(normal.width, normal.height);
  // Centred on the screen for its first showing; StartGame places it by the window mode.
  if (screen) {
    const QRect whole = screen->geometry();
    move(whole.left() + (whole.width() - width()) / 2,
         whole.top() + (whole.height() - height()) / 2);
  }
}

GameWindow::~GameWindow() = default;

void GameWindow::CreateControls() {
  titleBar_ = MakePanel(this, Qt::black);
  // Created bottom first: later pieces lie on top of earlier ones.
  titleImage_ = MakeImage(titleBar_, "game/title_texture", true);
  titleLabel_ = new QLabel(QStringLiteral("       "), titleBar_);
  {
    QFont font(QStringLiteral("Microsoft YaHei UI Light"));
    font.setPixelSize(17);
    font.setBold(true);
    titleLabel_->setFont(font);
    QPalette palette = titleLabel_->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, QColor(0xA0, 0xA0, 0xA0));
    titleLabel_->setPalette(palette);
    titleLabel_->setAutoFillBackground(true);
    titleLabel_->move(383, 9);
    titleLabel_->adjustSize();
  }
  titleFigure_ = MakeImage(titleBar_, "game/title_figure", false);
  titleFigure_->setGeometry(0, 0, 110, 45);
  titleLogo_ = MakeImage(titleBar_, "game/title_logo", false);
  titleLogo_->setGeometry(74, 2, 101, 45);
  // The logo pieces have no events: a press there neither moves the window nor reaches the frame.
  titleFigure_->setAttribute(Qt::WA_NoMousePropagation);
  titleLogo_->setAttribute(Qt::WA_NoMousePropagation);

  buttonStrip_ = MakePanel(titleBar_, Qt::black);
  buttonStripImage_ = MakeImage(buttonStrip_, "game/buttons_texture", false);
  closeButton_ = MakeButton(buttonStrip_, "close", QRect(358, 2, 57, 24));
  maximizeButton_ = MakeButton(buttonStrip_, "maximize", QRect(329, 2, 29, 24));
  minimizeButton_ = MakeButton(buttonStrip_, "minimize", QRect(300, 2, 29, 24));
  hideButton_ = MakeButton(buttonStrip_, "hide", QRect(170, 18, 81, 24));
  refreshButton_ = MakeButton(buttonStrip_, "refresh", QRect(85, 18, 81, 24));
  changeServerButton_ = MakeButton(buttonStrip_, "change_server", QRect(0, 18, 81, 24));
  closeButton_->SetOnClick([this](SkinnedButton* sender) { onCloseClicked(sender); });
  maximizeButton_->SetOnClick([this](SkinnedButton* sender) { onMaximizeClicked(sender); });
  minimizeButton_->SetOnClick([this](SkinnedButton* sender) { onMinimizeClicked(sender); });
  hideButton_->SetOnClick([this](SkinnedButton* sender) { onHideClicked(sender); });
  refreshButton_->SetOnClick([this](SkinnedButton* sender) { onRefreshClicked(sender); });
  changeServerButton_->SetOnClick([this](SkinnedButton* sender) { onChangeServerClicked(sender); });
  changeServerButton_->SetAccessibleTexts(QStringLiteral("换服"),
                                          QStringLiteral("回到登录器选择服务器"));
  refreshButton_->SetAccessibleTexts(QStringLiteral("刷新"), QStringLiteral("重新载入游戏页面"));
  hideButton_->SetAccessibleTexts(QStringLiteral("隐藏到托盘"),
                                  QStringLiteral("隐藏游戏窗口，按 F9 恢复"));
  minimizeButton_->SetAccessibleTexts(QStringLiteral("最小化"), QStringLiteral("最小化游戏窗口"));
  maximizeButton_->SetAccessibleTexts(QStringLiteral("最大化"),
                                      QStringLiteral("在最大化和普通大小之间切换"));
  closeButton_->SetAccessibleTexts(QStringLiteral("关闭"), QStringLiteral("退出游戏"));
  browserPanel_ = MakePanel(this, QColor(0x80, 0x00, 0x80));
  browser_ = new lv::WebBrowser(browserPanel_);
  browser_->setGeometry(kBrowserOffset.x, kBrowserOffset.y, 911, 560);
  // Tab: the game page, which keeps the keys (Tab included) until it hands the focus on, then
  // the title bar from left to right.
  tabRing_ = TabRing{browser_->view(), changeServerButton_, refreshButton_, hideButton_,
                     minimizeButton_,  maximizeButton_,     closeButton_};
  // Kept for the window's activation; otherwise Qt's chain would give the first focus to the
  // change-server button, and a Space meant for the game would leave it.
  browser_->view()->setFocus(Qt::OtherFocusReason);
  connect(browser_, &lv::WebBrowser::documentComplete, this, [this] { onDocumentComplete(); });
  InstallPageInterface();
  new lv::FailedPageCover(browser_);

  trayIcon_ = new lv::TrayIcon(QIcon(lv::skins::Load(QStringLiteral("app/icon"))), this);
  connect(trayIcon_, &lv::TrayIcon::doubleClicked, this, [this] { onTrayDoubleClick(); });
  notifier_ = new lv::DesktopNotifier(this);

  for (QWidget* w : {static_cast<QWidget*>(titleImage_), static_cast<QWidget*>(buttonStripImage_),
                     static_cast<QWidget*>(titleLabel_)})
    w->installEventFilter(this);
}

// ---- layout and window modes ----

void GameWindow::LayOutChildren() {
  const Layout l = ComputeLayout({width(), height()});
  titleBar_->setGeometry(ToQRect(l.title_bar));
  titleImage_->setGeometry(ToQRect(l.title_image));
  buttonStrip_->setGeometry(ToQRect(l.button_strip));
  buttonStripImage_->setGeometry(0, 0, l.button_strip.width, l.button_strip.height);
  browserPanel_->setGeometry(ToQRect(l.browser_panel));
  laidOutSize_ = size();
}

void GameWindow::SetBrowserGrowth(int growth) {
  const Size s = BrowserSize({browserPanel_->width(), browserPanel_->height()}, growth);
  browser_->resize(s.width, s.height);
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

void GameWindow::ApplyWindowMode(int mode) {
  const Size work{workAreaWidth_, workAreaHeight_};
  const ModePlan plan = PlanWindowMode(mode, maximized_, work, scale_);
  if (plan.change != ModeChange::kNone) {
    maximized_ = plan.maximized;
    // Width first, then height, each a size change of its own.
    SetWindowSize(plan.size.width, height());
    SetWindowSize(width(), plan.size.height);
    const Point origin = PlannedOrigin(plan, work, {width(), height()});
    move(origin.x, origin.y);
  }
  SetBrowserGrowth(kBrowserGrowthAfterModeChange);
}

// ---- moving and resizing ----

HitArea GameWindow::FrameHitArea(QPoint local) const {
  // Children cover everything but the two-pixel frame; their pixels are not the frame's.
  if (!rect().contains(local) || childAt(local) != nullptr) return HitArea::kInherited;
  const QPoint global = mapToGlobal(local);
  return HitTest({x(), y(), width(), height()}, {global.x(), global.y()}, maximized_);
}

void GameWindow::BeginMove(QMouseEvent* event) {
  // The move starts with the first motion, not with the press: a click or double-click that
  // does not move never hands the pointer to the window manager, which may take it late and
  // swallow the following click.
  drag_ = Drag::kMoveArmed;
  dragStartGlobal_ = event->globalPosition().toPoint();
  dragStartGeometry_ = geometry();
}

void GameWindow::ContinueMove(QMouseEvent* event) {
  const QPoint delta = event->globalPosition().toPoint() - dragStartGlobal_;
  if (drag_ == Drag::kMoveArmed) {
    if (delta.isNull()) return;
    // The window manager takes over from the pointer's place now (the window follows from
    // here); without one, the window is moved by hand from the press on.
    QWindow* window = windowHandle();
    if (window && window->startSystemMove()) {
      drag_ = Drag::kSystem;
      return;
    }
    drag_ = Drag::kMove;
  }
  if (drag_ == Drag::kMove) move(dragStartGeometry_.topLeft() + delta);
}

void GameWindow::BeginResize(QMouseEvent* event, Edges edges) {
  // As with the move, the window manager gets the pointer at the first motion only.
  drag_ = Drag::kResizeArmed;
  dragEdges_ = edges;
  dragStartGlobal_ = event->globalPosition().toPoint();
  dragStartGeometry_ = geometry();
}

void GameWindow::ContinueResize(QMouseEvent* event) {
  const QPoint delta = event->globalPosition().toPoint() - dragStartGlobal_;
  if (drag_ == Drag::kResizeArmed) {
    if (delta.isNull()) return;
    QWindow* window = windowHandle();
    if (window && window->startSystemResize(ToQtEdges(dragEdges_))) {
      drag_ = Drag::kSystem;
      return;
    }
    drag_ = Drag::kResize;
  }
  const QRect& s = dragStartGeometry_;
  const Rect r = ResizeRect({s.x(), s.y(), s.width(), s.height()}, dragEdges_,
                            {delta.x(), delta.y()}, kMinimumDragSize);
  setGeometry(ToQRect(r));
}

void GameWindow::TitleBarMouseDown(QMouseEvent* event) {
  if (maximized_ || event->button() != Qt::LeftButton) return;
  BeginMove(event);
}

void GameWindow::mousePressEvent(QMouseEvent* event) {
  const HitArea area = FrameHitArea(event->position().toPoint());
  if (event->button() == Qt::LeftButton) {
    if (area == HitArea::kCaption) {
      BeginMove(event);
      return;
    }
    const Edges edges = ResizeEdges(area);
    if (edges.any()) {
      BeginResize(event, edges);
      return;
    }
  }
  QWidget::mousePressEvent(event);
}

void GameWindow::mouseMoveEvent(QMouseEvent* event) {
  // The release may have gone to the window manager during its move: the drag is over.
  if (!event->buttons().testFlag(Qt::LeftButton)) drag_ = Drag::kNone;
  if (drag_ == Drag::kMoveArmed || drag_ == Drag::kMove) {
    ContinueMove(event);
    return;
  }
  if (drag_ == Drag::kResizeArmed || drag_ == Drag::kResize) {
    ContinueResize(event);
    return;
  }
  if (drag_ == Drag::kSystem) return;  // the window manager has it
  const HitArea area = FrameHitArea(event->position().toPoint());
  if (area == HitArea::kInherited || area == HitArea::kCaption)
    unsetCursor();
  else
    setCursor(CursorFor(area));
  QWidget::mouseMoveEvent(event);
}

void GameWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (drag_ != Drag::kNone && event->button() == Qt::LeftButton) {
    drag_ = Drag::kNone;
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

bool GameWindow::eventFilter(QObject* watched, QEvent* event) {
  // titleImage_, buttonStripImage_ and titleLabel_: the title bar's press, drag and double-click.
  switch (event->type()) {
    case QEvent::MouseButtonPress: TitleBarMouseDown(static_cast<QMouseEvent*>(event)); return true;
    case QEvent::MouseButtonDblClick:
      ApplyWindowMode(2);  // a double-click on the title bar toggles the window mode
      return true;
    case QEvent::MouseMove:
      if (drag_ != Drag::kNone) {
        mouseMoveEvent(static_cast<QMouseEvent*>(event));
        return true;
      }
      break;
    case QEvent::MouseButtonRelease:
      if (drag_ != Drag::kNone) {
        mouseReleaseEvent(static_cast<QMouseEvent*>(event));
        return true;
      }
      break;
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

// ---- title-bar buttons ----

void GameWindow::onMaximizeClicked(SkinnedButton*) { ApplyWindowMode(2); }

void GameWindow::onMinimizeClicked(SkinnedButton*) {
  setWindowState(windowState() | Qt::WindowMinimized);
}

void GameWindow::onHideClicked(SkinnedButton*) { HideToTray(); }

// ---- tray ----

void GameWindow::HideToTray() {
  if (!ShouldHideToTray(isVisible())) return;
  const HideDecision decision =
      DecideHide(DesktopNow(),
                 trayIcon_->Visible() ? lv::game::GameIcon::kShown : lv::game::GameIcon::kHidden);
  // The hide balloon carries the kind that the latest showTip set, also one still waiting.
  if (const auto icon = balloonPacer_.WaitingIcon()) {
    trayIcon_->SetBalloonFlags(static_cast<lv::TrayIcon::BalloonFlags>(*icon));
  }
  if (decision.way == HideWay::kHideToTray) {
    // The grab goes out before the unmap on the same display connection, so an F9 pressed as
    // soon as the window is gone already finds it.
    UpdateRestoreKeyGrab(this);
    hide();
  } else {
    // Nothing to bring a hidden window back from (no tray, and F9 may reach no one): the
    // taskbar keeps it.
    setWindowState(windowState() | Qt::WindowMinimized);
  }
  trayIcon_->SetBalloonTitle(FromView(kHiddenBalloonTitle));
  trayIcon_->SetBalloonHint(FromView(HiddenBalloonText(decision.way)));
  ShowBalloon(decision.balloon);
}

DesktopOffer GameWindow::DesktopNow() const {
  DesktopOffer offer;
  offer.tray_available = QSystemTrayIcon::isSystemTrayAvailable();
  // Only asked when it matters: the question is a round trip to the bus.
  offer.notification_service = !offer.tray_available && notifier_->ServiceAvailable();
  return offer;
}

void GameWindow::ShowBalloon(BalloonWay way) {
  switch (way) {
    case BalloonWay::kTray: trayIcon_->ShowBalloonHint(); break;
    case BalloonWay::kNotification:
      notifier_->Notify(trayIcon_->BalloonTitle(), trayIcon_->BalloonHint());
      break;
    case BalloonWay::kNone: break;
  }
}

void GameWindow::RestoreFromTray() {
  const TrayRestore restore =
      DecideRestoreFromTray(isVisible(), windowState().testFlag(Qt::WindowMinimized));
  if (restore.show) {
    // After a minimize that the taskbar undid, X would still map the window minimized.
    if (!windowState().testFlag(Qt::WindowMinimized)) lv::ClearIconicStart(this);
    show();
  }
  if (restore.set_maximized_state)
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

void GameWindow::onTrayDoubleClick() { RestoreFromTray(); }

// ---- the game page ----

void GameWindow::StartGame(const QString& address, bool by_publisher_page) {
  InstallMessageFilter();  // in place of the launcher's, for the rest of the run
  // Each hand-off decides anew which origin has the interface.
  handedOverOrigin_ = lv::page::OriginOf(address.toStdU16String());
  grantedOrigin_ = by_publisher_page ? handedOverOrigin_ : std::nullopt;
  browser_->Navigate(address);
  gameLoaded_ = true;
  ApplyWindowMode(AddressRequestsMaximized(View(address)) ? 1 : 0);
  trayIcon_->SetVisible(true);
  StartServer();  // a second hand-off finds it running and leaves it as it is
}

void GameWindow::onDocumentComplete() {
  if (!gameLoaded_) return;
  // The engine's view has no separate "visible" property of its own: it shows whenever its
  // widget does, so there is nothing to switch on here.
  browser_->view()->setFocus(Qt::OtherFocusReason);
  browser_->RunScript(QStringLiteral("if (document.body) document.body.style.borderWidth = '';"));
  QPointer<GameWindow> self(this);
  browser_->RequestDocumentTitle([self](const QString& title) {
    if (!self) return;
    self->titleLabel_->setText(title);
    self->titleLabel_->adjustSize();
    emit self->titleApplied(title);
  });
}

void GameWindow::RefreshGame() {
  if (ShouldRefreshOnKey(View(browser_->LocationURL()))) browser_->Refresh();
}

void GameWindow::onRefreshClicked(SkinnedButton*) { browser_->Refresh(); }

void GameWindow::onChangeServerClicked(SkinnedButton*) {
  browser_->Navigate(QStringLiteral("about:blank"));
  hide();
  trayIcon_->SetVisible(false);
  emit backToLauncher();
}

bool GameWindow::focusNextPrevChild(bool next) {
  return tabRing_.Move(focusWidget(), next) || QWidget::focusNextPrevChild(next);
}

// ---- the application-wide message filter ----

using lv::filters::GameAction;

void GameWindow::InstallMessageFilter() {
  lv::SetApplicationMessageHook(
      this, [this](QObject* receiver, QEvent* event) { return FilterMessage(receiver, event); });
  if (!restoreKeyGrab_) {
    // F9 as if it had reached a window: the same decision as every other key-down.
    restoreKeyGrab_ = new lv::RestoreKeyGrab(
        Qt::Key_F9,
        [this] {
          lv::filters::Message f9;
          f9.kind = lv::filters::MessageKind::kKeyDown;
          f9.key = lv::filters::Key::kF9;
          ApplyMessageDecision(lv::filters::DecideGameMessage(f9, {gameLoaded_, isVisible()}));
        },
        this);
  }
}

bool GameWindow::FilterMessage(QObject* receiver, QEvent* event) {
  if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) &&
      receiver->isWidgetType() && static_cast<QWidget*>(receiver)->isWindow()) {
    // Once the windows have settled: a return to the launcher hides one and shows another.
    QTimer::singleShot(0, this, [this] { UpdateRestoreKeyGrab(nullptr); });
  }
  const lv::filters::Message message = lv::TranslateEvent(receiver, event, browser_);
  if (message.kind == lv::filters::MessageKind::kOther) return false;
  const auto decision = lv::filters::DecideGameMessage(message, {gameLoaded_, isVisible()});
  ApplyMessageDecision(decision);
  return decision.handled;
}

bool GameWindow::AnyWindowShown(const QWidget* leaving) const {
  // The tray icon's own embedded window and its balloons are no windows of the program.
  if (this != leaving && isVisible()) return true;
  for (const QPointer<QWidget>& window : otherWindows_) {
    if (window && window != leaving && window->isVisible()) return true;
  }
  return QApplication::activeModalWidget() != nullptr;
}

void GameWindow::UpdateRestoreKeyGrab(const QWidget* leaving) {
  if (restoreKeyGrab_)
    restoreKeyGrab_->SetHeld(lv::filters::KeepRestoreKey(gameLoaded_, AnyWindowShown(leaving)));
}

void GameWindow::ApplyMessageDecision(const lv::filters::GameFilterDecision& decision) {
  if (decision.write_debug_line) lv::DebugOutput(lv::filters::kSystemCommandDebugLine);
  switch (decision.action) {
    case GameAction::kRefreshGame: RefreshGame(); break;
    case GameAction::kHideToTray: HideToTray(); break;
    case GameAction::kRestoreFromTray: RestoreFromTray(); break;
    case GameAction::kNone: break;
  }
}
