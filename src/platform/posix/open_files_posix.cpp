/*
 * Answers from a single pass over /proc/self/fd: each link's target is compared with the resolved
 * folder, and the first match ends the search.
 */
#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/open_files.h"

namespace lv::platform {

bool HoldsFileOpenInside(const std::string& folder, const std::vector<std::string>& skipped) {
  if (folder.empty()) return false;
  // The descriptors name files by their resolved path.
  char resolved[PATH_MAX];
  if (realpath(folder.c_str(), resolved) == nullptr) return false;
  // Each entry of /proc/self/fd is a link to what the descriptor has open.
  DIR* descriptors = opendir("/proc/self/fd");
  if (descriptors == nullptr) return false;
  // The added slash keeps a sibling out: for "/a/b", the file "/a/bc" does not match.
  const std::string prefix = std::string(resolved) + '/';
  const auto counts = [&](const std::string& path) {
    if (!path.starts_with(prefix)) return false;
    for (const std::string& subfolder : skipped) {
      // Compares whole names: with prefix "/p/" and "Cache" skipped, "/p/Cache/x" is left out but
      // "/p/Cached" still counts.
      if (path.compare(prefix.size(), subfolder.size() + 1, subfolder + '/') == 0) return false;
    }
    return true;
  };
  bool held = false;
  while (const dirent* entry = readdir(descriptors)) {
    if (entry->d_name[0] == '.') continue;
    const std::string link = std::string("/proc/self/fd/") + entry->d_name;
    char target[PATH_MAX];
    const ssize_t length = readlink(link.c_str(), target, sizeof target);
    if (length <= 0) continue;
    // readlink writes no terminator, so the length bounds the string.
    if (counts(std::string(target, static_cast<size_t>(length)))) {
      held = true;
      break;
    }
  }
  closedir(descriptors);
  return held;
}

}  // namespace lv::platform
