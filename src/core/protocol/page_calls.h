// The page interface's calls, read by the control protocol's own rules: a call from a page's
// script becomes the command of the same meaning and goes through the very steps a command from
// a socket goes through (address rules, plain balloon text, the refusals), so the two can never
// differ.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/protocol/control_protocol.h"

namespace lv::protocol {

// The call names a page uses, as its script spells them.
inline constexpr std::u16string_view kPageCheck = u"check";
inline constexpr std::u16string_view kPageJumpTo = u"jumpTo";
inline constexpr std::u16string_view kPageShowTip = u"showTip";
inline constexpr std::u16string_view kPageEcho = u"echo";

// The command text that a call stands for: the command's name, then each argument as a quoted
// field ("jumpTo" puts the hand-off prefix before its address, as a socket client does).
// Throws ProtocolError for a name that is no call.
std::u16string PageCallCommand(std::u16string_view name, const std::vector<std::u16string>& args);

// Interprets a call for the server of its window. "echo" answers like the echo, whatever its
// text; a call that the window's server does not know ("jumpTo" in the game window, "showTip"
// in the launcher) is an error instead of an echo, since a page wants to know that it did
// nothing. Throws ProtocolError where a socket's connection would end.
Outcome InterpretPageCall(ServerKind server, std::u16string_view name,
                          const std::vector<std::u16string>& args);

// The debug lines of the page interface: a call refused or failed, and a page that may not use
// it at all. Both carry the page's text escaped and cut.
inline constexpr std::u16string_view kPageCallErrorPrefix = u"Page interface\u5F02\u5E38\uFF1A";
inline constexpr std::u16string_view kPageDeniedPrefix = u"Page interface refused\uFF1A";
std::u16string PageCallErrorLine(std::string_view message_utf8);
std::u16string PageDeniedLine(std::u16string_view document_address, std::size_t unreported);

}  // namespace lv::protocol
