// The desktop shortcut decision: at every start make sure the program's shortcut is on the
// desktop, unless the program runs from the desktop directory itself. The writer does the
// system's part, so the same decision drives the Windows shell link and the Linux entry.
#pragma once

#include <string>
#include <string_view>

#include "platform/desktop_shortcut_writer.h"

namespace lv {

// The shortcut's name (the launcher's caption), also the shortcut file's base name.
inline constexpr std::string_view kShortcutName = "Lanternvale";
// The longest shortcut file path we write, in bytes of its 8-bit form; a longer one is skipped.
inline constexpr std::size_t kMaxShortcutPathLength = 255;

enum class ShortcutOutcome {
  kWritten,         // a new shortcut file was written
  kAlreadyThere,    // a file of that name exists and was left alone
  kNoDesktop,       // the system named no desktop folder
  kPathTooLong,     // the shortcut file's path is longer than kMaxShortcutPathLength
  kWriteFailed,     // the writer could not write the file
  kRunsFromDesktop  // the program runs from the desktop directory: nothing to do
};

// The paths of the decision, each in its 8-bit code page 936 form.
struct ShortcutPaths {
  std::string programFile;
  std::string desktopDirectory;
  std::string programsFolder;
  std::string startupFolder;
};

// Converts what the system reported to the 8-bit forms the decision compares.
ShortcutPaths ToShortcutPaths(const ShortcutEnvironment& environment);

// The program's directory: everything before the last separator ("" when there is none).
std::string ProgramDirectory(std::string_view programFile, char separator);

// Writes one shortcut named name, pointing at target, with description as its comment, into
// the writer's desktop folder, unless a file of that name is there.
ShortcutOutcome CreateDesktopShortcut(DesktopShortcutWriter& writer, const std::string& target,
                                      const std::string& description, std::string_view name);

// Compares the program's directory with the desktop directory byte for byte (letter case
// counts); when they differ, calls CreateDesktopShortcut three times with the desktop
// directory, the programs folder and the startup folder as descriptions. All three calls name
// the same file, so the first call that writes wins and the others find the file there.
// Returns kWritten when a call wrote the file, else the last call's outcome.
ShortcutOutcome EnsureShortcuts(const ShortcutPaths& paths, DesktopShortcutWriter& writer);

}  // namespace lv
