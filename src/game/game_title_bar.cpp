#include "game/game_title_bar.h"

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QString>

#include "skins/skins.h"
#include "widgets/skinned_button.h"

namespace lv::game {
namespace {

QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.width, r.height); }

void PaintBackground(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

QLabel* MakeImage(QWidget* parent, const char* name, const char* skin, bool stretch) {
  auto* image = new QLabel(parent);
  image->setObjectName(QString::fromLatin1(name));
  image->setPixmap(lv::skins::Load(QString::fromLatin1(skin)));
  image->setScaledContents(stretch);
  image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return image;
}

// A title-bar button with what a screen reader says of it.
widgets::SkinnedButton* MakeButton(QWidget* parent, const char* name, const char* skin, QRect place,
                                   const QString& spoken, const QString& description) {
  auto* button = new widgets::SkinnedButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->SetAccessibleTexts(spoken, description);
  const QString base = QStringLiteral("game/") + QString::fromLatin1(skin);
  button->SetSkinNormal(lv::skins::Load(base + QStringLiteral("_normal")));
  button->SetSkinOver(lv::skins::Load(base + QStringLiteral("_over")));
  button->SetSkinDown(lv::skins::Load(base + QStringLiteral("_down")));
  button->setGeometry(place);
  return button;
}

}  // namespace

GameTitleBar::GameTitleBar(QWidget* window) : QWidget(window), drag_(window) {
  setObjectName(QStringLiteral("titleBar"));
  PaintBackground(this, Qt::black);
  // Created bottom first: later pieces lie on top of earlier ones.
  titleImage_ = MakeImage(this, "titleImage", "game/title_texture", true);
  titleLabel_ = new QLabel(QStringLiteral("       "), this);
  titleLabel_->setObjectName(QStringLiteral("titleLabel"));
  {
    QFont font(QStringLiteral("Microsoft YaHei UI Light"));
    font.setPixelSize(17);
    font.setBold(true);
    titleLabel_->setFont(font);
    QPalette palette = titleLabel_->palette();
    palette.setColor(QPalette::WindowText, QColor(0xA0, 0xA0, 0xA0));
    titleLabel_->setPalette(palette);
    PaintBackground(titleLabel_, Qt::white);
    titleLabel_->move(383, 9);
    titleLabel_->adjustSize();
  }
  QLabel* figure = MakeImage(this, "titleFigure", "game/title_figure", false);
  figure->setGeometry(0, 0, 110, 45);
  QLabel* logo = MakeImage(this, "titleLogo", "game/title_logo", false);
  logo->setGeometry(74, 2, 101, 45);
  // The logo pieces have no events: a press there neither moves the window nor reaches the frame.
  figure->setAttribute(Qt::WA_NoMousePropagation);
  logo->setAttribute(Qt::WA_NoMousePropagation);

  buttonStrip_ = new QWidget(this);
  buttonStrip_->setObjectName(QStringLiteral("buttonStrip"));
  PaintBackground(buttonStrip_, Qt::black);
  buttonStripImage_ = MakeImage(buttonStrip_, "buttonStripImage", "game/buttons_texture", false);
  closeButton_ = MakeButton(buttonStrip_, "closeButton", "close", QRect(358, 2, 57, 24),
                            QStringLiteral("关闭"), QStringLiteral("退出游戏"));
  maximizeButton_ =
      MakeButton(buttonStrip_, "maximizeButton", "maximize", QRect(329, 2, 29, 24),
                 QStringLiteral("最大化"), QStringLiteral("在最大化和普通大小之间切换"));
  minimizeButton_ = MakeButton(buttonStrip_, "minimizeButton", "minimize", QRect(300, 2, 29, 24),
                               QStringLiteral("最小化"), QStringLiteral("最小化游戏窗口"));
  hideButton_ =
      MakeButton(buttonStrip_, "hideButton", "hide", QRect(170, 18, 81, 24),
                 QStringLiteral("隐藏到托盘"), QStringLiteral("隐藏游戏窗口，按 F9 恢复"));
  refreshButton_ = MakeButton(buttonStrip_, "refreshButton", "refresh", QRect(85, 18, 81, 24),
                              QStringLiteral("刷新"), QStringLiteral("重新载入游戏页面"));
  changeServerButton_ =
      MakeButton(buttonStrip_, "changeServerButton", "change_server", QRect(0, 18, 81, 24),
                 QStringLiteral("换服"), QStringLiteral("回到登录器选择服务器"));
  using widgets::SkinnedButton;
  connect(closeButton_, &SkinnedButton::clicked, this, &GameTitleBar::closeClicked);
  connect(maximizeButton_, &SkinnedButton::clicked, this, &GameTitleBar::modeToggleRequested);
  connect(minimizeButton_, &SkinnedButton::clicked, this, &GameTitleBar::minimizeClicked);
  connect(hideButton_, &SkinnedButton::clicked, this, &GameTitleBar::hideClicked);
  connect(refreshButton_, &SkinnedButton::clicked, this, &GameTitleBar::refreshClicked);
  connect(changeServerButton_, &SkinnedButton::clicked, this, &GameTitleBar::changeServerClicked);

  for (QWidget* w : {static_cast<QWidget*>(titleImage_), static_cast<QWidget*>(buttonStripImage_),
                     static_cast<QWidget*>(titleLabel_)})
    w->installEventFilter(this);
}

void GameTitleBar::LayOut(const Layout& layout) {
  setGeometry(ToQRect(layout.title_bar));
  titleImage_->setGeometry(ToQRect(layout.title_image));
  buttonStrip_->setGeometry(ToQRect(layout.button_strip));
  buttonStripImage_->setGeometry(0, 0, layout.button_strip.width, layout.button_strip.height);
}

void GameTitleBar::SetTitle(const QString& title) {
  titleLabel_->setText(title);
  titleLabel_->adjustSize();
}

std::array<QWidget*, 6> GameTitleBar::ButtonsLeftToRight() const {
  return {changeServerButton_, refreshButton_,  hideButton_,
          minimizeButton_,     maximizeButton_, closeButton_};
}

bool GameTitleBar::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const auto* press = static_cast<QMouseEvent*>(event);
      if (movable_ && press->button() == Qt::LeftButton) drag_.ArmMove(*press);
      return true;
    }
    case QEvent::MouseButtonDblClick:
      // The left button's only: the others have no part in moving or sizing the window.
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) emit modeToggleRequested();
      return true;
    case QEvent::MouseMove:
      if (drag_.Active()) {
        drag_.Motion(*static_cast<QMouseEvent*>(event));
        return true;
      }
      break;
    case QEvent::MouseButtonRelease:
      if (drag_.Active()) {
        drag_.Release(*static_cast<QMouseEvent*>(event));
        return true;
      }
      break;
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace lv::game
