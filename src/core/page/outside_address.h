// Which addresses that reach the client from outside (a local program, a page) it may open.
// The browser engine reads an address leniently (blanks and control characters around it,
// tabs and line breaks inside it, any letter case in the scheme), so the scheme is read the
// same way here: "  JaVa\tScRiPt:..." is script, whatever it looks like.
#pragma once

#include <string>
#include <string_view>

namespace lv::page {

// The address as the engine reads it before parsing: C0 controls and blanks stripped at both
// ends, tabs and line breaks removed everywhere.
std::u16string NormalizedAddress(std::u16string_view address);

// The scheme as the engine reads it, in lower case; empty when the address has none (a
// relative address, or text before ':' that is no scheme).
std::string SchemeOf(std::u16string_view address);

// An absolute http or https address with a host.
bool IsWebAddress(std::u16string_view address);

// "about:blank", in any letter case, with nothing after it.
bool IsBlankPage(std::u16string_view address);

// "client://loadgame|..." at the start: the launcher hands the part after it to the game window.
bool IsHandOffAddress(std::u16string_view address);

enum class Verdict { kAllowed, kRefused };

// What a "jumpto" from the control server may make the launcher's browser open: the empty
// address, the blank page, a web address, or a hand-off address (whose game address is judged
// again at the hand-off).
Verdict JudgeJumpAddress(std::u16string_view address);

// What the game window may be given at a hand-off: the empty address, the blank page, or a web
// address.
Verdict JudgeGameAddress(std::u16string_view address);

// What the debug address box may open: anything a developer types except script.
Verdict JudgeTypedAddress(std::u16string_view address);

// Never opened by anyone: the address would run as script in the current page.
bool IsScriptAddress(std::u16string_view address);

}  // namespace lv::page
