#include "countdown/close_countdown_window.h"

#include <QBitmap>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <cstdlib>

#include "app/globals.h"
#include "widgets/skinned_button.h"
#include "core/close_countdown.h"
#include "skins/skins.h"

namespace {

// Blue is this window's colour key: blue parts are see-through.
const QColor kKeyColour(0, 0, 255);

QFont TipFont(int pixels) {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(pixels);
  return font;
}

QLabel* NewPicture(QWidget* parent, const QString& skin, QRect geometry) {
  auto* label = new QLabel(parent);
  label->setGeometry(geometry);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setPixmap(lv::skins::Load(skin));
  return label;
}

QLabel* NewText(QWidget* parent, const QString& text, QRect geometry) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(geometry);
  label->setFont(TipFont(13));
  label->setStyleSheet(QStringLiteral("QLabel { color: lime; background: transparent; }"));
  return label;
}

}  // namespace

CloseCountdownWindow::CloseCountdownWindow(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setWindowTitle(QStringLiteral("Form3"));
  move(0, 0);
  setFixedSize(kClientWidth, kClientHeight);
  setFont(TipFont(11));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kKeyColour);
  setPalette(palette);
  setAutoFillBackground(true);

  Image1 = NewPicture(this, QStringLiteral("countdown/plaque"), QRect(32, 32, 281, 73));
  Image2 = NewPicture(this, QStringLiteral("countdown/arrow_up_left"), QRect(6, 8, 73, 57));
  Image3 = NewPicture(this, QStringLiteral("countdown/arrow_up_right"), QRect(293, 9, 51, 57));
  Image4 = NewPicture(this, QStringLiteral("countdown/arrow_down_right"), QRect(271, 78, 66, 41));
  Image5 = NewPicture(this, QStringLiteral("countdown/arrow_down_left"), QRect(6, 62, 73, 57));
  Label1 = NewText(this, QStringLiteral("秒之后自动关闭。"), QRect(141, 78, 120, 16));
  Label2 = NewText(this, QStringLiteral("5"), QRect(128, 77, 7, 16));

  Panel1 = new QWidget(this);
  Panel1->setGeometry(20, 20, 34, 34);
  GraphicButton1 = new SkinnedButton(Panel1);
  // One pixel wider than its panel: the pictures show squeezed.
  GraphicButton1->setGeometry(0, 0, 35, 34);
  const QPixmap normal = lv::skins::Load(QStringLiteral("countdown/close_normal"));
  GraphicButton1->SetSkins(normal, lv::skins::Load(QStringLiteral("countdown/close_over")), normal);
  GraphicButton1->SetOnClick([this](SkinnedButton* sender) { GraphicButton1Click(sender); });

  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &CloseCountdownWindow::Timer1Timer);

  // Cut out whatever stays the key colour once the pictures are drawn.
  QImage surface(size(), QImage::Format_RGB32);
  surface.fill(kKeyColour);
  {
    QPainter painter(&surface);
    for (QLabel* picture : {Image1, Image2, Image3, Image4, Image5}) {
      painter.setClipRect(picture->geometry());
      painter.drawPixmap(picture->pos(), picture->pixmap());
    }
  }
  QRegion shape(QBitmap::fromImage(surface.createMaskFromColor(kKeyColour.rgb(), Qt::MaskInColor)));
  shape += Panel1->geometry();
  shape += Label1->geometry();
  shape += Label2->geometry();
  setMask(shape);
}

CloseCountdownWindow::~CloseCountdownWindow() = default;

void CloseCountdownWindow::Timer1Timer() {
  const lv::game::CountdownTick tick = lv::game::CloseTipTick(CloseTipSeconds);
  if (tick.end_process) std::exit(0);
  Label2->setText(QString::fromStdString(tick.label));
}

void CloseCountdownWindow::GraphicButton1Click(SkinnedButton* /*sender*/) { std::exit(0); }
