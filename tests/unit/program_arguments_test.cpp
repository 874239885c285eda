/*
 * Checks how the command line is split between the program and its toolkit, and how the web
 * engine's flags are put together. ReadProgramArguments takes out the one option it knows and
 * passes the rest on in order. EngineFlags keeps the player's flags in front and adds only the
 * switches they lack, with two more when safe graphics is on.
 */
#include "core/program_arguments.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramArguments, SafeGraphicsIsTakenOutAndEverythingElseGoesToTheToolkit) {
  struct Case {
    const char* name;
    std::vector<std::string_view> arguments;
    bool safe_graphics;
    // The program name stays first even if it is spelled like the option, since only the arguments
    // after it are examined.
    std::vector<std::string> toolkit;
  };
  const Case cases[] = {
      {"no arguments", {"lanternvale"}, false, {"lanternvale"}},
      {"safe graphics", {"lanternvale", "--safe-graphics"}, true, {"lanternvale"}},
      {"twice", {"lanternvale", "--safe-graphics", "--safe-graphics"}, true, {"lanternvale"}},
      {"beside the toolkit's options",
       {"lanternvale", "-platform", "xcb", "--safe-graphics", "-reverse"},
       true,
       {"lanternvale", "-platform", "xcb", "-reverse"}},
      {"unknown arguments are the toolkit's to ignore",
       {"lanternvale", "--fullscreen", "game.example.net", "--disable-gpu"},
       false,
       {"lanternvale", "--fullscreen", "game.example.net", "--disable-gpu"}},
      {"only the exact spelling",
       {"lanternvale", "-safe-graphics", "--safe-graphics=1"},
       false,
       {"lanternvale", "-safe-graphics", "--safe-graphics=1"}},
      {"the program's own name is never an option",
       {"--safe-graphics"},
       false,
       {"--safe-graphics"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = lv::options::ReadProgramArguments(c.arguments);
    EXPECT_EQ(read.safe_graphics, c.safe_graphics);
    EXPECT_EQ(read.toolkit, c.toolkit);
  }
}

// Switches are compared as whole words. With "--disable-gpu" already present, safe graphics adds
// only --disable-gpu-compositing, while "--disable-gpu-sandbox" counts for neither and both are
// added.
TEST(ProgramArguments, EngineFlagsAddEachSwitchOnceAfterThePlayersFlags) {
  constexpr auto kModel = "--process-per-site --site-per-process";
  constexpr auto kSpare = "--disable-features=SpareRendererForSitePerProcess";
  constexpr auto kGpu = "--disable-gpu --disable-gpu-compositing";
  struct Case {
    std::string existing;
    bool safe_graphics;
    std::string flags;
  };
  // The order expected when the player has no --disable-features list. If there is one, the spare
  // renderer's name goes into it in place and only kModel is appended.
  const std::string model = std::string(kModel) + " " + kSpare;
  // Blanks at the end of the player's flags are cut before joining, so "--lang=zh-CN  " is
  // followed by a single space. Feature names are also compared whole: a name with an extra X at
  // the end does not count as ours.
  const Case cases[] = {
      {"", false, model},
      {"", true, model + " " + kGpu},
      {"--lang=zh-CN", false, "--lang=zh-CN " + model},
      {"--lang=zh-CN  ", true, "--lang=zh-CN " + model + " " + kGpu},
      {"--disable-gpu", true, "--disable-gpu " + model + " --disable-gpu-compositing"},
      {"--site-per-process --process-per-site", false,
       std::string("--site-per-process --process-per-site ") + kSpare},
      // A switch that only starts like ours is another switch.
      {"--disable-gpu-sandbox", true, "--disable-gpu-sandbox " + model + " " + kGpu},
      {"--disable-gpu-compositing --site-per-process --disable-gpu", true,
       std::string("--disable-gpu-compositing --site-per-process --disable-gpu "
                   "--process-per-site ") +
           kSpare},
      // The engine reads one list of disabled features: the spare renderer joins the player's.
      {"--disable-features=WebUSB", false,
       "--disable-features=WebUSB,SpareRendererForSitePerProcess " + std::string(kModel)},
      {"--disable-features=", false,
       "--disable-features=SpareRendererForSitePerProcess " + std::string(kModel)},
      {"--disable-features=A,SpareRendererForSitePerProcess,B", false,
       "--disable-features=A,SpareRendererForSitePerProcess,B " + std::string(kModel)},
      {"--disable-features=SpareRendererForSitePerProcessX", false,
       "--disable-features=SpareRendererForSitePerProcessX,SpareRendererForSitePerProcess " +
           std::string(kModel)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.existing);
    // Two rows can share the same flags and differ only in this switch, so a failure has to name
    // both.
    SCOPED_TRACE(c.safe_graphics);
    EXPECT_EQ(lv::options::EngineFlags(c.existing, c.safe_graphics), c.flags);
  }
}

}  // namespace
