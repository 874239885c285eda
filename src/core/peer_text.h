// Text that a peer sent, made safe for where it ends up: a diagnostics line (where a terminal
// would obey escape sequences and a line break would forge a line of its own) or a balloon on
// the desktop (where markup and direction overrides would change what the player reads).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lv::peer_text {

// How much of a peer's text a diagnostics line keeps.
inline constexpr std::size_t kLineTextMax = 256;

// Control characters (C0, DEL, C1) as \xHH, invisible format and direction characters and
// unpaired surrogates as \uHHHH, '\' as "\\"; cut after max units of the input, marked by "...".
std::u16string EscapeForLine(std::u16string_view text, std::size_t max = kLineTextMax);

// The same for a UTF-8 text (an error message that quotes a peer), giving UTF-8.
std::string EscapeForLineUtf8(std::u16string_view text, std::size_t max = kLineTextMax);

// Balloon text as plain text on every tray path: a line break (CR, LF or CR LF) stays one line
// break (LF) and a tab becomes a blank; other control, format and direction characters are
// removed; '<', '>' and '&', which a notification service reads as markup, become their
// fullwidth forms so the words stay readable and nothing renders as a tag or link.
std::u16string PlainBalloonText(std::u16string_view text);

// The same for a balloon's title, which is one line on every path (a notification's summary
// line, the balloon's heading): a line break becomes a blank, so words stay apart.
std::u16string PlainBalloonTitle(std::u16string_view title);

// The characters a balloon drops and a line escapes besides the controls.
bool IsFormatOrDirectionMark(char16_t c);

}  // namespace lv::peer_text
