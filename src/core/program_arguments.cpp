/*
 * Separates the program's own option from the toolkit's arguments and builds the flag text that
 * the web engine starts with. For the flags, the existing text is cut into switches, missing ones
 * are appended and the list is joined again with single blanks. The player's switches therefore
 * keep their order and stay ahead of the added ones.
 */
#include "core/program_arguments.h"

#include <algorithm>

namespace lv::options {

ProgramArguments ReadProgramArguments(const std::vector<std::string_view>& arguments) {
  ProgramArguments result;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    // Index 0 is the program's name, so it goes to the toolkit even if it happens to spell the
    // option.
    if (i > 0 && arguments[i] == kSafeGraphics) {
      result.safe_graphics = true;
      continue;
    }
    result.toolkit.emplace_back(arguments[i]);
  }
  return result;
}

namespace {

// The space-separated switches of a flag variable, empty ones left out.
std::vector<std::string> SwitchesOf(std::string_view flags) {
  std::vector<std::string> switches;
  for (std::size_t start = 0; start <= flags.size();) {
    // With no blank left, find gives npos and min turns it into the size, so the last switch is
    // still cut out and start then passes the end.
    const std::size_t end = std::min(flags.find(' ', start), flags.size());
    if (end > start) switches.emplace_back(flags.substr(start, end - start));
    start = end + 1;
  }
  return switches;
}

// Whether a comma-separated feature list names that feature.
bool ListsFeature(std::string_view list, std::string_view feature) {
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t end = std::min(list.find(',', start), list.size());
    // Whole names are compared, so a longer feature name that merely contains this one does not
    // count.
    if (list.substr(start, end - start) == feature) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::string EngineFlags(std::string_view existing, bool safe_graphics) {
  std::vector<std::string> switches = SwitchesOf(existing);
  const auto add = [&switches](std::string_view flag) {
    if (std::find(switches.begin(), switches.end(), flag) == switches.end())
      switches.emplace_back(flag);
  };
  for (const std::string_view flag : kProcessModelSwitches) add(flag);
  const auto disabled = std::find_if(switches.begin(), switches.end(), [](const std::string& s) {
    return s.starts_with(kDisabledFeaturesSwitch);
  });
  if (disabled == switches.end()) {
    switches.push_back(std::string(kDisabledFeaturesSwitch) + std::string(kSpareRendererFeature));
  } else if (!ListsFeature(std::string_view(*disabled).substr(kDisabledFeaturesSwitch.size()),
                           kSpareRendererFeature)) {
    // The comma is needed only after an earlier entry: "--disable-features=A" goes on with ",", an
    // empty list directly with the name.
    if (disabled->size() > kDisabledFeaturesSwitch.size()) disabled->push_back(',');
    *disabled += kSpareRendererFeature;
  }
  if (safe_graphics) {
    for (const std::string_view flag : kSafeGraphicsEngineSwitches) add(flag);
  }
  std::string flags;
  for (const std::string& flag : switches) {
    if (!flags.empty()) flags.push_back(' ');
    flags += flag;
  }
  return flags;
}

}  // namespace lv::options
