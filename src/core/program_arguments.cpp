/*
 * Separates the program's own option from the toolkit's arguments and merges the safe-graphics
 * switches into an existing flag string.
 */
#include "core/program_arguments.h"

#include <algorithm>

namespace lv::options {

ProgramArguments ReadProgramArguments(const std::vector<std::string_view>& arguments) {
  ProgramArguments result;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    // Index 0 is the program's name and is passed on whatever it says.
    if (i > 0 && arguments[i] == kSafeGraphics) {
      result.safe_graphics = true;
      continue;
    }
    result.toolkit.emplace_back(arguments[i]);
  }
  return result;
}

std::string SafeGraphicsEngineFlags(std::string_view existing) {
  std::string flags(existing);
  const auto has = [&flags](std::string_view flag) {
    for (std::size_t start = 0; start < flags.size();) {
      const std::size_t end = std::min(flags.find(' ', start), flags.size());
      // Whole words are compared, so an existing --disable-gpu-compositing does not pass for
      // --disable-gpu.
      if (std::string_view(flags).substr(start, end - start) == flag) return true;
      start = end + 1;
    }
    return false;
  };
  for (const std::string_view flag : kSafeGraphicsEngineSwitches) {
    if (has(flag)) continue;
    if (!flags.empty() && flags.back() != ' ') flags.push_back(' ');
    flags += flag;
  }
  return flags;
}

}  // namespace lv::options
