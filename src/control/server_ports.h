// The ports of the two control servers. Only the windows' StartServer reads or changes them;
// each keeps the port that its server's last successful start used.
#pragma once

#include <cstdint>

extern std::uint16_t LauncherPort;  // 3581 at start
extern std::uint16_t GamePort;      // 10803 at start
