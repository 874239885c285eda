// The game window's skinned title bar: its pictures, the page's title and its six buttons. It
// moves its window by the pointer (FramelessDrag) and tells the window everything else by its
// signals, so it needs to know nothing of the window but that it is one.
#pragma once

#include <QWidget>
#include <array>

#include "adapters/frameless_drag.h"
#include "core/game/game_window_geometry.h"

class QLabel;
class QString;

namespace lv::widgets {
class SkinnedButton;
}

namespace lv::game {

class GameTitleBar : public QWidget {
  Q_OBJECT

 public:
  // window: the top-level window that holds the title bar and that it moves.
  explicit GameTitleBar(QWidget* window);

  // Places the title bar in its window and its pieces in it, by the window's layout.
  void LayOut(const Layout& layout);
  void SetTitle(const QString& title);
  // A press on the title bar moves the window only while this holds (not in the maximized
  // mode).
  void SetMovable(bool movable) { movable_ = movable; }
  // The buttons in the order Tab walks them: from left to right.
  std::array<QWidget*, 6> ButtonsLeftToRight() const;

 signals:
  void closeClicked();
  // The maximize button, or a double-click with the left button on the bar's pictures or title.
  void modeToggleRequested();
  void minimizeClicked();
  void hideClicked();
  void refreshClicked();
  void changeServerClicked();

 protected:
  // The bar's picture, its button strip and its title: press, drag and double-click.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* titleImage_ = nullptr;
  QLabel* titleLabel_ = nullptr;
  QWidget* buttonStrip_ = nullptr;
  QLabel* buttonStripImage_ = nullptr;
  widgets::SkinnedButton* closeButton_ = nullptr;
  widgets::SkinnedButton* maximizeButton_ = nullptr;
  widgets::SkinnedButton* minimizeButton_ = nullptr;
  widgets::SkinnedButton* hideButton_ = nullptr;
  widgets::SkinnedButton* refreshButton_ = nullptr;
  widgets::SkinnedButton* changeServerButton_ = nullptr;
  bool movable_ = true;
  FramelessDrag drag_;
};

}  // namespace lv::game
