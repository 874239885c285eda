#include "launcher/launcher_window.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QColor>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWebEngineView>
#include <QWindow>
#include <cstdint>
#include <ctime>

#include "adapters/browser_cache_clearer.h"
#include "adapters/failed_page_cover.h"
#include "adapters/web_browser.h"
#include "adapters/window_shape.h"
#include "adapters/x11_compositing.h"
#include "core/display_platform.h"
#include "core/launcher_hit_test.h"
#include "core/random_generator.h"
#include "core/start_page.h"
#include "lanternvale/build_config.h"
#include "launcher/launcher_skin.h"
#include "skins/skins.h"
#include "widgets/skinned_button.h"

namespace {

const QColor kKeyColour(lv::launcher::kLauncherKey);

QFont LauncherFont() {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  return font;
}

QLabel* NewPicture(QWidget* parent, const QImage& picture, QRect geometry) {
  auto* label = new QLabel(parent);
  label->setGeometry(geometry);
  if (!picture.isNull()) label->setPixmap(QPixmap::fromImage(picture));
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Drawn on the window's own surface: presses go to the window, which moves by them.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

// A borderless panel that shows the window's surface behind whatever it holds.
QWidget* NewPanel(QWidget* parent, QRect geometry) {
  auto* panel = new QWidget(parent);
  panel->setGeometry(geometry);
  return panel;
}

SkinnedButton* NewButton(QWidget* panel, QSize size, const QString& normal, const QString& down) {
  auto* button = new SkinnedButton(panel);
  button->setGeometry(QRect(QPoint(0, 0), size));
  const QPixmap normal_picture = lv::skins::Load(normal);
  button->SetSkins(normal_picture, normal_picture,
                   down == normal ? normal_picture : lv::skins::Load(down));
  return button;
}

}  // namespace

LauncherWindow::LauncherWindow(const LauncherSettings& settings, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint), settings_(settings) {
  CreateControls();
  Initialize();
}

LauncherWindow::~LauncherWindow() = default;

void LauncherWindow::CreateControls() {
  setWindowTitle(QStringLiteral("Lanternvale"));
  setWindowIcon(lv::skins::Load(QStringLiteral("app/icon")));
  setFixedSize(kClientWidth, kClientHeight);
  setFont(LauncherFont());
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kKeyColour);
  setPalette(palette);
  // Where a compositor draws the screen, the surface starts transparent instead of in the key
  // colour; decided before the window system's window exists, which takes it from here.
  const bool transparent =
      lv::ChooseCutOut(QGuiApplication::platformName().toStdString(),
                       lv::X11CompositingManagerRunning()) == lv::CutOut::kMaskAndAlpha;
  setAttribute(Qt::WA_TranslucentBackground, transparent);
  setAutoFillBackground(!transparent);
  setMouseTracking(true);

  // The browser first: creating it starts the browser engine, the longest step before the
  // window can show, while the skin's pictures are being decoded on a thread of their own.
  browserPanel_ = NewPanel(this, QRect(485, 195, 605, 365));
  QPalette black = browserPanel_->palette();
  black.setColor(QPalette::Window, Qt::black);
  browserPanel_->setPalette(black);
  browserPanel_->setAutoFillBackground(true);
  browser_ = new lv::WebBrowser(browserPanel_);
  // Larger than its panel: the panel cuts off where the scroll bars would be.
  browser_->setGeometry(0, 0, 630, 400);
  browser_->setFocusPolicy(Qt::ClickFocus);
  connect(browser_, &lv::WebBrowser::navigateComplete, this, &LauncherWindow::onNavigateComplete);
  InstallPageInterface();
  new lv::FailedPageCover(browser_);
  const lv::launcher::SkinLayout layout =
      lv::launcher::LauncherSkinLayout(lv::skins::PictureScale());
  const lv::launcher::LauncherSkin pictures = lv::launcher::MakeLauncherSkin(layout);
  pictureShape_ = pictures.shape;

  backgroundImage_ = NewPicture(this, pictures.background, layout.background);

  versionLabel_ = new QLabel(QStringLiteral("v17.05.22.01"), this);
  versionLabel_->move(1014, 602);
  versionLabel_->setFont(LauncherFont());
  // A palette, not a style sheet: the first style sheet costs the start-up a style of its own.
  QPalette grey = versionLabel_->palette();
  grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
  versionLabel_->setPalette(grey);
  versionLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
  versionLabel_->adjustSize();

  noticeImage_ = NewPicture(this, pictures.notice, layout.notice);

  addressBox_ = new QLineEdit(this);
  addressBox_->setGeometry(128, 587, 329, 21);
  addressBox_->setText(QStringLiteral("client://loadgame|http://") + StartPageHost() +
                       QStringLiteral("/game/play.html?server=1"));

  goButton_ = new QPushButton(QStringLiteral("GO"), this);
  goButton_->setGeometry(471, 585, 75, 25);
  connect(goButton_, &QPushButton::clicked, this, [this] { onGoClicked(); });

  const QSize link(128, 35);
  officialSitePanel_ = NewPanel(this, QRect(490, 204, 128, 35));
  officialSiteButton_ = NewButton(officialSitePanel_, link, QStringLiteral("launcher/link1_normal"),
                                  QStringLiteral("launcher/link1_down"));
  officialSiteButton_->SetOnClick([this](SkinnedButton* sender) { onOfficialSiteClicked(sender); });
  topUpPanel_ = NewPanel(this, QRect(620, 204, 128, 35));
  topUpButton_ = NewButton(topUpPanel_, link, QStringLiteral("launcher/link2_normal"),
                           QStringLiteral("launcher/link2_down"));
  topUpButton_->SetOnClick([this](SkinnedButton* sender) { onTopUpClicked(sender); });
  customerServicePanel_ = NewPanel(this, QRect(750, 204, 128, 35));
  customerServiceButton_ =
      NewButton(customerServicePanel_, link, QStringLiteral("launcher/link3_normal"),
                QStringLiteral("launcher/link3_down"));
  customerServiceButton_->SetOnClick(
      [this](SkinnedButton* sender) { onCustomerServiceClicked(sender); });
  gameCentrePanel_ = NewPanel(this, QRect(880, 204, 128, 36));
  gameCentreButton_ = NewButton(gameCentrePanel_, link, QStringLiteral("launcher/link4_normal"),
                                QStringLiteral("launcher/link4_down"));
  gameCentreButton_->SetOnClick([this](SkinnedButton* sender) { onGameCentreClicked(sender); });

  closePanel_ = NewPanel(this, QRect(1064, 143, 31, 33));
  closeButton_ = NewButton(closePanel_, QSize(31, 33), QStringLiteral("launcher/close"),
                           QStringLiteral("launcher/close"));
  closeButton_->SetOnClick([this](SkinnedButton* sender) { onCloseClicked(sender); });
  // Made first (above) for the engine's start, stacked where it belongs: the page lies over
  // the link buttons.
  browserPanel_->raise();

  minimizePanel_ = NewPanel(this, QRect(1020, 143, 31, 33));
  minimizeButton_ = NewButton(minimizePanel_, QSize(31, 33), QStringLiteral("launcher/minimize"),
                              QStringLiteral("launcher/minimize"));
  minimizeButton_->SetOnClick([this](SkinnedButton* sender) { onMinimizeClicked(sender); });

  clearCachePanel_ = NewPanel(this, QRect(1002, 570, 88, 21));
  clearCacheButton_ =
      NewButton(clearCachePanel_, QSize(88, 21), QStringLiteral("launcher/clear_cache"),
                QStringLiteral("launcher/clear_cache"));
  clearCacheButton_->SetOnClick([this](SkinnedButton* sender) { onClearCacheClicked(sender); });

  officialSiteButton_->SetAccessibleTexts(QStringLiteral("官方网站"),
                                          QStringLiteral("在浏览器中打开官方网站"));
  topUpButton_->SetAccessibleTexts(QStringLiteral("充值"),
                                   QStringLiteral("在浏览器中打开充值页面"));
  customerServiceButton_->SetAccessibleTexts(QStringLiteral("客服中心"),
                                             QStringLiteral("在浏览器中打开客服中心"));
  gameCentreButton_->SetAccessibleTexts(QStringLiteral("游戏中心"),
                                        QStringLiteral("在浏览器中打开游戏中心"));
  closeButton_->SetAccessibleTexts(QStringLiteral("关闭"), QStringLiteral("关闭登录器"));
  minimizeButton_->SetAccessibleTexts(QStringLiteral("最小化"), QStringLiteral("最小化登录器窗口"));
  clearCacheButton_->SetAccessibleTexts(QStringLiteral("清除缓存"), QStringLiteral("清除网页缓存"));
  // Tab: the start page (which has the focus first: the player picks a server there), then the
  // window's own buttons and the debug address box. The four link buttons lie under the page:
  // as the pointer cannot reach them, neither does Tab; assistive technology still finds them
  // by name.
  tabRing_ = TabRing{browser_->view(),  minimizeButton_, closeButton_,
                     clearCacheButton_, addressBox_,     goButton_};
  // Kept for the window's activation; otherwise Qt's chain would give the first focus to a link
  // button hidden under the page.
  browser_->view()->setFocus(Qt::OtherFocusReason);

  serverTimer_ = new QTimer(this);
  serverTimer_->setInterval(60000);
  connect(serverTimer_, &QTimer::timeout, this, &LauncherWindow::onServerTimeout);
  serverTimer_->start();

  // Centred on the screen when first shown.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    move(area.x() + (area.width() - kClientWidth) / 2,
         area.y() + (area.height() - kClientHeight) / 2);
  }
}

void LauncherWindow::Initialize() {
  // The launcher's application-wide filter, until the first hand-off replaces it.
  InstallMessageFilter();
  // The cache button keeps every cookie: watch them from before the first page.
  lv::BrowserCacheClearer::ForProfile(lv::WebBrowser::SharedProfile());
  // The blank page first: once it is there it becomes the loading page, and a start page asked
  // for before it would cancel it.
  browser_->Navigate(QStringLiteral("about:blank"));
  // The debug address box and its button only show in debug mode (LoadStartPage shows them).
  addressBox_->hide();
  goButton_->hide();
  versionLabel_->setText(QString::fromUtf8(
      lv::config::kVersionLabel.data(), static_cast<qsizetype>(lv::config::kVersionLabel.size())));
  versionLabel_->adjustSize();
  LoadStartPage();
  EnsureShortcuts();
  // After every child that may show has its place: the shape keeps their rectangles.
  UpdateShape();
  // Last: the server's "jumpto" steers a browser that already has its first pages.
  StartServer();
}

void LauncherWindow::LoadStartPage() {
  if (lv::launcher::IsDebugChannel(Channel())) {
    browser_->Navigate(QStringLiteral("about:blank"));
    addressBox_->show();
    goButton_->show();
    UpdateShape();
    return;
  }
  const std::string address = lv::launcher::NextStartPageAddress(
      lv::ThreadRandom(), static_cast<std::int64_t>(std::time(nullptr)),
      StartPageHost().toStdString(), Channel());
  browser_->Navigate(QString::fromStdString(address));
}

QList<QWidget*> LauncherWindow::KeptChildren() const {
  // Child windows are never cut out; the label's text is drawn over whatever lies beneath.
  QList<QWidget*> kept;
  for (QWidget* child :
       {static_cast<QWidget*>(versionLabel_), static_cast<QWidget*>(addressBox_),
        static_cast<QWidget*>(goButton_), officialSitePanel_, topUpPanel_, customerServicePanel_,
        gameCentrePanel_, closePanel_, browserPanel_, minimizePanel_, clearCachePanel_}) {
    if (child->isVisibleTo(this)) kept << child;
  }
  return kept;
}

void LauncherWindow::UpdateShape() {
  QRegion shape = pictureShape_;
  for (QWidget* child : KeptChildren()) shape += child->geometry();
  setMask(shape);
  ApplyDeviceShape();
}

void LauncherWindow::ApplyDeviceShape() {
  // The toolkit scales the logical shape to the screen rectangle by rectangle; on a scaled
  // screen the cut then misses the picture by up to a pixel, and shows the key colour there.
  // Where the window system takes a shape in its own pixels, the shape is cut from the surface
  // painted at the screen's density, as the window shows it.
  QWindow* window = windowHandle();
  if (window == nullptr || window->handle() == nullptr) return;
  const qreal ratio = window->devicePixelRatio();
  if (ratio == 1.0) return;
  QImage surface(QSize(qRound(width() * ratio), qRound(height() * ratio)), QImage::Format_RGB32);
  surface.setDevicePixelRatio(ratio);
  surface.fill(kKeyColour);
  {
    // Each picture paints itself, as it does on the screen: at a fractional scale the same code
    // path picks the same pixels of the picture.
    QPainter painter(&surface);
    for (QLabel* picture : {backgroundImage_, noticeImage_}) {
      if (!picture->pixmap().isNull())
        picture->render(&painter, picture->pos(), QRegion(), QWidget::RenderFlags());
    }
    for (QWidget* child : KeptChildren()) painter.fillRect(child->geometry(), Qt::black);
  }
  QImage drawn = surface.createMaskFromColor(kKeyColour.rgb(), Qt::MaskInColor);
  drawn.setDevicePixelRatio(1.0);
  lv::SetDeviceShape(window, QRegion(QBitmap::fromImage(drawn)));
}

void LauncherWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The native window exists from here on, with the toolkit's own scaled shape.
  ApplyDeviceShape();
}

void LauncherWindow::onGoClicked() { browser_->Navigate(addressBox_->text()); }

void LauncherWindow::onMinimizeClicked(SkinnedButton* /*sender*/) {
  setWindowState(windowState() | Qt::WindowMinimized);
}

void LauncherWindow::onCloseClicked(SkinnedButton* /*sender*/) {
  if (serverTimer_->isActive()) serverTimer_->stop();
  StopServer();
  close();
}

void LauncherWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  emit closed();
}

int LauncherWindow::HitTest(QPoint global) const {
  const QRect outer = frameGeometry();
  return static_cast<int>(
      lv::launcher::LauncherHitTest(lv::launcher::PackPoint(global.x(), global.y()), outer.x(),
                                    outer.y(), outer.width(), outer.height()));
}

void LauncherWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint global = event->globalPosition().toPoint();
  if (HitTest(global) != static_cast<int>(lv::launcher::LauncherHit::kCaption)) return;
  // Sizing strips do nothing on press: the window's size is fixed. The move starts with the
  // first motion, not with the press: a click that does not move never hands the pointer to
  // the window manager, which may take it late and swallow the following click.
  move_ = Move::kArmed;
  moveStartGlobal_ = global;
  moveStartPos_ = pos();
}

void LauncherWindow::mouseMoveEvent(QMouseEvent* event) {
  // The release may have gone to the window manager during its move: the move is over.
  if (!event->buttons().testFlag(Qt::LeftButton)) move_ = Move::kNone;
  const QPoint global = event->globalPosition().toPoint();
  if (move_ == Move::kArmed) {
    if (global == moveStartGlobal_) return;
    // The window manager takes over from the pointer's place now; without one, the window is
    // moved by hand from the press on.
    if (windowHandle() != nullptr && windowHandle()->startSystemMove()) {
      move_ = Move::kSystem;
      return;
    }
    move_ = Move::kByHand;
  }
  if (move_ == Move::kByHand) {
    move(moveStartPos_ + (global - moveStartGlobal_));
    return;
  }
  if (move_ == Move::kSystem) return;
  switch (static_cast<lv::launcher::LauncherHit>(HitTest(global))) {
    case lv::launcher::LauncherHit::kBottomRight: setCursor(Qt::SizeFDiagCursor); break;
    case lv::launcher::LauncherHit::kRight: setCursor(Qt::SizeHorCursor); break;
    case lv::launcher::LauncherHit::kBottom: setCursor(Qt::SizeVerCursor); break;
    default: unsetCursor(); break;
  }
}

void LauncherWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) move_ = Move::kNone;
}

bool LauncherWindow::focusNextPrevChild(bool next) {
  return tabRing_.Move(focusWidget(), next) || QWidget::focusNextPrevChild(next);
}
