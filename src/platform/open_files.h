// Whether this process still holds a file open inside a folder. The browser engine writes its
// last batches of a profile's stores (cookies, local storage) when it closes their files, and
// offers no call that says when that has happened; the open files are what tell it.
#pragma once

#include <string>
#include <vector>

namespace lv::platform {

// True when one of this process's open file descriptors names a file inside folder (a path in
// the system's encoding, without a trailing separator), leaving out the files inside the
// subfolders named in skipped. False when none does, and on systems where the process's open
// files cannot be listed (then nobody waits on it).
bool HoldsFileOpenInside(const std::string& folder, const std::vector<std::string>& skipped = {});

}  // namespace lv::platform
