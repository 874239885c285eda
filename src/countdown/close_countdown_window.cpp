#include "countdown/close_countdown_window.h"

#include <QBitmap>
#include <QColor>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QTimer>

#include "core/game/close_countdown.h"
#include "skins/skins.h"
#include "widgets/skinned_button.h"

namespace lv::countdown {

namespace {

// Blue is this window's colour key: blue parts are see-through.
const QColor kKeyColour(0, 0, 255);

// Sized in pixels rather than points, so the text does not grow with the screen's DPI while its
// rectangles stay fixed.
QFont TipFont(int pixels) {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(pixels);
  return font;
}

// The top-left alignment matters: a picture larger than its rectangle loses its right and bottom
// edges, the same cut the constructor makes when it draws the mask. The parent owns the label.
QLabel* NewPicture(QWidget* parent, const char* name, const QString& skin, QRect geometry) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(geometry);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setPixmap(lv::skins::Load(skin));
  return label;
}

QLabel* NewText(QWidget* parent, const char* name, const QString& text, QRect geometry) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(geometry);
  label->setFont(TipFont(13));
  // A palette, not a style sheet: the window is made at start-up, before the launcher shows.
  QPalette lime = label->palette();
  lime.setColor(QPalette::WindowText, QColor(0, 255, 0));
  label->setPalette(lime);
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

  plaqueImage_ =
      NewPicture(this, "plaqueImage", QStringLiteral("countdown/plaque"), QRect(32, 32, 281, 73));
  arrowUpLeftImage_ = NewPicture(this, "arrowUpLeftImage",
                                 QStringLiteral("countdown/arrow_up_left"), QRect(6, 8, 73, 57));
  arrowUpRightImage_ = NewPicture(
      this, "arrowUpRightImage", QStringLiteral("countdown/arrow_up_right"), QRect(293, 9, 51, 57));
  arrowDownRightImage_ =
      NewPicture(this, "arrowDownRightImage", QStringLiteral("countdown/arrow_down_right"),
                 QRect(271, 78, 66, 41));
  arrowDownLeftImage_ =
      NewPicture(this, "arrowDownLeftImage", QStringLiteral("countdown/arrow_down_left"),
                 QRect(6, 62, 73, 57));
  messageLabel_ =
      NewText(this, "messageLabel", QStringLiteral("秒之后自动关闭。"), QRect(141, 78, 120, 16));
  secondsLabel_ = NewText(this, "secondsLabel", QStringLiteral("5"), QRect(128, 77, 7, 16));

  closePanel_ = new QWidget(this);
  closePanel_->setObjectName(QStringLiteral("closePanel"));
  closePanel_->setGeometry(20, 20, 34, 34);
  auto* closeButton = new widgets::SkinnedButton(closePanel_);
  closeButton->setObjectName(QStringLiteral("closeButton"));
  // One pixel wider than its panel: the pictures show squeezed.
  closeButton->setGeometry(0, 0, 35, 34);
  const QPixmap normal = lv::skins::Load(QStringLiteral("countdown/close_normal"));
  closeButton->SetSkins(normal, lv::skins::Load(QStringLiteral("countdown/close_over")), normal);
  // Ends the process at once, through the loop's end and start-up's teardown.
  connect(closeButton, &widgets::SkinnedButton::clicked, closeButton,
          [] { QCoreApplication::exit(0); });
  closeButton->SetAccessibleTexts(QStringLiteral("关闭"), QStringLiteral("退出游戏"));

  countdownTimer_ = new QTimer(this);
  countdownTimer_->setObjectName(QStringLiteral("countdownTimer"));
  countdownTimer_->setInterval(1000);
  connect(countdownTimer_, &QTimer::timeout, this, &CloseCountdownWindow::onCountdownTick);

  // Cut out whatever stays the key colour once the pictures are drawn.
  QImage surface(size(), QImage::Format_RGB32);
  surface.fill(kKeyColour);
  {
    QPainter painter(&surface);
    for (QLabel* picture : {plaqueImage_, arrowUpLeftImage_, arrowUpRightImage_,
                            arrowDownRightImage_, arrowDownLeftImage_}) {
      painter.setClipRect(picture->geometry());
      painter.drawPixmap(picture->pos(), picture->pixmap());
    }
  }
  QRegion shape(QBitmap::fromImage(surface.createMaskFromColor(kKeyColour.rgb(), Qt::MaskInColor)));
  shape += closePanel_->geometry();
  shape += messageLabel_->geometry();
  shape += secondsLabel_->geometry();
  setMask(shape);
}

CloseCountdownWindow::~CloseCountdownWindow() = default;

void CloseCountdownWindow::onCountdownTick() {
  const game::CountdownTick tick = game::CloseTipTick(secondsLeft_);
  if (tick.end_process) {
    // Through the loop's end and start-up's teardown, so that the pages' stores are written.
    QCoreApplication::exit(0);
    // exit() only asks the loop to end and then comes back here, so the return keeps the last tick
    // from changing the label.
    return;
  }
  secondsLabel_->setText(QString::fromStdString(tick.label));
}

}  // namespace lv::countdown
