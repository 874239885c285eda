// The little JSON that passes between the program and a page's script where the browser carries
// only text (the Windows shell's message channel, a script's result): strings and arrays of
// strings. What a page sends is outside input: anything else, or anything malformed, is refused
// whole, never half-read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lv::page {

// A JSON string literal ("..." with its escapes, surrounding blanks allowed); nullopt for any
// other text. Unpaired surrogate escapes are kept as the code units they name.
std::optional<std::u16string> ReadJsonString(std::u16string_view json);

// A JSON array whose items are all strings, e.g. ["call","7","check"]; nullopt for anything
// else (another value, a number among the items, text after the array).
std::optional<std::vector<std::u16string>> ReadJsonStringArray(std::u16string_view json);

// `text` as a JSON string literal: quotes, backslashes and control characters escaped, and
// U+2028/U+2029 too, so that the literal is also valid script.
std::u16string JsonQuoted(std::u16string_view text);

}  // namespace lv::page
