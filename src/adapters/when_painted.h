// Waiting for a window to reach the screen painted.
#pragma once

#include <QObject>
#include <QWidget>
#include <functional>

namespace lv {

// Runs `then` once `window` (a top-level widget) has been exposed and has painted that first
// exposure, or after `bound_ms` at the latest (a window the window manager keeps off the screen
// is never exposed). A window that is not shown yet is waited for within the same bound: a
// window may show only once its content has arrived. Does not wait when the window is exposed
// already. `then` runs from the event loop, and not at all if `context` is gone by then.
void WhenPainted(QWidget* window, QObject* context, std::function<void()> then, int bound_ms);

}  // namespace lv
