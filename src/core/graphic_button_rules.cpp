/*
 * Neither function keeps state: the picture follows from the current event alone, so a release
 * draws kOver even when ReleaseClicks refuses the click.
 */
#include "core/graphic_button_rules.h"

namespace lv::button {

Picture PictureFor(Event event, MouseButton button) {
  switch (event) {
    case Event::kPaint:
    case Event::kLeave: return Picture::kNormal;
    case Event::kEnter:
    case Event::kRelease:  // whichever button, wherever the pointer is
      return Picture::kOver;
    case Event::kPress: return button == MouseButton::kLeft ? Picture::kDown : Picture::kNone;
  }
  return Picture::kNone;
}

bool ReleaseClicks(MouseButton button, bool has_handler, int x, int y, int normal_width,
                   int normal_height) {
  if (button != MouseButton::kLeft || !has_handler) return false;
  // For a picture 80 wide, x = 80 still clicks and x = 81 does not.
  if (x < 0 || x > normal_width) return false;
  if (y < 0 || y > normal_height) return false;
  return true;
}

}  // namespace lv::button
