/*
 * Converts UTF-8 to UTF-16 first, then copies that into a wide string.
 */
#include "win32/adapters/wide_text.h"

#include "platform/code_page.h"

namespace lv::win32 {

std::wstring WideFromUtf8(std::string_view utf8) { return Wide(lv::codepage::FromUtf8(utf8)); }

}  // namespace lv::win32
