/*
 * Checks two independent choices as tables: which Qt platform list to ask for at start, and how
 * the cut-out parts of a window are made on the platform in use. Both functions get everything
 * they need as arguments, so no display or session is needed to run them.
 */
#include "core/display_platform.h"

#include <gtest/gtest.h>

namespace {

// An empty result means that no platform is imposed. The X11 list needs three things together: a
// Wayland sign from either the socket or the session type, a non-empty X11 display, and no choice
// by the player in the variable or on the command line.
TEST(DisplayPlatform, X11OnWaylandSessionsWithAnX11DisplayUnlessThePlayerChose) {
  struct Case {
    const char* name;
    lv::DisplayEnvironment env;
    std::string_view platform;
  };
  const std::string_view x11 = lv::kX11FirstPlatforms;
  const Case cases[] = {
      {"Wayland session with XWayland", {"", "wayland-0", "wayland", ":0", false}, x11},
      {"only the session type says Wayland", {"", "", "wayland", ":1", false}, x11},
      {"only the socket says Wayland", {"", "wayland-1", "", ":0", false}, x11},
      {"a nested compositor in an X11 session", {"", "wayland-1", "x11", ":0", false}, x11},
      {"Wayland without XWayland", {"", "wayland-0", "wayland", "", false}, ""},
      {"the player's QT_QPA_PLATFORM", {"wayland", "wayland-0", "wayland", ":0", false}, ""},
      {"the player's QT_QPA_PLATFORM, X11", {"xcb", "wayland-0", "wayland", ":0", false}, ""},
      {"the player's -platform", {"", "wayland-0", "wayland", ":0", true}, ""},
      {"an X11 session", {"", "", "x11", ":0", false}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lv::ChooseDisplayPlatform(c.env), c.platform);
  }
}

// The compositing flag matters for "xcb" alone: both Wayland names get alpha with it off, and
// "offscreen" stays at the plain mask with it on.
TEST(DisplayPlatform, CutPartsTransparentWhereACompositorDrawsTheScreen) {
  struct Case {
    const char* platform;
    bool compositing_manager;
    lv::CutOut cut;
  };
  const Case cases[] = {
      {"xcb", false, lv::CutOut::kMask},
      {"xcb", true, lv::CutOut::kMaskAndAlpha},
      {"wayland", false, lv::CutOut::kMaskAndAlpha},
      {"wayland-egl", false, lv::CutOut::kMaskAndAlpha},
      {"windows", false, lv::CutOut::kMask},
      {"offscreen", true, lv::CutOut::kMask},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.platform << ", compositing " << c.compositing_manager);
    EXPECT_EQ(lv::ChooseCutOut(c.platform, c.compositing_manager), c.cut);
  }
}

}  // namespace
