// The desktop shortcut through the system's shell-link object (Windows only).
#pragma once

#include <cstddef>
#include <string_view>

namespace lv::win {

enum class ShellLinkOutcome {
  kSaved,       // a new link file was written
  kFileExists,  // a file of that name was already there and was left as it was
  kFailed,      // nothing was written (no shell, no COM, no link object, path too long, ...)
};

// Writes "<desktop folder>\<name>.lnk" pointing at target, with description as its comment and
// SW_SHOW as its show command, unless a file of that name exists. The three texts are 8-bit
// code page 936. COM is initialised and uninitialised around the call.
ShellLinkOutcome CreateDesktopShortcut(std::string_view target, std::string_view description,
                                       std::string_view name);

// The longest shortcut file path, in bytes of its 8-bit form, that is written.
inline constexpr std::size_t kMaxShortcutPathBytes = 255;

}  // namespace lv::win
