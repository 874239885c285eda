/*
 * Judges each event from its own fields alone, keeping nothing between calls; kinds without a case
 * pass on.
 */
#include "core/launcher/launcher_input_rules.h"

namespace lv::launcher {

bool LauncherFilterHandles(const InputEvent& event) {
  switch (event.kind) {
    case InputKind::kKeyDown: return !event.released && event.ctrl_down && event.key == Key::kN;
    case InputKind::kRightButton: return event.target_in_browser;
    default: return false;
  }
}

}  // namespace lv::launcher
