#include <cstdio>
#include <deque>
#include <string>

#include "platform/code_page.h"
#include "platform/debug_output.h"

namespace lv {

void SystemDebugOutput(std::u16string_view line) {
  SystemDebugOutput(std::deque<std::u16string>{std::u16string(line)});
}

void SystemDebugOutput(const std::deque<std::u16string>& lines) {
  // A line break per line keeps the terminal readable; the lines themselves carry none.
  std::string text;
  for (const auto& line : lines) {
    text += codepage::ToUtf8(line);
    text.push_back('\n');
  }
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace lv
