#include "core/debug_log.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using lv::debuglog::RotatingLog;

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The lines of a file without their time stamps.
std::vector<std::string> Lines(const fs::path& file) {
  std::vector<std::string> lines;
  std::istringstream in(Read(file));
  for (std::string line; std::getline(in, line);) lines.push_back(line.substr(24));
  return lines;
}

class TempFolder {
 public:
  TempFolder() {
    // Unique across the worktrees that may run these tests at the same time.
    path_ = fs::temp_directory_path() /
            ("lv-debug-log-" +
             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

lv::LocalTimestamp Noon() {
  lv::LocalTimestamp when;
  when.tm.tm_year = 126;
  when.tm.tm_mon = 11;
  when.tm.tm_mday = 18;
  when.tm.tm_hour = 12;
  when.tm.tm_min = 3;
  when.tm.tm_sec = 4;
  when.millisecond = 56;
  return when;
}

#ifndef _WIN32  // the desktop's base folders: the log is written on Linux only
TEST(DebugLog, FolderFollowsTheStateHomeElseTheHome) {
  struct Case {
    const char* state;
    const char* home;
    std::optional<fs::path> folder;
  };
  const Case cases[] = {
      {"/s", "/h", fs::path("/s/lanternvale")},
      {"", "/h", fs::path("/h/.local/state/lanternvale")},
      {"relative/state", "/h", fs::path("/h/.local/state/lanternvale")},
      {"", "", std::nullopt},
      {"", "relative", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.state) + " | " + c.home);
    EXPECT_EQ(lv::debuglog::LogFolder(c.state, c.home), c.folder);
  }
}
#endif

TEST(DebugLog, RotatesOnlyAFileThatHoldsSomethingWhenTheLineWouldPassTheLimit) {
  struct Case {
    std::uintmax_t size, adding;
    bool due;
  };
  const Case cases[] = {
      {0, 10, false}, {90, 10, false}, {91, 10, true},
      {100, 1, true}, {0, 500, false},  // a long line goes into an empty file, cut there
      {150, 0, true},  // a file already past the limit (a smaller limit than before)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " + " + std::to_string(c.adding));
    EXPECT_EQ(lv::debuglog::RotationDue(c.size, c.adding, 100), c.due);
  }
  const auto renames = lv::debuglog::RotationRenames("/s/x.log", 3);
  ASSERT_EQ(renames.size(), 2u);
  EXPECT_EQ(renames[0], std::make_pair(fs::path("/s/x.log.1"), fs::path("/s/x.log.2")));
  EXPECT_EQ(renames[1], std::make_pair(fs::path("/s/x.log"), fs::path("/s/x.log.1")));
}

TEST(DebugLog, FileLineIsStampedUtf8) {
  EXPECT_EQ(lv::debuglog::FileLine(u"TCP\u8FDE\u63A5\uFF1Ax", Noon()),
            "2026-12-18 12:03:04.056 TCP\xE8\xBF\x9E\xE6\x8E\xA5\xEF\xBC\x9Ax\n");
}

// Many batches through a small limit: three files at most, none past the limit, and the files
// from oldest to newest hold the latest lines in order without a gap.
TEST(DebugLog, RotatesAtItsSizeKeepingTheNewestLinesInOrder) {
  TempFolder temp;
  const fs::path folder = temp.path() / "made" / "here";
  constexpr std::uintmax_t kMax = 400;
  RotatingLog log(folder, kMax, 3);
  int next = 0;
  for (int batch = 0; batch < 40; ++batch) {
    std::deque<std::u16string> lines;
    for (int i = 0; i < batch % 4 + 1; ++i) {
      std::u16string line = u"line ";
      for (char c : std::to_string(next++)) line += static_cast<char16_t>(c);
      lines.push_back(line);
    }
    ASSERT_TRUE(log.Append(lines, Noon()));
  }
  EXPECT_EQ(log.File(), folder / "lanternvale.log");
  std::vector<std::string> all;
  for (const char* name : {"lanternvale.log.2", "lanternvale.log.1", "lanternvale.log"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::exists(folder / name));
    EXPECT_LE(fs::file_size(folder / name), kMax);
    // A file rotated only when the next line (about 33 bytes) did not fit.
    if (!std::string_view(name).ends_with(".log")) {
      EXPECT_GT(fs::file_size(folder / name), kMax - 40);
    }
    for (auto& line : Lines(folder / name)) all.push_back(line);
  }
  EXPECT_FALSE(fs::exists(folder / "lanternvale.log.3"));
#ifndef _WIN32
  EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(folder / "lanternvale.log").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
#endif
  ASSERT_FALSE(all.empty());
  const int first = next - static_cast<int>(all.size());
  for (std::size_t i = 0; i < all.size(); ++i)
    ASSERT_EQ(all[i], "line " + std::to_string(first + static_cast<int>(i)));

  // A line longer than a whole file is cut to one file; the next rotation moves it on.
  ASSERT_TRUE(log.Append({std::u16string(1000, u'y'), u"after"}, Noon()));
  EXPECT_EQ(fs::file_size(folder / "lanternvale.log.1"), kMax);
  EXPECT_EQ(Lines(folder / "lanternvale.log"), std::vector<std::string>{"after"});

  // A later log on the same folder appends to the current file.
  RotatingLog again(folder, kMax, 3);
  ASSERT_TRUE(again.Append({u"again"}, Noon()));
  EXPECT_EQ(Lines(folder / "lanternvale.log"), (std::vector<std::string>{"after", "again"}));
}

// What costs the log: a folder that cannot be made, a full disk. The call says so and returns;
// once the cause is gone, the next lines are written.
TEST(DebugLog, AFolderThatCannotBeMadeOrAFullDiskCostsTheLinesOnly) {
  TempFolder temp;
  // Root may write anywhere, so the folder is blocked by a file where it should be.
  std::ofstream(temp.path() / "state").put('x');
  RotatingLog blocked(temp.path() / "state" / "lanternvale");
  EXPECT_FALSE(blocked.Append({u"lost"}, Noon()));
  EXPECT_FALSE(blocked.Append({u"lost too"}, Noon()));

  const fs::path folder = temp.path() / "full";
  fs::create_directories(folder);
  std::error_code error;
  fs::create_symlink("/dev/full", folder / "lanternvale.log", error);
  if (error) GTEST_SKIP() << "no /dev/full to stand for a full disk";
  RotatingLog full(folder, 100, 3);
  EXPECT_FALSE(full.Append({u"lost on a full disk"}, Noon()));
  fs::remove(folder / "lanternvale.log");
  EXPECT_TRUE(full.Append({u"written"}, Noon()));
  EXPECT_EQ(Lines(folder / "lanternvale.log"), std::vector<std::string>{"written"});
}

}  // namespace
