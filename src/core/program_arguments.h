// The program's own command-line options. There is one: --safe-graphics, for the players whose
// graphics driver shows the pages black or garbled; it runs the web engine without the GPU and
// starts it with an empty shader cache. Everything else on the command line is the toolkit's
// (-platform, -style, the web engine's own switches…) and is handed on untouched; what the
// toolkit does not know it ignores, so an unknown argument never stops the program.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lv::options {

inline constexpr std::string_view kSafeGraphics = "--safe-graphics";

// The engine's switches for safe graphics: no GPU rasterising or drawing, and no GPU
// compositing (which would otherwise still run through the driver).
inline constexpr std::array<std::string_view, 2> kSafeGraphicsEngineSwitches = {
    "--disable-gpu", "--disable-gpu-compositing"};

// The engine's process model: the pages of one site share one renderer process, so a game page
// on the start page's site starts in the renderer that already runs there instead of waiting
// for a new one; and a frame of another site (an advertisement) runs in a process of its own,
// which this engine does not do unless told (it puts such a frame into the page's process).
inline constexpr std::array<std::string_view, 2> kProcessModelSwitches = {"--process-per-site",
                                                                          "--site-per-process"};
// With sites in processes of their own the engine would keep a spare renderer running at all
// times (some 50 MiB more at the start page), which a game page on the start page's site never
// uses: that engine feature is switched off.
inline constexpr std::string_view kDisabledFeaturesSwitch = "--disable-features=";
inline constexpr std::string_view kSpareRendererFeature = "SpareRendererForSitePerProcess";

// The toolkit's switch to the driver's software renderer (where the driver has one: Mesa's)
// for what it draws with OpenGL itself, the page's surface among it.
inline constexpr std::string_view kSoftwareOpenGlVariable = "QT_XCB_FORCE_SOFTWARE_OPENGL";

struct ProgramArguments {
  bool safe_graphics = false;
  // The arguments for the toolkit, the program's name first: all but ours.
  std::vector<std::string> toolkit;
};

ProgramArguments ReadProgramArguments(const std::vector<std::string_view>& arguments);

// The engine's flag variable (QTWEBENGINE_CHROMIUM_FLAGS) the program starts the engine with: the
// player's own flags first and kept, then the process model and, for safe graphics, its
// switches, each added once. The spare renderer's feature joins the player's own list of
// disabled features, if there is one (the engine reads only one such switch).
std::string EngineFlags(std::string_view existing, bool safe_graphics);
std::string EngineFlags(std::string_view existing, bool safe_graphics);

}  // namespace lv::options
