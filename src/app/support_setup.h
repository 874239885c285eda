// What start-up does for the players in trouble and for the desktop's settings: the support
// log, the program's own option (--safe-graphics) and the engine's network and graphics set-up.
// Each step runs at its moment in start-up (see Run); none of them ever stops the program.
#pragma once

#include <string>
#include <vector>

#include "core/program_arguments.h"

namespace lv::app {

// The debug lines also go to the rotating log in the user's state folder (none when the
// environment names no home at all).
void StartSupportLog();

// The program's arguments read once: its own option taken out, the rest for the toolkit.
// Before the application object: the engine's flags (PrepareEngineFlags) and, for safe graphics,
// the toolkit's software drawing are set here, which both read them when they start.
class ProgramOptions {
 public:
  ProgramOptions(int argc, char** argv);
  ProgramOptions(const ProgramOptions&) = delete;
  ProgramOptions& operator=(const ProgramOptions&) = delete;
  bool SafeGraphics() const { return read_.safe_graphics; }
  // The toolkit's arguments; they live as long as this object.
  int Count() const { return static_cast<int>(read_.toolkit.size()); }
  char** Values() { return values_.data(); }

 private:
  options::ProgramArguments read_;
  std::vector<char*> values_;
};

// The engine's flag variable as the program starts the engine with it: the player's flags, the
// process model and, for safe graphics, its switches. Read when the engine starts (the first
// profile), so the window tests call it too before theirs.
void PrepareEngineFlags(bool safe_graphics);

// After the application object and its name, before the first page: every page uses the
// desktop's proxy settings, and safe graphics starts the engine with an empty shader cache.
void PrepareWebEngine(const ProgramOptions& options);

// Where the engine keeps the profile's shader cache.
std::string ShaderCacheFolder();

}  // namespace lv::app
