// Conversions between UTF-16 and the ANSI code page 936 (GBK) that the launcher's address
// tests and the control protocol's replies use.
#pragma once

#include <string>
#include <string_view>

namespace lv::codepage {

// UTF-16 to code page 936. A character the code page lacks becomes '?' (a surrogate pair
// counts as one character, and so does a lone surrogate), as the system conversion does.
std::string ToGbk(std::u16string_view text);

// Code page 936 to UTF-16. A byte sequence that is not valid in the code page yields one '?'
// per offending byte; a lead byte cut off at the end yields one '?'.
std::u16string FromGbk(std::string_view bytes);

// UTF-8 <-> UTF-16 helpers for our own sources and the Linux debug channel.
std::u16string FromUtf8(std::string_view utf8);
std::string ToUtf8(std::u16string_view text);
// The bytes of UTF-16 text, low byte first (UTF-16LE), as the text stands (no checks).
std::string ToUtf16LeBytes(std::u16string_view text);
// UTF-16LE bytes back to text; an odd last byte is dropped.
std::u16string FromUtf16LeBytes(std::string_view bytes);

}  // namespace lv::codepage
