// The text of a desktop entry file (the Linux desktop shortcut): an application entry that
// launches the program, with our escaping of the command line and the values.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace lv {

// One argument of an Exec key: always double-quoted, with '"', '`', '$' and '\' escaped by a
// backslash inside the quotes and '%' doubled (it would start a field code).
std::string QuoteExecArgument(std::string_view argument);

// A value of a string key: '\' becomes "\\", newline "\n", tab "\t", carriage return "\r".
std::string EscapeEntryValue(std::string_view value);

// The whole file, UTF-8: [Desktop Entry], Type=Application, Name, Comment, Exec (the program
// alone), Icon, Terminal=false.
std::string DesktopEntryText(std::string_view name, std::string_view program,
                             std::string_view comment, std::string_view icon);

// The Icon value that lets the desktop show our icon for a shortcut to programFile:
// - installed (the theme icon <prefix>/share/icons/hicolor/48x48/apps/<appId>.png exists, where
//   <prefix> is the folder above the program's folder): the theme name appId when <prefix>/share
//   is one of searchedDataDirs (colon-separated, the folders the desktop looks up icons in),
//   else that icon's absolute path;
// - a build tree (the picture "<programFile>.png" that the build puts beside the program
//   exists): its absolute path;
// - anything else: the theme name, for an icon installed by other means.
std::string ShortcutIcon(std::string_view programFile, std::string_view appId,
                         std::string_view searchedDataDirs,
                         const std::function<bool(const std::string&)>& isFile);

}  // namespace lv
