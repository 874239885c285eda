/*
 * Both ports start from shared lv constants, not literals repeated here.
 */
#include "control/server_ports.h"

#include "core/port_probe.h"

std::uint16_t LauncherPort = lv::kLauncherPortStart;
std::uint16_t GamePort = lv::kGamePortStart;
