// The player's choices that outlive a run: the game's sound choice from the tray's menu, in
// lanternvale.ini in a folder of the program's own under the player's roaming application data.
#pragma once

#include <string>

#include "core/game/tray_rules.h"

namespace lv::win32 {

// The file, its folder made if missing; empty when the application data folder is not known.
std::wstring SettingsFile();

// The choice of the last run; the first run's where no file or no value of it is there.
lv::game::GameSoundChoice LoadGameSoundChoice(const std::wstring& file = SettingsFile());
// Gives false when the file cannot be written: the choice then lasts for this run only.
bool SaveGameSoundChoice(const lv::game::GameSoundChoice& choice,
                         const std::wstring& file = SettingsFile());

}  // namespace lv::win32
