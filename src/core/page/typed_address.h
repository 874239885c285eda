// Addresses from outside that a person would type into an address bar: a web address without
// its scheme ("www.host/x", "host:8080/x", "127.0.0.1:18580/x") or with blanks in front (which
// the engine hands back spelled "%20"). Publishers' pages send them that way, and the browser
// they were written against opened them; here they become the plain http address that is then
// opened. Nothing that the address rules refuse comes through: what is given back is either an
// address those rules allow as it stands or "http://" and a host name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lv::page {

// The address without its scheme read as an address bar reads typed text, or nullopt when it is
// no plain web address: it has a scheme of its own, is a path (/etc/passwd, ./x, \\host\x), has
// user information, or its host is no host name. A host counts as plainly a web host when it
// has a dot, a port, is a bracketed IPv6 address, or is "localhost": a single word is more
// likely a page's relative link than a machine. A host whose first label is "ftp" stays
// refused, as the address bar would make it an ftp address.
std::optional<std::u16string> WebAddressFromUserInput(std::u16string_view address);

// The address a "jumpto" opens: the address itself when JudgeJumpAddress allows it, else the
// typed web address it stands for; nullopt when refused.
std::optional<std::u16string> OpenedJumpAddress(std::u16string_view address);

// The same for a game address at a hand-off, by JudgeGameAddress.
std::optional<std::u16string> OpenedGameAddress(std::u16string_view address);

// What the debug address box opens: nullopt for script (JudgeTypedAddress), else the web address
// the text stands for when it reads as one, else the text as it stands (a developer may type any
// page, a hand-off address included).
std::optional<std::u16string> OpenedTypedAddress(std::u16string_view address);

}  // namespace lv::page
