// Our UTF-8 and UTF-16 texts as the wide-character system calls take them.
#pragma once

#include <string>
#include <string_view>

namespace lv::win32 {

// wchar_t is 16 bits wide on Windows: UTF-16 text is a wide string as it stands.
inline std::wstring Wide(std::u16string_view text) { return {text.begin(), text.end()}; }
std::wstring WideFromUtf8(std::string_view utf8);

}  // namespace lv::win32
