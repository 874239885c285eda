#include "win32/adapters/exception_box.h"

#include <exception>
#include <string>

#include "win32/adapters/wide_text.h"

namespace lv::win32 {

void ShowExceptionBox(HWND owner, std::string_view message_utf8) noexcept {
  std::wstring text;
  try {
    text = WideFromUtf8(message_utf8);
  } catch (...) {
    // Out of memory while reporting: the box still shows, empty.
  }
  MessageBoxW(owner, text.c_str(), L"Lanternvale", MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

std::string_view CurrentExceptionText() noexcept {
  try {
    throw;
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return {};
  }
}

}  // namespace lv::win32
