// Real pointer input through xdotool for window tests under a window manager, and the drag of
// a window that the manager runs.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWindow>
#include <functional>

namespace lv::test {

// Runs a program while the event loop goes on, so that windows react to its input as it
// happens; its standard output. *ok: it ended within 10 s with exit code 0.
QString RunHelper(const QString& program, const QStringList& args, bool* ok = nullptr);
bool Xdo(const QStringList& args);

// The client area of an X window as the X server has it at this moment (a window manager
// moves its frame during a drag and tells the program only when the drag ends).
QRect XGeometry(WId window);

// Presses the left button at `from`, moves one pixel (where a window hands the move to the
// window manager), then drags to `to` in four steps and releases. expected_at(offset) is the
// window's X rectangle for a pointer offset from `from`. The manager takes the pointer at a
// moment nobody can observe, so each step moves the pointer to and fro by a pixel until the
// window follows (a bounded poll). Empty when the window followed every step and settled at
// the last one in X and in Qt; otherwise what it waited for and what it saw.
QString DragByWindowManager(QWindow* window, QPoint from, QPoint to,
                            const std::function<QRect(QPoint offset)>& expected_at);

}  // namespace lv::test
