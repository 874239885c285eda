// The skinned three-picture button used for every button of the three windows. It has no
// caption: it shows its normal, hover or pressed picture and clicks when the left button is
// released inside the area of its normal picture. For the keyboard and screen readers it is a
// push button: Tab reaches it, Space or Enter clicks it, and its accessible name and
// description (set by its window) say what it does.
#pragma once

#include <QPixmap>
#include <QWidget>
#include <functional>

#include "core/graphic_button_rules.h"

namespace lv::widgets {

class SkinnedButton : public QWidget {
  Q_OBJECT

 public:
  // An empty button at 0, 0, 50 x 50; the window sets place, size and pictures, and connects
  // to clicked().
  explicit SkinnedButton(QWidget* owner = nullptr);
  ~SkinnedButton() override;

  // Copy the picture into the button (the caller keeps its own). A null pointer is ignored.
  // Only a new normal picture repaints the button.
  void SetSkinNormal(const QPixmap* value);
  void SetSkinOver(const QPixmap* value);
  void SetSkinDown(const QPixmap* value);
  // Convenience forms for a picture held by value; a null pixmap empties the picture.
  void SetSkinNormal(const QPixmap& value) { SetSkinNormal(&value); }
  void SetSkinOver(const QPixmap& value) { SetSkinOver(&value); }
  void SetSkinDown(const QPixmap& value) { SetSkinDown(&value); }
  // The same picture for all three states.
  void SetSkins(const QPixmap& normal, const QPixmap& over, const QPixmap& down);

  const QPixmap& SkinNormal() const { return skinNormal_; }
  const QPixmap& SkinOver() const { return skinOver_; }
  const QPixmap& SkinDown() const { return skinDown_; }

  // The click as a screen reader's press action or the keyboard asks for it.
  void Activate();
  // The words a screen reader speaks: setAccessibleName and setAccessibleDescription.
  void SetAccessibleTexts(const QString& name, const QString& description);

  // Which picture shows now (what was drawn last).
  lv::button::Picture ShownPicture() const { return shown_; }

 signals:
  // A release that counts as a click, a screen reader's press action or Space/Enter.
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // Shows one picture at once. An external repaint shows the normal picture again.
  void DrawPicture(lv::button::Picture picture);
  void NormalPictureChanged();
  const QPixmap* PictureOf(lv::button::Picture picture) const;
  // Something listens to clicked(): a button nobody listens to only redraws on a release.
  bool HasClickReceiver() const;

  QPixmap skinNormal_;
  QPixmap skinOver_;
  QPixmap skinDown_;
  lv::button::Picture shown_ = lv::button::Picture::kNormal;
  // The picture that the next paint event draws instead of the normal one (set by DrawPicture).
  lv::button::Picture pending_ = lv::button::Picture::kNone;
};

}  // namespace lv::widgets
