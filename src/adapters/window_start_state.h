// The state a hidden window asks the window manager for when it is shown again.
#pragma once

#include <QWidget>

namespace lv {

// Makes the next show of a hidden top-level window a normal one. On X11 a minimize leaves
// "start iconic" in the window's hints, and a restore by the taskbar does not take it back, so
// the window would come back minimized after the next hide and show.
void ClearIconicStart(QWidget* window);

}  // namespace lv
