// The text of a desktop entry file (the Linux desktop shortcut): an application entry that
// launches the program, with our escaping of the command line and the values.
#pragma once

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

}  // namespace lv
