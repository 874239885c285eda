// The game window's two-pixel frame, the only pixels of the window that no child covers: the
// pointer takes the sizing shapes over its edges, and a press of the left button there resizes
// the window by that edge or corner, or moves it by the top row (FramelessDrag). In the
// maximized mode the frame does nothing.
#pragma once

#include <QObject>
#include <QPoint>

#include "adapters/frameless_drag.h"
#include "core/game/game_window_geometry.h"

class QMouseEvent;
class QWidget;

namespace lv::game {

class GameWindowFrame : public QObject {
  Q_OBJECT

 public:
  // Watches window's own mouse events; owned by window.
  explicit GameWindowFrame(QWidget* window);

  void SetMaximized(bool maximized) { maximized_ = maximized; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The frame's hit test for a point in window coordinates; only frame pixels answer.
  HitArea HitAreaAt(QPoint local) const;
  // Each true when the event was the frame's and goes no further.
  bool Press(const QMouseEvent& press);
  bool Motion(const QMouseEvent& motion);

  QWidget* window_;
  bool maximized_ = false;
  FramelessDrag drag_;
};

}  // namespace lv::game
