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

}  // namespace lv
