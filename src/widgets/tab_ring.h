// The order in which Tab and Shift+Tab walk a window's own controls. Qt's focus chain is not
// enough: the web view inserts its page widget into the chain whenever it creates one, which
// can cut the window's order in two. A window holds a ring and asks it from focusNextPrevChild.
#pragma once

#include <QPointer>
#include <QWidget>
#include <initializer_list>
#include <vector>

class TabRing {
 public:
  TabRing() = default;
  TabRing(std::initializer_list<QWidget*> widgets);

  // Moves the focus from `focused` to the next (or previous) widget of the ring that can take
  // it, wrapping at the ends. False when `focused` is not in the ring or none other can take it:
  // the window then leaves Tab to Qt (inside the web page, for example).
  bool Move(const QWidget* focused, bool next) const;

 private:
  std::vector<QPointer<QWidget>> widgets_;
};
