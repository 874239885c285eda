// The close-countdown window in the Windows shell: a small stay-on-top tip with a seconds
// counter (core/game/close_countdown.h) that would end the program, cut out along its pictures
// by its blue colour key. It is created hidden at start-up; nothing starts its timer or shows it.
#pragma once

#include <windows.h>

#include <string>

#include "win32/adapters/skin_pictures.h"

namespace lv::win32 {

class CloseCountdownWindow {
 public:
  static constexpr int kClientWidth = 350;
  static constexpr int kClientHeight = 133;

  // Builds the window, hidden, and its controls. Throws when the window or its skin cannot be
  // made. COM must be initialised on this thread.
  explicit CloseCountdownWindow(HINSTANCE instance);
  ~CloseCountdownWindow();
  CloseCountdownWindow(const CloseCountdownWindow&) = delete;
  CloseCountdownWindow& operator=(const CloseCountdownWindow&) = delete;

  HWND Handle() const { return window_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void CreateControls();
  // The surface (key colour, pictures, labels) with the window's point (left, top) at the
  // origin of `dc`.
  void PaintSurface(HDC dc, int left, int top) const;
  // The timer's step: shows the seconds left and counts down; at 0 the program ends.
  void OnCountdownTick();

  HWND window_ = nullptr;
  SkinPicture pictures_[5];
  HFONT label_font_ = nullptr;
  std::wstring seconds_text_ = L"5";
  // Seconds left before the program ends; the first tick shows this number.
  int seconds_left_ = 7;
};

}  // namespace lv::win32
