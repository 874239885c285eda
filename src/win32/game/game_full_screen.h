// The game window covering its monitor, and giving back the place, size and state it had.
#pragma once

#include <windows.h>

namespace lv::win32 {

class FullScreenPlace {
 public:
  // Remembers where the window is, then covers the whole monitor it is on.
  void Cover(HWND window);
  // Puts the window back where Cover found it, in the state it had (a hidden window stays
  // hidden).
  void GiveBack(HWND window);

 private:
  WINDOWPLACEMENT before_{};
  bool held_ = false;
};

}  // namespace lv::win32
