// The launcher's side actions in the Windows shell: the four link pages in the default browser,
// the cache button's question and clearing, and the desktop shortcut ensured at every start.
#pragma once

#include <windows.h>

#include <functional>

#include "core/launcher/link_address.h"

namespace lv::win32 {

class Browser;

// The link page with the next number of the running generator (seeded by the start page's
// address only) as "ver", through the shell, when it is a web address.
void OpenLinkPage(lv::launcher::LinkPage page);

// Asks the player (a box owned by `window`); on yes clears the browser's data but the cookies
// and, when the browser cannot, shows why. `busy(true)` before the clearing starts and
// `busy(false)` once it has ended, whenever the browser reports that.
void ConfirmAndClearCache(HWND window, Browser& browser, const std::function<void(bool)>& busy);

void EnsureDesktopShortcuts();

}  // namespace lv::win32
