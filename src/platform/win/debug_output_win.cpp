#include <windows.h>

#include <deque>
#include <string>

#include "platform/debug_output.h"

namespace lv {

void SystemDebugOutput(std::u16string_view line) {
  // wchar_t is UTF-16 on Windows; the copy adds the terminator the call needs. The line goes
  // out as it is, without a line break.
  const std::wstring text(line.begin(), line.end());
  OutputDebugStringW(text.c_str());
}

void SystemDebugOutput(const std::deque<std::u16string>& lines) {
  // The debug-string call takes one line at a time.
  for (const auto& line : lines) SystemDebugOutput(line);
}

}  // namespace lv
