/*
 * Checks how the command line is split between the program and the toolkit, and how the
 * safe-graphics option then becomes engine switches. Reading removes the option and keeps the rest
 * in order; the switches are appended to the flags the player already has.
 */
#include "core/program_arguments.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramArguments, SafeGraphicsIsTakenOutAndEverythingElseGoesToTheToolkit) {
  struct Case {
    const char* name;
    std::vector<std::string_view> arguments;
    bool safe_graphics;
    std::vector<std::string> toolkit;
  };
  // The first argument is the program name and is passed on even when it spells the option. After
  // it, each exact --safe-graphics is removed, however often it comes, while a single dash or an
  // added =1 makes it an unknown argument that goes through unchanged.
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

TEST(ProgramArguments, SafeGraphicsAddsEachEngineSwitchOnceAfterThePlayersFlags) {
  struct Case {
    const char* existing;
    const char* flags;
  };
  // Switches are compared as whole words, so --disable-gpu-sandbox does not stand in for
  // --disable-gpu. One already present is not added again and keeps its place, even when the two
  // are in the other order. A trailing space in the flags does not lead to two spaces before the
  // first added switch.
  const Case cases[] = {
      {"", "--disable-gpu --disable-gpu-compositing"},
      {"--lang=zh-CN", "--lang=zh-CN --disable-gpu --disable-gpu-compositing"},
      {"--lang=zh-CN ", "--lang=zh-CN --disable-gpu --disable-gpu-compositing"},
      {"--disable-gpu", "--disable-gpu --disable-gpu-compositing"},
      // A switch that only starts like ours is another switch.
      {"--disable-gpu-sandbox", "--disable-gpu-sandbox --disable-gpu --disable-gpu-compositing"},
      {"--disable-gpu-compositing --disable-gpu", "--disable-gpu-compositing --disable-gpu"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.existing);
    EXPECT_EQ(lv::options::SafeGraphicsEngineFlags(c.existing), c.flags);
  }
}

}  // namespace
