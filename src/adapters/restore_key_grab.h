// Keeps one key for the program while none of its windows is shown. On Windows the hidden
// application window keeps the keyboard after the last form hides; an X11 program has nothing
// left to take keys once its windows are unmapped, so the key is grabbed on the root window
// for that time instead.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <functional>

namespace lv {

class RestoreKeyGrab : public QObject, public QAbstractNativeEventFilter {
 public:
  // qt_key is a function key such as Qt::Key_F9; pressed runs on the user-interface thread.
  RestoreKeyGrab(int qt_key, std::function<void()> pressed, QObject* parent = nullptr);
  ~RestoreKeyGrab() override;

  // Grabs or releases the key; does nothing where the display is no X11 display.
  void SetHeld(bool held);
  bool Held() const { return held_; }

  bool nativeEventFilter(const QByteArray& event_type, void* message, qintptr* result) override;

 private:
  std::function<void()> pressed_;
  unsigned keysym_ = 0;
  unsigned keycode_ = 0;  // 0: not found or no X11
  unsigned root_ = 0;
  bool held_ = false;
};

}  // namespace lv
