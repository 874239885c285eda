// Decisions of the game window around its page.
#pragma once

#include <string_view>

namespace lv::game {

// A game address asks for the maximized window when it holds "windowsize=max" anywhere
// (letter case matters).
bool AddressRequestsMaximized(std::u16string_view address);

// The reload key leaves the blank page, and any address that merely mentions it, alone.
bool ShouldRefreshOnKey(std::u16string_view location);

}  // namespace lv::game
