#include "core/graphic_button_rules.h"

namespace lv::button {

Picture PictureFor(Event event, MouseButton button) {
  switch (event) {
    case Event::Paint:
    case Event::Leave: return Picture::Normal;
    case Event::Enter:
    case Event::Release:  // whichever button, wherever the pointer is
      return Picture::Over;
    case Event::Press: return button == MouseButton::Left ? Picture::Down : Picture::None;
  }
  return Picture::None;
}

bool ReleaseClicks(MouseButton button, bool has_handler, int x, int y, int normal_width,
                   int normal_height) {
  if (button != MouseButton::Left || !has_handler) return false;
  if (x < 0 || x > normal_width) return false;
  if (y < 0 || y > normal_height) return false;
  return true;
}

}  // namespace lv::button
