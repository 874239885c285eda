#include "platform/open_files.h"

namespace lv::platform {

// Windows has no cheap list of one process's open files; the teardown does not wait there.
bool HoldsFileOpenInside(const std::string& /*folder*/,
                         const std::vector<std::string>& /*skipped*/) {
  return false;
}

}  // namespace lv::platform
