/*
 * Keeps one application-wide Qt event filter installed and turns Qt events into plain InputEvent
 * records. SetApplicationEventFilter wraps a callback in a QObject and remembers it in a
 * function-local static, so that a later call can take the earlier one out. TranslateEvent keeps
 * no state, and an event it has no case for comes back with its kind untouched.
 */
#include "adapters/app_event_filter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace lv {
namespace {

class HookObject : public QObject {
 public:
  HookObject(QObject* owner, EventFilter hook) : QObject(owner), hook_(std::move(hook)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    // An empty hook lets the event through; calling an empty std::function would throw.
    return hook_ && hook_(watched, event);
  }

 private:
  EventFilter hook_;
};

// A QPointer, because the filter is a child of its owner: when the owner goes, the pointer turns
// null by itself and the next install does not delete the object again.
QPointer<HookObject>& Installed() {
  static QPointer<HookObject> installed;
  return installed;
}

Key KeyOf(int qt_key) {
  switch (qt_key) {
    case Qt::Key_N: return Key::kN;
    case Qt::Key_F5: return Key::kF5;
    case Qt::Key_F9: return Key::kF9;
    case Qt::Key_F11: return Key::kF11;
    case Qt::Key_Return:
    // The keypad's Enter counts as the main Return key.
    case Qt::Key_Enter: return Key::kReturn;
    case Qt::Key_Escape: return Key::kEscape;
    case Qt::Key_Backspace: return Key::kBack;
    case Qt::Key_Left: return Key::kLeft;
    case Qt::Key_Right: return Key::kRight;
    default: return Key::kOther;
  }
}

}  // namespace

// The application object must already exist, since the new filter is installed on it.
void SetApplicationEventFilter(QObject* owner, EventFilter hook) {
  auto& installed = Installed();
  if (installed) {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(installed);
    delete installed.data();
  }
  installed = new HookObject(owner, std::move(hook));
  QCoreApplication::instance()->installEventFilter(installed);
}

InputEvent TranslateEvent(const QObject* receiver, const QEvent* event, const QWidget* browser) {
  InputEvent message;
  // Anything but a widget gets a default record; the check also makes the cast below valid.
  if (!receiver || !receiver->isWidgetType()) return message;
  const auto* widget = static_cast<const QWidget*>(receiver);
  // isAncestorOf holds for descendants only, so the browser widget itself does not count as
  // inside.
  message.target_in_browser = browser && browser->isAncestorOf(widget);

  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto* key = static_cast<const QKeyEvent*>(event);
      message.kind = event->type() == QEvent::KeyPress ? InputKind::kKeyDown : InputKind::kKeyUp;
      message.released = event->type() == QEvent::KeyRelease;
      message.key = KeyOf(key->key());
      message.auto_repeat = key->isAutoRepeat();
      message.ctrl_down = key->modifiers().testFlag(Qt::ControlModifier);
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
      if (static_cast<const QMouseEvent*>(event)->button() == Qt::RightButton)
        message.kind = InputKind::kRightButton;
      break;
    case QEvent::ContextMenu: message.kind = InputKind::kRightButton; break;
    case QEvent::Close:
    case QEvent::WindowStateChange:
    case QEvent::Move:
      // Only what the window manager did: the program's own moves, state changes and closes
      // arrive as non-spontaneous events.
      if (widget->isWindow() && event->spontaneous()) message.kind = InputKind::kWindowCommand;
      break;
    default: break;
  }
  return message;
}

}  // namespace lv
