// What the skinned button draws for each mouse event and when a release counts as a click.
#pragma once

namespace lv::button {

enum class MouseButton { kLeft, kRight, kMiddle };

// The picture an event draws; None leaves whatever shows untouched.
enum class Picture { kNone, kNormal, kOver, kDown };

enum class Event { kPaint, kEnter, kLeave, kPress, kRelease };

Picture PictureFor(Event event, MouseButton button = MouseButton::kLeft);

// A release clicks only for the left button, with a handler, inside the normal picture's area.
// The area includes both bounds: 0 <= x <= width and 0 <= y <= height. An empty picture
// (0 x 0) leaves the single point 0, 0.
bool ReleaseClicks(MouseButton button, bool has_handler, int x, int y, int normal_width,
                   int normal_height);

}  // namespace lv::button
