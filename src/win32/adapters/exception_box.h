// The box that reports an exception: the exception's text in a plain message box, as the
// program shows every failure it cannot go on from and every failure of one message.
#pragma once

#include <windows.h>

#include <string_view>

namespace lv::win32 {

// Blocks until the player closes it. `owner` may be null. Never throws.
void ShowExceptionBox(HWND owner, std::string_view message_utf8) noexcept;

// The text of the exception being handled (inside a catch block): its what() for a standard
// exception, empty for anything else.
std::string_view CurrentExceptionText() noexcept;

}  // namespace lv::win32
