#include "launcher/launcher_window.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <ctime>

#include "app/globals.h"
#include "widgets/skinned_button.h"
#include "core/launcher_hit_test.h"
#include "core/random_generator.h"
#include "core/start_page.h"
#include "lanternvale/build_config.h"
#include "adapters/browser_cache_clearer.h"
#include "adapters/web_browser.h"
#include "skins/skins.h"

namespace {

// The colour key: every pixel of exactly this colour is cut out of the window.
const QColor kKeyColour(255, 0, 255);

QFont LauncherFont() {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  return font;
}

QLabel* NewPicture(QWidget* parent, const QString& skin, QRect geometry) {
  auto* label = new QLabel(parent);
  label->setGeometry(geometry);
  label->setPixmap(lv::skins::Load(skin));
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
  button->SetSkins(normal_picture, normal_picture, down == normal ? normal_picture : lv::skins::Load(down));
  return button;
}

}  // namespace

QString LauncherWindow::StartPageHost = QString::fromUtf8(lv::config::kStartPageHost.data(),
                                                  static_cast<qsizetype>(lv::config::kStartPageHost.size()));

LauncherWindow::LauncherWindow(QWidget* owner) : QWidget(owner, Qt::Window | Qt::FramelessWindowHint) {
  CreateControls();
  ChannelId = lv::config::kChannelId;
  IsFirstBlankPage = true;
  FormCreate();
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
  setAutoFillBackground(true);
  setMouseTracking(true);

  Image1 = NewPicture(this, QStringLiteral("launcher/background"), QRect(0, 0, kClientWidth, kClientHeight));

  Label1 = new QLabel(QStringLiteral("v17.05.22.01"), this);
  Label1->move(1014, 602);
  Label1->setFont(LauncherFont());
  Label1->setStyleSheet(QStringLiteral("QLabel { color: grey; background: transparent; }"));
  Label1->setAttribute(Qt::WA_TransparentForMouseEvents);
  Label1->adjustSize();

  Image2 = NewPicture(this, QStringLiteral("launcher/notice"), QRect(600, 573, 339, 37));

  Edit1 = new QLineEdit(this);
  Edit1->setGeometry(128, 587, 329, 21);
  Edit1->setText(QStringLiteral("client://loadgame|http://") + StartPageHost +
                 QStringLiteral("/game/play.html?server=1"));

  Button1 = new QPushButton(QStringLiteral("GO"), this);
  Button1->setGeometry(471, 585, 75, 25);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  setTabOrder(Edit1, Button1);

  const QSize link(128, 35);
  Panel1 = NewPanel(this, QRect(490, 204, 128, 35));
  GraphicButton0 = NewButton(Panel1, link, QStringLiteral("launcher/link1_normal"), QStringLiteral("launcher/link1_down"));
  GraphicButton0->SetOnClick([this](SkinnedButton* sender) { GraphicButton0Click(sender); });
  Panel2 = NewPanel(this, QRect(620, 204, 128, 35));
  GraphicButton2 = NewButton(Panel2, link, QStringLiteral("launcher/link2_normal"), QStringLiteral("launcher/link2_down"));
  GraphicButton2->SetOnClick([this](SkinnedButton* sender) { GraphicButton2Click(sender); });
  Panel3 = NewPanel(this, QRect(750, 204, 128, 35));
  GraphicButton3 = NewButton(Panel3, link, QStringLiteral("launcher/link3_normal"), QStringLiteral("launcher/link3_down"));
  GraphicButton3->SetOnClick([this](SkinnedButton* sender) { GraphicButton3Click(sender); });
  Panel4 = NewPanel(this, QRect(880, 204, 128, 36));
  GraphicButton4 = NewButton(Panel4, link, QStringLiteral("launcher/link4_normal"), QStringLiteral("launcher/link4_down"));
  GraphicButton4->SetOnClick([this](SkinnedButton* sender) { GraphicButton4Click(sender); });

  Panel5 = NewPanel(this, QRect(1064, 143, 31, 33));
  GraphicButton5 = NewButton(Panel5, QSize(31, 33), QStringLiteral("launcher/close"), QStringLiteral("launcher/close"));
  GraphicButton5->SetOnClick([this](SkinnedButton* sender) { GraphicButton5Click(sender); });

  Panel6 = NewPanel(this, QRect(485, 195, 605, 365));
  QPalette black = Panel6->palette();
  black.setColor(QPalette::Window, Qt::black);
  Panel6->setPalette(black);
  Panel6->setAutoFillBackground(true);
  WebBrowser1 = new lv::WebBrowser(Panel6);
  // Larger than its panel: the panel cuts off where the scroll bars would be.
  WebBrowser1->setGeometry(0, 0, 630, 400);
  WebBrowser1->setFocusPolicy(Qt::ClickFocus);
  connect(WebBrowser1, &lv::WebBrowser::navigateComplete2, this, &LauncherWindow::WebBrowser1NavigateComplete2);

  Panel7 = NewPanel(this, QRect(1020, 143, 31, 33));
  GraphicButton1 = NewButton(Panel7, QSize(31, 33), QStringLiteral("launcher/minimize"), QStringLiteral("launcher/minimize"));
  GraphicButton1->SetOnClick([this](SkinnedButton* sender) { GraphicButton1Click(sender); });

  Panel8 = NewPanel(this, QRect(1002, 570, 88, 21));
  GraphicButton6 = NewButton(Panel8, QSize(88, 21), QStringLiteral("launcher/clear_cache"), QStringLiteral("launcher/clear_cache"));
  GraphicButton6->SetOnClick([this](SkinnedButton* sender) { GraphicButton6Click(sender); });

  Timer1 = new QTimer(this);
  Timer1->setInterval(60000);
  connect(Timer1, &QTimer::timeout, this, &LauncherWindow::Timer1Timer);
  Timer1->start();

  // Centred on the screen when first shown.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    move(area.x() + (area.width() - kClientWidth) / 2, area.y() + (area.height() - kClientHeight) / 2);
  }
}

void LauncherWindow::FormCreate() {
  // 1. The launcher's application-wide filter, until the first hand-off replaces it.
  InstallMessageFilter();
  // The cache button keeps every cookie: watch them from before the first page.
  lv::BrowserCacheClearer::ForProfile(lv::WebBrowser::SharedProfile());
  // 2. The blank page first.
  WebBrowser1->Navigate(QStringLiteral("about:blank"));
  // 3. The debug address box and its button only show in debug mode.
  Edit1->hide();
  Button1->hide();
  // 4.
  Label1->setText(QString::fromUtf8(lv::config::kVersionLabel.data(),
                                    static_cast<qsizetype>(lv::config::kVersionLabel.size())));
  Label1->adjustSize();
  // 5.
  LoadStartPage();
  // 6.
  EnsureShortcuts();
  UpdateShape();
  // 7.
  StartServer();
}

void LauncherWindow::LoadStartPage() {
  if (lv::launcher::IsDebugChannel(ChannelId)) {
    WebBrowser1->Navigate(QStringLiteral("about:blank"));
    Edit1->show();
    Button1->show();
    UpdateShape();
    return;
  }
  const std::string address = lv::launcher::NextStartPageAddress(lv::ThreadRandom(), static_cast<std::int64_t>(std::time(nullptr)),
                                                                 StartPageHost.toStdString(), ChannelId);
  WebBrowser1->Navigate(QString::fromStdString(address));
}

void LauncherWindow::UpdateShape() {
  // The window's surface as it shows: the key colour, the skin and the notice over it, the
  // label; whatever is still exactly the key colour is cut out. The surface starts opaque and
  // stays so, so it is painted without alpha: no conversion before the colour test.
  QImage surface(size(), QImage::Format_RGB32);
  surface.fill(kKeyColour);
  {
    QPainter painter(&surface);
    for (QLabel* picture : {Image1, Image2}) {
      const QPixmap pixmap = picture->pixmap();
      if (!pixmap.isNull()) {
        painter.setClipRect(picture->geometry());
        painter.drawPixmap(picture->pos(), pixmap);
      }
    }
    painter.setClipping(false);
  }
  QRegion shape(QBitmap::fromImage(surface.createMaskFromColor(kKeyColour.rgb(), Qt::MaskInColor)));
  // Child windows are never cut out; the label's text is drawn over whatever lies beneath.
  for (QWidget* child : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Button1),
                         Panel1, Panel2, Panel3, Panel4, Panel5, Panel6, Panel7, Panel8}) {
    if (child->isVisibleTo(this)) shape += child->geometry();
  }
  setMask(shape);
}

void LauncherWindow::Button1Click() { WebBrowser1->Navigate(Edit1->text()); }

void LauncherWindow::GraphicButton1Click(SkinnedButton* /*sender*/) { setWindowState(windowState() | Qt::WindowMinimized); }

void LauncherWindow::GraphicButton5Click(SkinnedButton* /*sender*/) {
  if (Timer1->isActive()) Timer1->stop();
  StopServer();
  close();
}

void LauncherWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  // The main window: closing it ends the message loop.
  if (Form1 == this) QCoreApplication::quit();
}

int LauncherWindow::HitTest(QPoint global) const {
  const QRect outer = frameGeometry();
  return static_cast<int>(lv::launcher::LauncherHitTest(lv::launcher::PackPoint(global.x(), global.y()), outer.x(),
                                                        outer.y(), outer.width(), outer.height()));
}

void LauncherWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint global = event->globalPosition().toPoint();
  if (HitTest(global) != static_cast<int>(lv::launcher::LauncherHit::kCaption)) return;
  // Sizing strips do nothing on press: the window's size is fixed.
  if (windowHandle() != nullptr && windowHandle()->startSystemMove()) return;
  moving_ = true;
  move_start_global_ = global;
  move_start_pos_ = pos();
}

void LauncherWindow::mouseMoveEvent(QMouseEvent* event) {
  const QPoint global = event->globalPosition().toPoint();
  if (moving_) {
    move(move_start_pos_ + (global - move_start_global_));
    return;
  }
  switch (static_cast<lv::launcher::LauncherHit>(HitTest(global))) {
    case lv::launcher::LauncherHit::kBottomRight:
      setCursor(Qt::SizeFDiagCursor);
      break;
    case lv::launcher::LauncherHit::kRight:
      setCursor(Qt::SizeHorCursor);
      break;
    case lv::launcher::LauncherHit::kBottom:
      setCursor(Qt::SizeVerCursor);
      break;
    default:
      unsetCursor();
      break;
  }
}

void LauncherWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) moving_ = false;
}
