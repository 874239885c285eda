// Which window system the program asks the toolkit for. The launcher's cut-out shape, the
// placement of both windows and the restore key all need X11; a Wayland compositor offers none
// of them to a native client (a window mask there only limits input, positions are the
// compositor's, and there is no global key grab). So on a Wayland session that also offers an
// X11 display (XWayland), the program runs as an X11 client, unless the player chose a platform.
#pragma once

#include <string>
#include <string_view>

namespace lv {

// What the decision reads: the environment variables as set ("" when unset) and whether the
// program's own arguments already name a platform.
struct DisplayEnvironment {
  std::string qt_qpa_platform;     // QT_QPA_PLATFORM
  std::string wayland_display;     // WAYLAND_DISPLAY
  std::string xdg_session_type;    // XDG_SESSION_TYPE
  std::string display;             // DISPLAY
  bool platform_argument = false;  // "-platform" among the arguments
};

// X11 first; the native platform still serves if the X11 display cannot be reached.
inline constexpr std::string_view kX11FirstPlatforms = "xcb;wayland";

// The platform list to hand the toolkit, or "" to leave the choice to it (the player set one,
// no Wayland session, or no X11 display to use).
std::string_view ChooseDisplayPlatform(const DisplayEnvironment& env);

// How the launcher shows the parts of its skin that are cut out. A window mask cuts the picture
// only where the X server draws the screen itself. Where a compositor draws it (every Wayland
// session, XWayland included, and X11 desktops with a compositing manager) the mask may limit
// no more than where clicks go, and what lies under the cut parts shows as the compositor
// pleases: the key colour natively, black or white under XWayland. There those parts are made
// transparent as well; the mask stays, so clicks there still pass to what is behind.
enum class CutOut {
  kMask,          // the mask alone; the cut parts keep the key colour, which never shows
  kMaskAndAlpha,  // the mask, and a transparent window surface where the key colour was
};

// platform: the toolkit's platform name ("xcb", "wayland", ...); x11_compositing_manager:
// an X11 compositing manager runs (asked only on X11).
CutOut ChooseCutOut(std::string_view platform, bool x11_compositing_manager);

}  // namespace lv
