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

// The toolkit's switch to the driver's software renderer (where the driver has one: Mesa's)
// for what it draws with OpenGL itself, the page's surface among it.
inline constexpr std::string_view kSoftwareOpenGlVariable = "QT_XCB_FORCE_SOFTWARE_OPENGL";

struct ProgramArguments {
  bool safe_graphics = false;
  // The arguments for the toolkit, the program's name first: all but ours.
  std::vector<std::string> toolkit;
};

ProgramArguments ReadProgramArguments(const std::vector<std::string_view>& arguments);

// The engine's flag variable (QTWEBENGINE_CHROMIUM_FLAGS) with the safe-graphics switches: the
// player's own flags first and kept, each switch added once.
std::string SafeGraphicsEngineFlags(std::string_view existing);

}  // namespace lv::options
