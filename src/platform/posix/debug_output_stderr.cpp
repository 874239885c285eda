#include <cstdio>
#include <string>

#include "platform/code_page.h"
#include "platform/debug_output.h"

namespace lv {

void SystemDebugOutput(std::u16string_view line) {
  // A line break per line keeps the terminal readable; the line itself carries none.
  std::string text = codepage::ToUtf8(line);
  text.push_back('\n');
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace lv
