// Whether an X11 compositing manager draws the screen (on XWayland the Wayland compositor's
// window manager is one).
#pragma once

namespace lv {

// True when the compositing manager selection of the display's first screen has an owner;
// false where the display is no X11 display.
bool X11CompositingManagerRunning();

}  // namespace lv
