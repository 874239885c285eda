/*
 * Stateless rules that turn an address or the window's current flags into an answer, leaving the
 * action to the caller.
 */
#include "core/game_page_rules.h"

namespace lv::game {

bool AddressRequestsMaximized(std::u16string_view address) {
  return address.find(u"windowsize=max") != std::u16string_view::npos;
}

bool ShouldRefreshOnKey(std::u16string_view location) {
  return location.find(u"about:blank") == std::u16string_view::npos;
}

bool ShouldHideToTray(bool window_visible) { return window_visible; }

TrayRestore DecideRestoreFromTray(bool window_visible, bool window_minimized) {
  return {!window_visible, window_minimized};
}

// With muted false and mute_while_hidden true the result follows window_hidden; muted true
// silences the page either way.
bool GamePageMuted(const GameSoundChoice& choice, bool window_hidden) {
  return choice.muted || (choice.mute_while_hidden && window_hidden);
}

}  // namespace lv::game
