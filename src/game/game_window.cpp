#include "game/game_window.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QWebEngineView>
#include <QWindow>
#include <string_view>

#include "app/globals.h"
#include "widgets/skinned_button.h"
#include "core/game_page_rules.h"
#include "launcher/launcher_window.h"
#include "adapters/tray_icon.h"
#include "adapters/web_browser.h"
#include "skins/skins.h"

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

GameWindow::GameWindow(QWidget* /*owner*/) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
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

  FMaximized = false;
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1208, 700);
  FWorkAreaWidth = work.width();
  FWorkAreaHeight = work.height();
  FScale = kNormalScale;
  const Size normal = NormalSize({FWorkAreaWidth, FWorkAreaHeight}, FScale);
  SetWindowSize(normal.width, normal.height);
  // Centred on the screen for its first showing; StartGame places it by the window mode.
  if (screen) {
    const QRect whole = screen->geometry();
    move(whole.left() + (whole.width() - width()) / 2, whole.top() + (whole.height() - height()) / 2);
  }
}

GameWindow::~GameWindow() = default;

void GameWindow::CreateControls() {
  Panel1 = MakePanel(this, Qt::black);
  // Created in the design's order so that later pieces lie on top of earlier ones.
  Image1 = MakeImage(Panel1, "game/title_texture", true);
  Label1 = new QLabel(QStringLiteral("       "), Panel1);
  {
    QFont font(QStringLiteral("Microsoft YaHei UI Light"));
    font.setPixelSize(17);
    font.setBold(true);
    Label1->setFont(font);
    QPalette palette = Label1->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, QColor(0xA0, 0xA0, 0xA0));
    Label1->setPalette(palette);
    Label1->setAutoFillBackground(true);
    Label1->move(383, 9);
    Label1->adjustSize();
  }
  Image4 = MakeImage(Panel1, "game/title_figure", false);
  Image4->setGeometry(0, 0, 110, 45);
  Image3 = MakeImage(Panel1, "game/title_logo", false);
  Image3->setGeometry(74, 2, 101, 45);
  // The logo pieces have no events: a press there neither moves the window nor reaches the frame.
  Image4->setAttribute(Qt::WA_NoMousePropagation);
  Image3->setAttribute(Qt::WA_NoMousePropagation);

  Panel3 = MakePanel(Panel1, Qt::black);
  Image2 = MakeImage(Panel3, "game/buttons_texture", false);
  GraphicButton1 = MakeButton(Panel3, "close", QRect(358, 2, 57, 24));
  GraphicButton2 = MakeButton(Panel3, "maximize", QRect(329, 2, 29, 24));
  GraphicButton3 = MakeButton(Panel3, "minimize", QRect(300, 2, 29, 24));
  GraphicButton4 = MakeButton(Panel3, "hide", QRect(170, 18, 81, 24));
  GraphicButton5 = MakeButton(Panel3, "refresh", QRect(85, 18, 81, 24));
  GraphicButton6 = MakeButton(Panel3, "change_server", QRect(0, 18, 81, 24));
  GraphicButton1->SetOnClick([this](SkinnedButton* sender) { GraphicButton1Click(sender); });
  GraphicButton2->SetOnClick([this](SkinnedButton* sender) { GraphicButton2Click(sender); });
  GraphicButton3->SetOnClick([this](SkinnedButton* sender) { GraphicButton3Click(sender); });
  GraphicButton4->SetOnClick([this](SkinnedButton* sender) { GraphicButton4Click(sender); });
  GraphicButton5->SetOnClick([this](SkinnedButton* sender) { GraphicButton5Click(sender); });
  GraphicButton6->SetOnClick([this](SkinnedButton* sender) { GraphicButton6Click(sender); });

  Panel2 = MakePanel(this, QColor(0x80, 0x00, 0x80));
  WebBrowser1 = new lv::WebBrowser(Panel2);
  WebBrowser1->setGeometry(kBrowserOffset.x, kBrowserOffset.y, 911, 560);
  connect(WebBrowser1, &lv::WebBrowser::documentComplete, this, [this] { WebBrowser1DocumentComplete(); });

  TrayIcon1 = new lv::TrayIcon(this);
  connect(TrayIcon1, &lv::TrayIcon::dblClick, this, [this] { TrayIcon1DblClick(); });

  for (QWidget* w : {static_cast<QWidget*>(Image1), static_cast<QWidget*>(Image2), static_cast<QWidget*>(Label1)})
    w->installEventFilter(this);
}

// ---- layout and window modes ----

void GameWindow::LayOutChildren() {
  const Layout l = ComputeLayout({width(), height()});
  Panel1->setGeometry(ToQRect(l.title_bar));
  Image1->setGeometry(ToQRect(l.title_image));
  Panel3->setGeometry(ToQRect(l.button_strip));
  Image2->setGeometry(0, 0, l.button_strip.width, l.button_strip.height);
  Panel2->setGeometry(ToQRect(l.browser_panel));
  laid_out_size_ = size();
}

void GameWindow::SetBrowserGrowth(int growth) {
  const Size s = BrowserSize({Panel2->width(), Panel2->height()}, growth);
  WebBrowser1->resize(s.width, s.height);
}

void GameWindow::FormResize() {
  LayOutChildren();
  SetBrowserGrowth(kBrowserGrowthAfterResize);
}

void GameWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A size already laid out (a deferred event arriving at show time) is no size change.
  if (event->size() != laid_out_size_) FormResize();
}

void GameWindow::SetWindowSize(int width, int height) {
  resize(width, height);
  if (size() != laid_out_size_) FormResize();
}

void GameWindow::ApplyWindowMode(int mode) {
  const Size work{FWorkAreaWidth, FWorkAreaHeight};
  const ModePlan plan = PlanWindowMode(mode, FMaximized, work, FScale);
  if (plan.change != ModeChange::kNone) {
    FMaximized = plan.maximized;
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
  return HitTest({x(), y(), width(), height()}, {global.x(), global.y()}, FMaximized);
}

void GameWindow::BeginMove(QMouseEvent* event) {
  // The move starts with the first motion, not with the press: a click or double-click that
  // does not move never hands the pointer to the window manager, which may take it late and
  // swallow the following click.
  drag_ = Drag::kMoveArmed;
  drag_start_global_ = event->globalPosition().toPoint();
  drag_start_geometry_ = geometry();
}

void GameWindow::ContinueMove(QMouseEvent* event) {
  const QPoint delta = event->globalPosition().toPoint() - drag_start_global_;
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
  if (drag_ == Drag::kMove) move(drag_start_geometry_.topLeft() + delta);
}

void GameWindow::BeginResize(QMouseEvent* event, Edges edges) {
  QWindow* window = windowHandle();
  if (window && window->startSystemResize(ToQtEdges(edges))) return;
  drag_ = Drag::kResize;
  drag_edges_ = edges;
  drag_start_global_ = event->globalPosition().toPoint();
  drag_start_geometry_ = geometry();
}

void GameWindow::TitleBarMouseDown(QMouseEvent* event) {
  if (FMaximized || event->button() != Qt::LeftButton) return;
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
  const QPoint delta = event->globalPosition().toPoint() - drag_start_global_;
  if (drag_ == Drag::kMoveArmed || drag_ == Drag::kMove) {
    ContinueMove(event);
    return;
  }
  if (drag_ == Drag::kSystem) return;  // the window manager has it
  if (drag_ == Drag::kResize) {
    const QRect& s = drag_start_geometry_;
    const Rect r = ResizeRect({s.x(), s.y(), s.width(), s.height()}, drag_edges_, {delta.x(), delta.y()},
                              kMinimumDragSize);
    setGeometry(ToQRect(r));
    return;
  }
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
  // Image1, Image2 and Label1: the title bar's press, drag and double-click.
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      TitleBarMouseDown(static_cast<QMouseEvent*>(event));
      return true;
    case QEvent::MouseButtonDblClick:
      ApplyWindowMode(2);  // Image1DblClick, Image2DblClick, Label1DblClick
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
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

// ---- title-bar buttons ----

void GameWindow::GraphicButton2Click(SkinnedButton*) { ApplyWindowMode(2); }

void GameWindow::GraphicButton3Click(SkinnedButton*) { setWindowState(windowState() | Qt::WindowMinimized); }

void GameWindow::GraphicButton4Click(SkinnedButton*) { HideToTray(); }

// ---- tray ----

void GameWindow::HideToTray() {
  if (!ShouldHideToTray(isVisible())) return;
  // The grab goes out before the unmap on the same display connection, so an F9 pressed as soon
  // as the window is gone already finds it.
  UpdateRestoreKeyGrab(this);
  hide();
  TrayIcon1->SetBalloonTitle(FromView(kHiddenBalloonTitle));
  TrayIcon1->SetBalloonHint(FromView(kHiddenBalloonText));
  TrayIcon1->ShowBalloonHint();
}

void GameWindow::RestoreFromTray() {
  const TrayRestore restore = DecideRestoreFromTray(isVisible(), windowState().testFlag(Qt::WindowMinimized));
  if (restore.show) show();
  if (restore.set_maximized_state) setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

void GameWindow::TrayIcon1DblClick() { RestoreFromTray(); }

// ---- the game page ----

void GameWindow::StartGame(int channel, const QString& address) {
  InstallMessageFilter();  // in place of the launcher's, for the rest of the run
  FChannelId = channel;
  WebBrowser1->Navigate(address);
  FGameLoaded = true;
  ApplyWindowMode(AddressRequestsMaximized(View(address)) ? 1 : 0);
  TrayIcon1->SetVisible(true);
  StartServer();  // a second hand-off finds it running and leaves it as it is
}

void GameWindow::WebBrowser1DocumentComplete() {
  if (!FGameLoaded) return;
  // The engine's view has no separate "visible" property of its own: it shows whenever its
  // widget does, so there is nothing to switch on here.
  WebBrowser1->view()->setFocus(Qt::OtherFocusReason);
  WebBrowser1->RunScript(QStringLiteral("if (document.body) document.body.style.borderWidth = '';"));
  QPointer<GameWindow> self(this);
  WebBrowser1->RequestDocumentTitle([self](const QString& title) {
    if (!self) return;
    self->Label1->setText(title);
    self->Label1->adjustSize();
    emit self->titleApplied(title);
  });
}

void GameWindow::RefreshGame() {
  if (ShouldRefreshOnKey(View(WebBrowser1->LocationURL()))) WebBrowser1->Refresh();
}

void GameWindow::GraphicButton5Click(SkinnedButton*) { WebBrowser1->Refresh(); }

void GameWindow::GraphicButton6Click(SkinnedButton*) {
  WebBrowser1->Navigate(QStringLiteral("about:blank"));
  hide();
  TrayIcon1->SetVisible(false);
  // Back to the launcher, which shows its start page again. (A game window without launcher
  // exists only in tests.)
  if (Form1 == nullptr) return;
  Form1->show();
  Form1->LoadStartPage();
}
