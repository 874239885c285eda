/*
 * Locates the stop that holds the focus, then tries the others in ring order from there.
 */
#include "widgets/tab_ring.h"

#include <cstddef>

namespace lv::widgets {

TabRing::TabRing(std::initializer_list<QWidget*> widgets) {
  for (QWidget* widget : widgets) widgets_.emplace_back(widget);
}

bool TabRing::Move(const QWidget* focused, bool next) const {
  const std::size_t count = widgets_.size();
  std::size_t from = count;
  for (std::size_t i = 0; i < count; ++i) {
    // Null once the widget is destroyed; the other stops keep their places.
    const QWidget* stop = widgets_[i];
    if (stop != nullptr && focused != nullptr && (stop == focused || stop->isAncestorOf(focused)))
      from = i;
  }
  if (from == count) return false;
  for (std::size_t step = 1; step < count; ++step) {
    // Adding count first keeps the unsigned subtraction from wrapping: with 4 stops, one back from
    // 0 is (0 + 4 - 1) % 4 = 3.
    const std::size_t i = next ? (from + step) % count : (from + count - step) % count;
    QWidget* candidate = widgets_[i];
    if (candidate != nullptr && candidate->isVisible() && candidate->isEnabled()) {
      candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  }
  return false;
}

}  // namespace lv::widgets
