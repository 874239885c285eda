// Moving and resizing a window without a frame by the pointer. A press arms the drag; at the
// first motion the window manager takes it over (its own move or resize, which follows the
// pointer from there), and where there is none the window is moved or resized here, from the
// press on. A click or double-click that does not move never hands the pointer to the window
// manager, which may take it late and swallow the following click.
#pragma once

#include <QPoint>
#include <QRect>
#include <functional>

class QMouseEvent;
class QWidget;

namespace lv {

class FramelessDrag {
 public:
  // The rectangle a resize by hand gives: from the window's rectangle at the press and the
  // pointer's way since then.
  using ResizeByHand = std::function<QRect(const QRect& start, QPoint delta)>;

  explicit FramelessDrag(QWidget* window) : window_(window) {}

  // A press of the left button that moves the window.
  void ArmMove(const QMouseEvent& press);
  // A press of the left button on a sizing border: those edges follow the pointer.
  void ArmResize(const QMouseEvent& press, Qt::Edges edges, ResizeByHand by_hand);

  // A motion while a drag may run. True when the drag took it (the window does nothing else
  // with it); false when no drag runs, also when the release went to the window manager.
  bool Motion(const QMouseEvent& motion);
  // True when the release of the left button ended a drag.
  bool Release(const QMouseEvent& release);
  bool Active() const { return state_ != State::kNone; }

  // The pointer's shape over a sizing border of those edges.
  static Qt::CursorShape SizingCursor(Qt::Edges edges);

 private:
  // kMoveArmed, kResizeArmed: pressed, not yet moved; kSystem: the window manager runs it;
  // kMove, kResize: done here, where the window manager offers neither.
  enum class State { kNone, kMoveArmed, kMove, kResizeArmed, kResize, kSystem };
  void Arm(State state, const QMouseEvent& press);

  QWidget* window_;
  State state_ = State::kNone;
  QPoint startGlobal_;
  QPoint startPos_;
  QRect startGeometry_;
  Qt::Edges edges_;
  ResizeByHand byHand_;
};

}  // namespace lv
