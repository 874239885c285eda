// The debug lines' file for support: a player started from the menu never sees standard error,
// so the same lines also go to a small file in the user's state folder that they can send.
// A few files of bounded size: when the current one would grow past its limit it becomes
// ".1", the ".1" becomes ".2", and the oldest is dropped. A file that cannot be written
// costs these lines, never the program: nothing here throws or waits for anyone but the disk.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/local_time.h"

namespace lv::debuglog {

inline constexpr std::string_view kFileName = "lanternvale.log";
inline constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{1024} * 1024;
// The current file and two older ones.
inline constexpr int kKeptFiles = 3;

// $XDG_STATE_HOME/lanternvale, else $HOME/.local/state/lanternvale; a relative value is not
// a base folder (the rule of the desktop's base folders). Empty when neither is usable.
std::optional<std::filesystem::path> LogFolder(std::string_view xdg_state_home,
                                               std::string_view home);

// Whether the file of `size` bytes is to rotate before `adding` more go into it: only a file
// that holds something rotates, so a line never waits for an empty file.
bool RotationDue(std::uintmax_t size, std::uintmax_t adding, std::uintmax_t max_bytes);

// One rotation's renames, in the order they run: the oldest kept name is overwritten first.
// For kept 3: log.1 -> log.2, log -> log.1.
std::vector<std::pair<std::filesystem::path, std::filesystem::path>> RotationRenames(
    const std::filesystem::path& file, int kept);

// One line as the file holds it: local date and time to the millisecond, a blank, the line in
// UTF-8, a line break.
std::string FileLine(std::u16string_view line, const LocalTimestamp& when);

class RotatingLog {
 public:
  explicit RotatingLog(std::filesystem::path folder, std::uintmax_t max_bytes = kMaxFileBytes,
                       int kept = kKeptFiles);
  RotatingLog(const RotatingLog&) = delete;
  RotatingLog& operator=(const RotatingLog&) = delete;

  // Appends the lines (a line longer than a whole file is cut to fit one). False when they
  // could not all be written: the folder cannot be made, the file cannot be opened, the disk
  // is full. The next call tries again from scratch. Never throws.
  bool Append(const std::deque<std::u16string>& lines, const LocalTimestamp& when) noexcept;

  const std::filesystem::path& File() const { return file_; }

 private:
  bool Open();
  bool Write(const std::string& text);
  void Rotate();

  std::filesystem::path folder_;
  std::filesystem::path file_;
  std::uintmax_t maxBytes_;
  int kept_;
  std::ofstream out_;
  std::uintmax_t size_ = 0;
};

// From now on every debug line also goes to a log in `folder`, written by the debug output's
// own writer thread. Standard error says once when the log stops being written and once when
// it works again.
void StartDebugLog(const std::filesystem::path& folder);

}  // namespace lv::debuglog
