/*
 * Runs the shortcut decision against a desktop held in a map, so no real file is touched. The
 * decision tests pass a FakeWriter and a set of paths to EnsureShortcuts, then check the outcome,
 * the number of write attempts and the stored files. Two desktop locations play separate parts:
 * the one in ShortcutPaths is compared with the program's directory, while the writer's folder
 * decides where the link lands. The last two tests cover the code page conversion and the
 * directory split behind that comparison.
 */
#include "core/desktop_shortcut.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using lv::ShortcutOutcome;

// A Windows-like writer over an in-memory folder.
class FakeWriter : public lv::DesktopShortcutWriter {
 public:
  // One stored shortcut; its path is the key in the map.
  struct File {
    std::string target;
    std::string description;
  };
  // Cleared by a test to mean that there is no desktop folder, and lengthened by another to reach
  // the path limit. kLink is spelled out from this default, so the two must change together.
  std::string folder = "C:\\Users\\p\\Desktop";
  std::map<std::string, File> files;
  // Drops by one per refused write, so a value of 2 refuses the first two attempts and lets the
  // third through.
  int failures_left = 0;  // the next writes that fail
  int writes = 0;

  std::string DesktopFolder() override { return folder; }
  char Separator() const override { return '\\'; }
  std::string Extension() const override { return ".lnk"; }
  bool Exists(const std::string& path) override { return files.contains(path); }
  bool Write(const std::string& path, const std::string& target,
             const std::string& description) override {
    // Counted before the failure check, so refused writes count too: with three failures the total
    // is 3 while the map stays empty.
    ++writes;
    if (failures_left > 0) {
      --failures_left;
      return false;
    }
    files[path] = {target, description};
    return true;
  }
};

// Filled by position: program, desktop, programs folder, startup folder. The last three are also
// the descriptions tried in that order as writes fail.
const lv::ShortcutPaths kFromProgramFiles = {
    "C:\\Program Files\\Lanternvale\\lanternvale.exe", "C:\\Users\\p\\Desktop",
    "C:\\Users\\p\\Start Menu\\Programs", "C:\\Users\\p\\Start Menu\\Programs\\Startup"};
const std::string kLink = "C:\\Users\\p\\Desktop\\Lanternvale.lnk";

TEST(DesktopShortcut, Decisions) {
  struct Case {
    const char* what;
    std::string program;
    std::string existing_target;  // a file already there, pointing here ("" for none)
    int failing_writes;
    ShortcutOutcome outcome;
    int writes;
    std::string description;  // of the file afterwards ("" for no file)
  };
  const Case cases[] = {
      {"from elsewhere: one file, the desktop directory as its description",
       kFromProgramFiles.programFile, "", 0, ShortcutOutcome::kWritten, 1, "C:\\Users\\p\\Desktop"},
      {"from the desktop directory itself: nothing", "C:\\Users\\p\\Desktop\\lanternvale.exe", "",
       0, ShortcutOutcome::kRunsFromDesktop, 0, ""},
      {"differing only in letter case counts as elsewhere",
       "C:\\Users\\p\\desktop\\lanternvale.exe", "", 0, ShortcutOutcome::kWritten, 1,
       "C:\\Users\\p\\Desktop"},
      {"an existing shortcut pointing elsewhere is left alone", kFromProgramFiles.programFile,
       "D:\\old\\lanternvale.exe", 0, ShortcutOutcome::kAlreadyThere, 0, "kept"},
      {"the first write fails: the second call writes, with the programs folder",
       kFromProgramFiles.programFile, "", 1, ShortcutOutcome::kWritten, 2,
       "C:\\Users\\p\\Start Menu\\Programs"},
      {"the first two fail: the startup folder", kFromProgramFiles.programFile, "", 2,
       ShortcutOutcome::kWritten, 3, "C:\\Users\\p\\Start Menu\\Programs\\Startup"},
      {"every write fails: no file", kFromProgramFiles.programFile, "", 3,
       ShortcutOutcome::kWriteFailed, 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeWriter writer;
    writer.failures_left = c.failing_writes;
    // Put straight into the map instead of through Write, so the write count starts at zero. An
    // overwrite would replace the "kept" text and show up below.
    if (!c.existing_target.empty()) writer.files[kLink] = {c.existing_target, "kept"};
    lv::ShortcutPaths paths = kFromProgramFiles;
    // Only the program differs from row to row; the desktop directory it is compared with stays
    // the same.
    paths.programFile = c.program;

    EXPECT_EQ(lv::EnsureShortcuts(paths, writer), c.outcome);
    EXPECT_EQ(writer.writes, c.writes);
    // With no file expected there is nothing more to look at, and dereferencing begin() of an
    // empty map would be undefined.
    if (c.description.empty()) {
      EXPECT_TRUE(writer.files.empty());
      continue;
    }
    ASSERT_EQ(writer.files.size(), 1u);  // the programs and startup folders never get one
    const auto& [path, file] = *writer.files.begin();
    EXPECT_EQ(path, kLink);
    EXPECT_EQ(file.description, c.description);
    // An earlier shortcut keeps its old target. A new one points at the row's program even when
    // the description came from a later attempt.
    EXPECT_EQ(file.target, c.existing_target.empty() ? c.program : c.existing_target);
  }
}

// Both calls share one writer, so the link stored by the first is still there for the second to
// find.
TEST(DesktopShortcut, SecondStartWritesNothing) {
  FakeWriter writer;
  EXPECT_EQ(lv::EnsureShortcuts(kFromProgramFiles, writer), ShortcutOutcome::kWritten);
  EXPECT_EQ(lv::EnsureShortcuts(kFromProgramFiles, writer), ShortcutOutcome::kAlreadyThere);
  EXPECT_EQ(writer.writes, 1);
}

TEST(DesktopShortcut, NoDesktopFolderOrAPathPastTheLimitWritesNothing) {
  FakeWriter no_desktop;
  no_desktop.folder.clear();
  EXPECT_EQ(lv::EnsureShortcuts(kFromProgramFiles, no_desktop), ShortcutOutcome::kNoDesktop);
  EXPECT_EQ(no_desktop.writes, 0);

  // folder + "\" + "Lanternvale.lnk" (16 bytes): 255 bytes is written, 256 is skipped.
  FakeWriter at_limit;
  // 3 bytes for the drive and 236 letters make a folder of 239 bytes; the 16 added bytes bring the
  // path to 255.
  at_limit.folder = "C:\\" + std::string(255 - 16 - 3, 'a');
  EXPECT_EQ(lv::EnsureShortcuts(kFromProgramFiles, at_limit), ShortcutOutcome::kWritten);
  ASSERT_EQ(at_limit.files.size(), 1u);
  EXPECT_EQ(at_limit.files.begin()->first.size(), 255u);

  FakeWriter past_limit;
  // One more letter gives a folder of 240 bytes and a path of 256.
  past_limit.folder = at_limit.folder + "a";
  EXPECT_EQ(lv::EnsureShortcuts(kFromProgramFiles, past_limit), ShortcutOutcome::kPathTooLong);
  EXPECT_EQ(past_limit.writes, 0);
}

// The comparison is made on the code page 936 forms: Chinese folder names compare by their
// bytes, and characters the code page lacks all become '?'.
TEST(DesktopShortcut, DirectoriesCompareInTheirCodePageForms) {
  lv::ShortcutEnvironment environment;
  environment.programFile = u"C:\\\u684C\u9762\\lanternvale.exe";  // 桌面
  environment.desktopDirectory = u"C:\\\u684C\u9762";
  lv::ShortcutPaths paths = lv::ToShortcutPaths(environment);
  EXPECT_EQ(paths.desktopDirectory, "C:\\\xD7\xC0\xC3\xE6");
  FakeWriter writer;
  EXPECT_EQ(lv::EnsureShortcuts(paths, writer), ShortcutOutcome::kRunsFromDesktop);

  // Two different emoji, each a surrogate pair in UTF-16, both become a single '?'. The folders
  // therefore compare equal, and the program counts as running from the desktop.
  environment.programFile = u"C:\\\U0001F600\\lanternvale.exe";
  environment.desktopDirectory = u"C:\\\U0001F601";
  paths = lv::ToShortcutPaths(environment);
  EXPECT_EQ(paths.desktopDirectory, "C:\\?");
  EXPECT_EQ(lv::EnsureShortcuts(paths, writer), ShortcutOutcome::kRunsFromDesktop);
}

// The separator itself is dropped. A separator at index 0 and no separator at all both give an
// empty string, so the result cannot tell these two apart.
TEST(DesktopShortcut, ProgramDirectoryIsEverythingBeforeTheLastSeparator) {
  EXPECT_EQ(lv::ProgramDirectory("C:\\a\\b.exe", '\\'), "C:\\a");
  EXPECT_EQ(lv::ProgramDirectory("\\b.exe", '\\'), "");
  EXPECT_EQ(lv::ProgramDirectory("b.exe", '\\'), "");
  EXPECT_EQ(lv::ProgramDirectory("/opt/x/lanternvale", '/'), "/opt/x");
}

}  // namespace
