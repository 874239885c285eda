#include "launcher/launcher_window.h"

#include <QApplication>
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
#include <QWindow>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <utility>
#include <vector>

#include "adapters/app_event_filter.h"
#include "adapters/failed_page_cover.h"
#include "adapters/page_interface.h"
#include "adapters/qt_text.h"
#include "adapters/web_browser.h"
#include "adapters/when_painted.h"
#include "adapters/window_shape.h"
#include "adapters/x11_compositing.h"
#include "core/display_platform.h"
#include "core/launcher/colour_key_cut.h"
#include "core/launcher/launcher_hit_test.h"
#include "core/launcher/launcher_input_rules.h"
#include "core/launcher/launcher_layout.h"
#include "core/launcher/page_handoff.h"
#include "core/launcher/start_page.h"
#include "core/page/page_access.h"
#include "core/protocol/server_debug_lines.h"
#include "core/random_generator.h"
#include "core/skin_scale.h"
#include "lanternvale/build_config.h"
#include "launcher/launcher_parts.h"
#include "launcher/launcher_server.h"
#include "launcher/launcher_side_actions.h"
#include "launcher/launcher_skin.h"
#include "platform/code_page.h"
#include "platform/debug_output.h"
#include "skins/skins.h"
#include "widgets/skinned_button.h"

namespace lv::launcher {

namespace {

const QColor kKeyColour(lv::launcher::kLauncherKey);

}  // namespace

LauncherWindow::LauncherWindow(QWebEngineProfile* profile, const LauncherSettings& settings)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      settings_(settings),
      profile_(profile) {
  server_ = new LauncherServer(
      settings_.serverPort, [this](const QString& address) { browser_->Open(address); }, this);
  CreateControls();
  Initialize();
}

LauncherWindow::~LauncherWindow() {
  // The server's threads end before anything else of the window goes.
  delete server_;
}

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
  browserPanel_ = NewPanel(this, "browserPanel", QRect(485, 195, 605, 365));
  QPalette black = browserPanel_->palette();
  black.setColor(QPalette::Window, Qt::black);
  browserPanel_->setPalette(black);
  browserPanel_->setAutoFillBackground(true);
  browser_ = new lv::WebBrowser(profile_, browserPanel_);
  browser_->setObjectName(QStringLiteral("browser"));
  // Larger than its panel: the panel cuts off where the scroll bars would be.
  browser_->setGeometry(0, 0, 630, 400);
  browser_->setFocusPolicy(Qt::ClickFocus);
  connect(browser_, &lv::WebBrowser::addressReached, this, &LauncherWindow::onAddressReached);
  InstallPageInterface();
  new lv::FailedPageCover(browser_);
  const lv::launcher::SkinLayout layout =
      lv::launcher::LauncherSkinLayout(lv::skins::PictureScale());
  lv::launcher::LauncherSkin pictures = lv::launcher::MakeLauncherSkin(layout);
  pictureShape_ = pictures.shape;
  if (!transparent) {
    // The surface beneath is the key colour: soft edges drawn over it would show as a pink
    // fringe, so the pictures show as the cut keeps them.
    lv::launcher::KeyedPictures shown =
        lv::launcher::PicturesOverKey(layout, pictures.background, pictures.notice);
    pictures.background = std::move(shown.background);
    pictures.notice = std::move(shown.notice);
  }

  backgroundImage_ = NewPicture(this, "backgroundImage", pictures.background, layout.background);

  versionLabel_ =
      new QLabel(QString::fromUtf8(lv::config::kVersionLabel.data(),
                                   static_cast<qsizetype>(lv::config::kVersionLabel.size())),
                 this);
  versionLabel_->setObjectName(QStringLiteral("versionLabel"));
  versionLabel_->move(1014, 602);
  versionLabel_->setFont(LauncherFont());
  // A palette, not a style sheet: the first style sheet costs the start-up a style of its own.
  QPalette grey = versionLabel_->palette();
  grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
  versionLabel_->setPalette(grey);
  versionLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
  versionLabel_->adjustSize();

  noticeImage_ = NewPicture(this, "noticeImage", pictures.notice, layout.notice);

  addressBox_ = new QLineEdit(this);
  addressBox_->setObjectName(QStringLiteral("addressBox"));
  addressBox_->setGeometry(128, 587, 329, 21);
  addressBox_->setText(QStringLiteral("client://loadgame|http://") + StartPageHost() +
                       QStringLiteral("/game/play.html?server=1"));

  goButton_ = new QPushButton(QStringLiteral("GO"), this);
  goButton_->setObjectName(QStringLiteral("goButton"));
  goButton_->setGeometry(471, 585, 75, 25);
  // The window's own colour is the key colour, and the style draws these controls' frames in
  // shades of it: they keep the desktop's colour there instead, or the key shows as an outline.
  for (QWidget* control : {static_cast<QWidget*>(addressBox_), static_cast<QWidget*>(goButton_)}) {
    QPalette own = control->palette();
    own.setColor(QPalette::Window, QApplication::palette(control).color(QPalette::Window));
    control->setPalette(own);
  }
  connect(goButton_, &QPushButton::clicked, this, [this] { browser_->Open(addressBox_->text()); });

  const LinkPanels link_panels = AddLinkButtons(this);
  officialSitePanel_ = link_panels[0];
  topUpPanel_ = link_panels[1];
  customerServicePanel_ = link_panels[2];
  gameCentrePanel_ = link_panels[3];

  closePanel_ = NewPanel(this, "closePanel", QRect(1064, 143, 31, 33));
  auto* closeButton = NewButton(closePanel_, "closeButton", QSize(31, 33),
                                QStringLiteral("launcher/close"), QStringLiteral("launcher/close"));
  connect(closeButton, &widgets::SkinnedButton::clicked, this, [this] {
    server_->StopForGood();
    close();
  });
  // Made first (above) for the engine's start, stacked where it belongs: the page lies over
  // the link buttons.
  browserPanel_->raise();

  minimizePanel_ = NewPanel(this, "minimizePanel", QRect(1020, 143, 31, 33));
  auto* minimizeButton =
      NewButton(minimizePanel_, "minimizeButton", QSize(31, 33),
                QStringLiteral("launcher/minimize"), QStringLiteral("launcher/minimize"));
  connect(minimizeButton, &widgets::SkinnedButton::clicked, this,
          [this] { setWindowState(windowState() | Qt::WindowMinimized); });

  clearCachePanel_ = NewPanel(this, "clearCachePanel", QRect(1002, 570, 88, 21));
  auto* clearCacheButton =
      NewButton(clearCachePanel_, "clearCacheButton", QSize(88, 21),
                QStringLiteral("launcher/clear_cache"), QStringLiteral("launcher/clear_cache"));
  connect(clearCacheButton, &widgets::SkinnedButton::clicked, this,
          [this] { ConfirmAndClearCache(this, profile_); });

  closeButton->SetAccessibleTexts(QStringLiteral("关闭"), QStringLiteral("关闭登录器"));
  minimizeButton->SetAccessibleTexts(QStringLiteral("最小化"), QStringLiteral("最小化登录器窗口"));
  clearCacheButton->SetAccessibleTexts(QStringLiteral("清除缓存"), QStringLiteral("清除网页缓存"));
  // Tab: the start page (which has the focus first: the player picks a server there), then the
  // window's own buttons and the debug address box. The four link buttons lie under the page:
  // as the pointer cannot reach them, neither does Tab; assistive technology still finds them
  // by name.
  tabRing_ = widgets::TabRing{browser_->pageWidget(), minimizeButton, closeButton,
                              clearCacheButton,       addressBox_,    goButton_};
  // Kept for the window's activation; otherwise Qt's chain would give the first focus to a link
  // button hidden under the page.
  browser_->pageWidget()->setFocus(Qt::OtherFocusReason);

  // Centred on the screen when first shown.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    const WindowOrigin origin =
        CentredIn({area.x(), area.y(), area.width(), area.height()}, kClientWidth, kClientHeight);
    move(origin.x, origin.y);
  }
}

void LauncherWindow::Initialize() {
  // The launcher's application-wide filter, until the first hand-off replaces it.
  lv::SetApplicationEventFilter(
      this, [this](QObject* receiver, QEvent* event) { return FilterEvent(receiver, event); });
  // The blank page first: once it is there it becomes the loading page, and a start page asked
  // for before it would cancel it.
  browser_->Open(QStringLiteral("about:blank"));
  // The debug address box and its button only show in debug mode (LoadStartPage shows them).
  addressBox_->hide();
  goButton_->hide();
  LoadStartPage();
  EnsureDesktopShortcuts();
  // After every child that may show has its place: the shape keeps their rectangles.
  UpdateShape();
  // Last: the server's "jumpto" steers a browser that already has its first pages.
  StartServer();
}

void LauncherWindow::LoadStartPage() {
  if (IsDebugChannel(Channel())) {
    browser_->Open(QStringLiteral("about:blank"));
    addressBox_->show();
    goButton_->show();
    UpdateShape();
    return;
  }
  const std::string address =
      NextStartPageAddress(lv::ThreadRandom(), static_cast<std::int64_t>(std::time(nullptr)),
                           StartPageHost().toStdString(), Channel());
  browser_->Open(QString::fromStdString(address));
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
  QImage surface(QSize(qRound(width() * ratio), qRound(height() * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
  surface.setDevicePixelRatio(ratio);
  surface.fill(Qt::transparent);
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
  // Cut by the same rule as the carried shape: what the pictures cover at least half stays.
  const QRegion device_shape = DeviceShapeOf(surface);
  lv::SetDeviceShape(window, device_shape);
}

void LauncherWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The native window exists from here on, with the toolkit's own scaled shape.
  ApplyDeviceShape();
}

void LauncherWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  emit closed();
}

void LauncherWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint global = event->globalPosition().toPoint();
  const QRect outer = frameGeometry();
  // Sizing strips do nothing on press: the window's size is fixed.
  if (LauncherHitTest({global.x(), global.y()}, outer.x(), outer.y(), outer.width(),
                      outer.height()) == LauncherHit::kTitleBar)
    drag_.ArmMove(*event);
}

void LauncherWindow::mouseMoveEvent(QMouseEvent* event) {
  if (drag_.Motion(*event)) return;
  const QPoint global = event->globalPosition().toPoint();
  const QRect outer = frameGeometry();
  switch (LauncherHitTest({global.x(), global.y()}, outer.x(), outer.y(), outer.width(),
                          outer.height())) {
    case LauncherHit::kBottomRight: setCursor(Qt::SizeFDiagCursor); break;
    case LauncherHit::kRight: setCursor(Qt::SizeHorCursor); break;
    case LauncherHit::kBottom: setCursor(Qt::SizeVerCursor); break;
    case LauncherHit::kTitleBar:
    case LauncherHit::kOutside: unsetCursor(); break;
  }
}

void LauncherWindow::mouseReleaseEvent(QMouseEvent* event) { drag_.Release(*event); }

bool LauncherWindow::focusNextPrevChild(bool next) {
  return tabRing_.Move(focusWidget(), next) || QWidget::focusNextPrevChild(next);
}

// ---- the control server ----

void LauncherWindow::StartServer() {
  // Also when the server was running already.
  if (server_->StartServer())
    addressBox_->setText(
        QString::fromStdU16String(std::u16string(lv::protocol::kServerStartStatus)));
}

void LauncherWindow::StopServer() { server_->StopServer(); }

// ---- the page hand-off and the application-wide filter ----

void LauncherWindow::InstallPageInterface() {
  lv::PageInterfaceWiring wiring;
  wiring.window = lv::page::Window::kLauncher;
  wiring.hosts = lv::BuildPublisherHosts(StartPageHost());
  wiring.client_count = [this] { return server_->ClientCount(); };
  // Not tied to the server's minute: the page's own interface outlives it.
  wiring.jump_to = [this](const std::u16string& address, const QString& handing_document) {
    browser_->Open(ToQString(address), handing_document);
  };
  lv::InstallPageInterface(*browser_, std::move(wiring));
  browser_->SetSoundRule(
      [hosts = lv::BuildPublisherHosts(StartPageHost())](const QString& address) {
        return lv::page::PlaysSoundWithoutGesture(address.toStdU16String(), hosts, std::nullopt);
      });
}

void LauncherWindow::onAddressReached(const QString& url) {
  // Read now: the browser knows it only while it reports.
  const QString handing_document = browser_->HandingDocument();
  // The page's address before the hand-off blanks it.
  const QString page_address = browser_->CurrentAddress();
  LauncherPageSteps steps;
  steps.run_script = [this](std::u16string_view script) { browser_->RunScript(ToQString(script)); };
  steps.stop_server = [this] { StopServer(); };
  steps.navigate = [this](std::u16string_view address) { browser_->Open(ToQString(address)); };
  steps.stop_browser = [this] { browser_->Stop(); };
  steps.hide_launcher = [this] { LeaveForSuccessor(); };
  // Whoever takes the game (start-up connects the game window) shows its window with it.
  steps.start_game = [this, &handing_document, &page_address](const std::u16string& address) {
    // Only the publisher's own top-level page gives its game page the page interface.
    const std::u16string document = handing_document.toStdU16String();
    const std::u16string current = page_address.toStdU16String();
    const lv::page::Caller handing{!document.empty(), document, current};
    const bool by_publisher_page =
        lv::page::GrantedGameOrigin(handing, address, lv::BuildPublisherHosts(StartPageHost()))
            .has_value();
    emit gameAddressHandedOver(ToQString(address), by_publisher_page);
  };
  steps.current_address = [this] { return browser_->CurrentAddress().toStdU16String(); };
  steps.set_address_box = [this](const std::u16string& text) {
    addressBox_->setText(ToQString(text));
  };
  steps.write_line = [](const std::u16string& line) { lv::DebugOutput(line); };
  OnAddressReached(url.toStdU16String(), firstBlankPage_,
                   lv::codepage::ToGbk(StartPageHost().toStdU16String()), steps);
  // The blank page a hand-off leaves behind: nothing shows it until the player comes back, so
  // its renderer need not stay beside the game's.
  if (!isVisible() && url == QLatin1String("about:blank")) browser_->ReleasePage();
}

void LauncherWindow::LeaveForSuccessor() {
  const auto leave = [this] {
    // The player may have gone back from the successor before it was painted: then the
    // launcher is wanted on the screen again.
    if (!successor_.isNull() && !successor_->isVisible()) return;
    hide();
    // The blank page may have arrived while the launcher still showed.
    browser_->ReleasePage();
  };
  if (successor_.isNull()) {
    leave();
    return;
  }
  // The successor is on the screen over the launcher by now, or is about to be: the launcher
  // leaves once the successor has painted itself, so that the desktop never shows between the
  // two windows.
  lv::WhenPainted(successor_, this, leave, kSuccessorPaintBoundMs);
}

bool LauncherWindow::FilterEvent(QObject* receiver, QEvent* event) {
  return lv::launcher::LauncherFilterHandles(lv::TranslateEvent(receiver, event, browser_));
}

}  // namespace lv::launcher
