/*
 * Turns the mouse events of one window into moves and resizes of it. The event filter sends
 * presses and motion through a hit test that answers only for pixels no child covers. A title-bar
 * hit arms a move in the drag object, an edge or corner hit arms a resize, and later motion and
 * the release go to that same object. When the filter returns true the event stops there; false
 * lets the window handle it too.
 */
#include "game/game_window_frame.h"

#include <QEvent>
#include <QMouseEvent>
#include <QRect>
#include <QWidget>

namespace lv::game {
namespace {

QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.width, r.height); }

Qt::Edges ToQtEdges(Edges edges) {
  Qt::Edges result;
  if (edges.left) result |= Qt::LeftEdge;
  if (edges.top) result |= Qt::TopEdge;
  if (edges.right) result |= Qt::RightEdge;
  if (edges.bottom) result |= Qt::BottomEdge;
  return result;
}

// The smallest window a drag of its edges can leave: the title bar's button strip plus frame.
constexpr Size kMinimumDragSize{kButtonStripWidth + 2 * kPadding, kTitleBarHeight + 2 * kPadding};

}  // namespace

GameWindowFrame::GameWindowFrame(QWidget* window)
    : QObject(window), window_(window), drag_(window) {
  setObjectName(QStringLiteral("windowFrame"));
  window->setMouseTracking(true);  // the frame shows the sizing cursors
  window->installEventFilter(this);
}

HitArea GameWindowFrame::HitAreaAt(QPoint local) const {
  // Children cover everything but the two-pixel frame; their pixels are not the frame's.
  if (!window_->rect().contains(local) || window_->childAt(local) != nullptr)
    return HitArea::kInherited;
  // The rectangle below starts at the window's x() and y(), which are screen coordinates for a
  // top-level window, so the point has to be global as well.
  const QPoint global = window_->mapToGlobal(local);
  return HitTest({window_->x(), window_->y(), window_->width(), window_->height()},
                 {global.x(), global.y()}, maximized_);
}

bool GameWindowFrame::Press(const QMouseEvent& press) {
  if (press.button() != Qt::LeftButton) return false;
  const HitArea area = HitAreaAt(press.position().toPoint());
  if (area == HitArea::kTitleBar) {
    drag_.ArmMove(press);
    return true;
  }
  const Edges edges = ResizeEdges(area);
  if (!edges.any()) return false;
  // Edges are captured by value, so the callback stays valid after Press has returned.
  drag_.ArmResize(press, ToQtEdges(edges), [edges](const QRect& s, QPoint delta) {
    return ToQRect(ResizeRect({s.x(), s.y(), s.width(), s.height()}, edges, {delta.x(), delta.y()},
                              kMinimumDragSize));
  });
  return true;
}

bool GameWindowFrame::Motion(const QMouseEvent& motion) {
  // The drag gets the motion first; once it takes the event, the cursor is left as it is.
  if (drag_.Motion(motion)) return true;
  const Edges edges = ResizeEdges(HitAreaAt(motion.position().toPoint()));
  if (edges.any())
    window_->setCursor(FramelessDrag::SizingCursor(ToQtEdges(edges)));
  else
    window_->unsetCursor();
  return false;
}

bool GameWindowFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: return Press(*static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove: return Motion(*static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease: return drag_.Release(*static_cast<QMouseEvent*>(event));
    default: return false;
  }
}

}  // namespace lv::game
