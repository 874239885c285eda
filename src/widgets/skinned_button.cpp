#include "widgets/skinned_button.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

using lv::button::Event;
using lv::button::MouseButton;
using lv::button::Picture;

namespace {

MouseButton ToMouseButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return MouseButton::Left;
    case Qt::RightButton: return MouseButton::Right;
    default: return MouseButton::Middle;
  }
}

}  // namespace

SkinnedButton::SkinnedButton(QWidget* owner) : QWidget(owner) {
  setGeometry(0, 0, 50, 50);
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

const QPixmap* SkinnedButton::PictureOf(Picture picture) const {
  switch (picture) {
    case Picture::Normal: return &skinNormal_;
    case Picture::Over: return &skinOver_;
    case Picture::Down: return &skinDown_;
    case Picture::None: break;
  }
  return nullptr;
}

void SkinnedButton::DrawPicture(Picture picture) {
  if (picture == Picture::None) return;
  pending_ = picture;
  repaint();
  pending_ = Picture::None;
}

void SkinnedButton::paintEvent(QPaintEvent* /*event*/) {
  const Picture picture =
      pending_ != Picture::None ? pending_ : lv::button::PictureFor(Event::Paint);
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
}

void SkinnedButton::enterEvent(QEnterEvent* /*event*/) {
  DrawPicture(lv::button::PictureFor(Event::Enter));
}

void SkinnedButton::leaveEvent(QEvent* /*event*/) {
  DrawPicture(lv::button::PictureFor(Event::Leave));
}

void SkinnedButton::mousePressEvent(QMouseEvent* event) {
  DrawPicture(lv::button::PictureFor(Event::Press, ToMouseButton(event->button())));
}

void SkinnedButton::mouseReleaseEvent(QMouseEvent* event) {
  const MouseButton button = ToMouseButton(event->button());
  DrawPicture(lv::button::PictureFor(Event::Release, button));
  const QPoint at = event->position().toPoint();
  if (lv::button::ReleaseClicks(button, static_cast<bool>(onClick_), at.x(), at.y(),
                                skinNormal_.width(), skinNormal_.height())) {
    onClick_(this);
  }
}
