// The player's choices that outlive a run, in the desktop's settings folder
// ($XDG_CONFIG_HOME/lanternvale/lanternvale.conf, ~/.config when unset).
#pragma once

#include "core/game/tray_rules.h"

namespace lv {

// A missing or unreadable file gives the first run's choice.
lv::game::GameSoundChoice LoadGameSoundChoice();
// A folder that cannot be written costs the choice only, not the run.
void SaveGameSoundChoice(const lv::game::GameSoundChoice& choice);

}  // namespace lv
