#include "adapters/frameless_drag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace lv {

void FramelessDrag::Arm(State state, const QMouseEvent& press) {
  state_ = state;
  startGlobal_ = press.globalPosition().toPoint();
  startPos_ = window_->pos();
  startGeometry_ = window_->geometry();
}

void FramelessDrag::ArmMove(const QMouseEvent& press) { Arm(State::kMoveArmed, press); }

void FramelessDrag::ArmResize(const QMouseEvent& press, Qt::Edges edges, ResizeByHand by_hand) {
  Arm(State::kResizeArmed, press);
  edges_ = edges;
  byHand_ = std::move(by_hand);
}

bool FramelessDrag::Motion(const QMouseEvent& motion) {
  // The release may have gone to the window manager during its drag: the drag is over.
  if (!motion.buttons().testFlag(Qt::LeftButton)) state_ = State::kNone;
  if (state_ == State::kNone) return false;
  if (state_ == State::kSystem) return true;  // the window manager has it
  const QPoint delta = motion.globalPosition().toPoint() - startGlobal_;
  if (state_ == State::kMoveArmed || state_ == State::kResizeArmed) {
    if (delta.isNull()) return true;
    // The window manager takes over from the pointer's place now (the window follows from
    // here); without one, the window follows by hand from the press on.
    const bool moving = state_ == State::kMoveArmed;
    QWindow* window = window_->windowHandle();
    if (window != nullptr &&
        (moving ? window->startSystemMove() : window->startSystemResize(edges_))) {
      state_ = State::kSystem;
      return true;
    }
    state_ = moving ? State::kMove : State::kResize;
  }
  if (state_ == State::kMove) {
    window_->move(startPos_ + delta);
  } else if (byHand_) {
    window_->setGeometry(byHand_(startGeometry_, delta));
  }
  return true;
}

bool FramelessDrag::Release(const QMouseEvent& release) {
  if (state_ == State::kNone || release.button() != Qt::LeftButton) return false;
  state_ = State::kNone;
  return true;
}

Qt::CursorShape FramelessDrag::SizingCursor(Qt::Edges edges) {
  const bool horizontal = edges.testAnyFlags(Qt::LeftEdge | Qt::RightEdge);
  const bool vertical = edges.testAnyFlags(Qt::TopEdge | Qt::BottomEdge);
  if (horizontal && vertical) {
    const bool falling =
        edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge);
    return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
  }
  if (horizontal) return Qt::SizeHorCursor;
  if (vertical) return Qt::SizeVerCursor;
  return Qt::ArrowCursor;
}

}  // namespace lv
