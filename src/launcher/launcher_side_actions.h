// The launcher's side actions: the four link pages in the default browser, the cache button's
// confirmation and clearing, and the desktop shortcut made at every start.
#pragma once

#include "core/launcher/link_address.h"

class QWebEngineProfile;
class QWidget;

namespace lv::launcher {

// The link page with the next number of the running generator (seeded by the start page's
// address only) as "ver".
void OpenLinkPage(lv::launcher::LinkPage page);
// Asks the player; on yes clears the profile's cache and cookies but the kept ones, to its end
// inside the click, without taking user input meanwhile.
void ConfirmAndClearCache(QWidget* window, QWebEngineProfile* profile);
void EnsureDesktopShortcuts();

}  // namespace lv::launcher
