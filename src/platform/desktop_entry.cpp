/*
 * Composes the text of a desktop entry and chooses its Icon value, working on strings alone: the
 * caller saves the text, and file checks go through the isFile callback it passes in.
 * DesktopEntryText runs each variable value through EscapeEntryValue so that a line break in one
 * cannot start a new key. ShortcutIcon tries the installed icon, then the picture beside the
 * program, then the bare theme name.
 */
#include "platform/desktop_entry.h"

namespace lv {

std::string QuoteExecArgument(std::string_view argument) {
  std::string quoted = "\"";
  for (const char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string EscapeEntryValue(std::string_view value) {
  std::string escaped;
  for (const char c : value) {
    switch (c) {
      case '\\': escaped += "\\\\"; break;
      case '\n': escaped += "\\n"; break;
      case '\t': escaped += "\\t"; break;
      case '\r': escaped += "\\r"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

// A '$' in the program's path leaves QuoteExecArgument as \$ and reaches the Exec line as \\$; a
// backslash ends up as four.
std::string DesktopEntryText(std::string_view name, std::string_view program,
                             std::string_view comment, std::string_view icon) {
  std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
  text += "Name=" + EscapeEntryValue(name) + "\n";
  text += "Comment=" + EscapeEntryValue(comment) + "\n";
  // The quoted argument is itself a string value, so its backslashes are escaped once more.
  text += "Exec=" + EscapeEntryValue(QuoteExecArgument(program)) + "\n";
  text += "Icon=" + EscapeEntryValue(icon) + "\n";
  text += "Terminal=false\n";
  return text;
}

namespace {

// A lone "/" stays, so the root never turns into an empty path.
std::string_view WithoutTrailingSlashes(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

std::string_view ParentFolder(std::string_view path) {
  path = WithoutTrailingSlashes(path);
  const auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  return slash == 0 ? std::string_view("/") : path.substr(0, slash);
}

// The last or only entry has no colon and is compared before the loop gives up.
bool IsSearched(std::string_view folder, std::string_view searchedDataDirs) {
  folder = WithoutTrailingSlashes(folder);
  while (true) {
    const auto colon = searchedDataDirs.find(':');
    if (WithoutTrailingSlashes(searchedDataDirs.substr(0, colon)) == folder) return true;
    if (colon == std::string_view::npos) return false;
    searchedDataDirs.remove_prefix(colon + 1);
  }
}

}  // namespace

std::string ShortcutIcon(std::string_view programFile, std::string_view appId,
                         std::string_view searchedDataDirs,
                         const std::function<bool(const std::string&)>& isFile) {
  // "/opt/lv/bin/app" gives "/opt/lv"; "/bin/app" gives "/", hence the check before adding a
  // slash.
  const std::string_view prefix = ParentFolder(ParentFolder(programFile));
  // A non-empty prefix implies a non-empty programFile, so front() is valid here.
  if (!prefix.empty() && programFile.front() == '/') {
    std::string share(prefix);
    if (share.back() != '/') share += '/';
    share += "share";
    const std::string themeIcon =
        share + "/icons/hicolor/48x48/apps/" + std::string(appId) + ".png";
    if (isFile(themeIcon))
      return IsSearched(share, searchedDataDirs) ? std::string(appId) : themeIcon;
  }
  std::string besideProgram = std::string(programFile) + ".png";
  if (!programFile.empty() && programFile.front() == '/' && isFile(besideProgram))
    return besideProgram;
  return std::string(appId);
}

}  // namespace lv
