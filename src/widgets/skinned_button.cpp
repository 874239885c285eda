#include "widgets/skinned_button.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

namespace lv::widgets {

using lv::button::Event;
using lv::button::MouseButton;
using lv::button::Picture;

namespace {

MouseButton ToMouseButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return MouseButton::kLeft;
    case Qt::RightButton: return MouseButton::kRight;
    default: return MouseButton::kMiddle;
  }
}

// A push button to assistive technology, whose press action clicks it.
class SkinnedButtonAccessible : public QAccessibleWidget {
 public:
  explicit SkinnedButtonAccessible(SkinnedButton* button)
      : QAccessibleWidget(button, QAccessible::Button) {}

  QStringList actionNames() const override {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action == pressAction()) {
      static_cast<SkinnedButton*>(widget())->Activate();
    } else {
      QAccessibleWidget::doAction(action);
    }
  }
};

QAccessibleInterface* SkinnedButtonAccessibleFactory(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String(SkinnedButton::staticMetaObject.className()) &&
      object != nullptr && object->isWidgetType()) {
    return new SkinnedButtonAccessible(static_cast<SkinnedButton*>(object));
  }
  return nullptr;
}

}  // namespace

SkinnedButton::SkinnedButton(QWidget* owner) : QWidget(owner) {
  static const bool factory_installed = [] {
    QAccessible::installFactory(SkinnedButtonAccessibleFactory);
    return true;
  }();
  (void)factory_installed;
  setGeometry(0, 0, 50, 50);
  // Reached by Tab only: a mouse click leaves the focus where it was, as before.
  setFocusPolicy(Qt::TabFocus);
  // The button is drawn over its parent's surface: what it does not cover stays the parent's.
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(false);
}

SkinnedButton::~SkinnedButton() = default;

void SkinnedButton::SetSkinNormal(const QPixmap* value) {
  if (value == nullptr) return;
  skinNormal_ = *value;
  NormalPictureChanged();
}

void SkinnedButton::SetSkinOver(const QPixmap* value) {
  if (value == nullptr) return;
  skinOver_ = *value;
}

void SkinnedButton::SetSkinDown(const QPixmap* value) {
  if (value == nullptr) return;
  skinDown_ = *value;
}

void SkinnedButton::SetSkins(const QPixmap& normal, const QPixmap& over, const QPixmap& down) {
  SetSkinOver(over);
  SetSkinDown(down);
  SetSkinNormal(normal);
}

void SkinnedButton::NormalPictureChanged() { update(); }

void SkinnedButton::Activate() { emit clicked(); }

bool SkinnedButton::HasClickReceiver() const {
  return isSignalConnected(QMetaMethod::fromSignal(&SkinnedButton::clicked));
}

void SkinnedButton::SetAccessibleTexts(const QString& name, const QString& description) {
  setAccessibleName(name);
  setAccessibleDescription(description);
}

const QPixmap* SkinnedButton::PictureOf(Picture picture) const {
  switch (picture) {
    case Picture::kNormal: return &skinNormal_;
    case Picture::kOver: return &skinOver_;
    case Picture::kDown: return &skinDown_;
    case Picture::kNone: break;
  }
  return nullptr;
}

void SkinnedButton::DrawPicture(Picture picture) {
  if (picture == Picture::kNone) return;
  pending_ = picture;
  repaint();
  pending_ = Picture::kNone;
}

void SkinnedButton::paintEvent(QPaintEvent* /*event*/) {
  const Picture picture =
      pending_ != Picture::kNone ? pending_ : lv::button::PictureFor(Event::kPaint);
  shown_ = picture;
  const QPixmap* pixmap = PictureOf(picture);
  if (pixmap == nullptr || pixmap->isNull()) return;
  // The picture is stretched over the part of the button that its parent has room for, so a
  // button wider or taller than its parent shows its whole picture squeezed.
  QRect target = rect();
  if (parentWidget() != nullptr) {
    target &= QRect(mapFromParent(QPoint(0, 0)), parentWidget()->size());
  }
  if (target.isEmpty()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawPixmap(target, *pixmap);
  if (hasFocus()) {
    // Only a button reached by Tab has the focus: show the keyboard where it is.
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
    painter.drawRect(target.adjusted(0, 0, -1, -1));
  }
}

void SkinnedButton::enterEvent(QEnterEvent* /*event*/) {
  DrawPicture(lv::button::PictureFor(Event::kEnter));
}

void SkinnedButton::leaveEvent(QEvent* /*event*/) {
  DrawPicture(lv::button::PictureFor(Event::kLeave));
}

void SkinnedButton::mousePressEvent(QMouseEvent* event) {
  DrawPicture(lv::button::PictureFor(Event::kPress, ToMouseButton(event->button())));
}

void SkinnedButton::mouseReleaseEvent(QMouseEvent* event) {
  const MouseButton button = ToMouseButton(event->button());
  DrawPicture(lv::button::PictureFor(Event::kRelease, button));
  const QPoint at = event->position().toPoint();
  // The area in logical pixels, as the release position: a picture painted at twice the size
  // for a high-density screen covers the same area as its own painting.
  const QSize area = skinNormal_.deviceIndependentSize().toSize();
  if (lv::button::ReleaseClicks(button, HasClickReceiver(), at.x(), at.y(), area.width(),
                                area.height())) {
    emit clicked();
  }
}

void SkinnedButton::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (!event->isAutoRepeat()) Activate();
      event->accept();
      return;
    default: QWidget::keyPressEvent(event);
  }
}

void SkinnedButton::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void SkinnedButton::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

}  // namespace lv::widgets
