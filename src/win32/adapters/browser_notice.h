// A panel in a browser's place that says why there is no page: the client's dark page with a
// centred message and, where the player can do something about it, one button. The missing
// browser shows one for good; the system browser shows one when its runtime cannot start, and
// over a page whose renderer ended.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace lv::win32 {

class BrowserNotice {
 public:
  // Hidden until Show, as a child of `parent`, covering `place` once SetPlace gives it.
  explicit BrowserNotice(HWND parent);
  ~BrowserNotice();
  BrowserNotice(const BrowserNotice&) = delete;
  BrowserNotice& operator=(const BrowserNotice&) = delete;

  // The message (lines apart by '\n') and the button: none when `button` is empty.
  void SetMessage(std::u16string message, std::u16string button = {},
                  std::function<void()> on_button = {});
  void SetPlace(const RECT& place);
  void Show(bool shown);
  bool Shown() const;
  // The button takes the keyboard, or the panel when it has none.
  void Focus();
  HWND Handle() const { return window_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void Paint();
  RECT TextPlace() const;
  void PlaceButton();

  HWND window_ = nullptr;
  HWND button_ = nullptr;
  std::wstring message_;
  std::function<void()> on_button_;
};

}  // namespace lv::win32
