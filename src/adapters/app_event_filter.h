// The application's message hook: one application-wide event filter at a time, and the
// translation of toolkit events into the message record that the filter decisions take.
#pragma once

#include <functional>

#include "core/input_event.h"

class QEvent;
class QObject;
class QWidget;

namespace lv {

// Returns true when the event must go no further.
using EventFilter = std::function<bool(QObject* receiver, QEvent* event)>;

// Makes hook the application's only message hook, replacing the one installed before (its
// filter object is removed). The hook lives until it is replaced or owner is destroyed.
void SetApplicationEventFilter(QObject* owner, EventFilter hook);

// Translates an event on its way to receiver. Each input event is looked at where it reaches
// a widget (the window system's own window objects are skipped, so an event is not seen
// twice); browser is the window's browser widget, for the "inside the browser" test.
// Window-manager requests count as system commands: a close, a change of window state or a
// move of a top-level window that came from outside the program.
InputEvent TranslateEvent(const QObject* receiver, const QEvent* event, const QWidget* browser);

}  // namespace lv
