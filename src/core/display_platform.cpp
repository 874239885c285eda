/*
 * Both decisions work on strings and flags the caller has already gathered, so the same input
 * gives the same answer.
 */
#include "core/display_platform.h"

namespace lv {

std::string_view ChooseDisplayPlatform(const DisplayEnvironment& env) {
  if (!env.qt_qpa_platform.empty() || env.platform_argument) return {};
  // Either sign is enough: an XDG_SESSION_TYPE of "x11" with WAYLAND_DISPLAY set still counts as
  // Wayland.
  const bool wayland_session = env.xdg_session_type == "wayland" || !env.wayland_display.empty();
  if (!wayland_session || env.display.empty()) return {};
  return kX11FirstPlatforms;
}

CutOut ChooseCutOut(std::string_view platform, bool x11_compositing_manager) {
  if (platform.starts_with("wayland")) return CutOut::kMaskAndAlpha;
  if (platform == "xcb" && x11_compositing_manager) return CutOut::kMaskAndAlpha;
  return CutOut::kMask;
}

}  // namespace lv
