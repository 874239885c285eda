// The order in which Tab and Shift+Tab walk a window's own controls and its web page. Qt's focus
// chain is not enough: the web view inserts its page widget into the chain whenever it creates
// one, which can cut the window's order in two. A window holds a ring and asks it from
// focusNextPrevChild. A stop holds the focus while the focus is on it or on one of its children,
// so the web view is one stop: Tab walks the page's own links inside it, and once the page hands
// the focus on, the ring takes it to the next stop; entering the page by Tab (or Shift+Tab)
// starts at its first (or last) link.
#pragma once

#include <QPointer>
#include <QWidget>
#include <initializer_list>
#include <vector>

namespace lv::widgets {

class TabRing {
 public:
  TabRing() = default;
  TabRing(std::initializer_list<QWidget*> widgets);

  // Moves the focus from `focused` to the next (or previous) stop that is shown and enabled,
  // wrapping at the ends. False when `focused` is in no stop or no other stop can take it: the
  // window then leaves Tab to Qt.
  bool Move(const QWidget* focused, bool next) const;

 private:
  std::vector<QPointer<QWidget>> widgets_;
};

}  // namespace lv::widgets
