#include "core/desktop_shortcut.h"

#include "platform/code_page.h"

namespace lv {

ShortcutPaths ToShortcutPaths(const ShortcutEnvironment& environment) {
  return {codepage::ToGbk(environment.programFile), codepage::ToGbk(environment.desktopDirectory),
          codepage::ToGbk(environment.programsFolder), codepage::ToGbk(environment.startupFolder)};
}

std::string ProgramDirectory(std::string_view programFile, char separator) {
  const auto last = programFile.rfind(separator);
  if (last == std::string_view::npos) return {};
  // The separator itself is dropped: "/opt/game/run" gives "/opt/game", so a desktop directory
  // ending in a separator would not compare equal.
  return std::string(programFile.substr(0, last));
}

ShortcutOutcome CreateDesktopShortcut(DesktopShortcutWriter& writer, const std::string& target,
                                      const std::string& description, std::string_view name) {
  const std::string folder = writer.DesktopFolder();
  if (folder.empty()) return ShortcutOutcome::kNoDesktop;
  std::string path = folder;
  path += writer.Separator();
  path += name;
  path += writer.Extension();
  // A path the system could not hold in its shortcut buffer: skipped quietly, never cut short.
  if (path.size() > kMaxShortcutPathLength) return ShortcutOutcome::kPathTooLong;
  // Checked after the length, so an overlong path reaches neither Exists nor Write.
  if (writer.Exists(path)) return ShortcutOutcome::kAlreadyThere;
  return writer.Write(path, target, description) ? ShortcutOutcome::kWritten
                                                 : ShortcutOutcome::kWriteFailed;
}

ShortcutOutcome EnsureShortcuts(const ShortcutPaths& paths, DesktopShortcutWriter& writer) {
  const std::string directory = ProgramDirectory(paths.programFile, writer.Separator());
  if (directory == paths.desktopDirectory) return ShortcutOutcome::kRunsFromDesktop;
  // Only a starting value; the first pass always replaces it.
  ShortcutOutcome outcome = ShortcutOutcome::kRunsFromDesktop;
  for (const std::string* description :
       {&paths.desktopDirectory, &paths.programsFolder, &paths.startupFolder}) {
    const ShortcutOutcome call =
        CreateDesktopShortcut(writer, paths.programFile, *description, kShortcutName);
    // kWritten sticks: kWriteFailed, kWritten, kAlreadyThere returns kWritten, although the third
    // call still runs.
    if (outcome != ShortcutOutcome::kWritten) outcome = call;
  }
  return outcome;
}

}  // namespace lv
