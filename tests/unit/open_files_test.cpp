// The process's own open files, as the teardown asks about them, with real files.
#ifdef __linux__

#include "platform/open_files.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using lv::platform::HoldsFileOpenInside;

// Gives each test a fresh folder tree on the real file system, since the function under test looks
// at files this process really has open.
class OpenFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so it needs a writable, named string
    // rather than a temporary.
    std::string pattern = (fs::temp_directory_path() / "open_files_test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "store" / "leveldb");
    // Shares its first letters with "store", for the test on sibling folders.
    fs::create_directories(root_ / "store2");
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
};

TEST_F(OpenFiles, AFileHeldInsideTheFolderOrBelowItCountsUntilItIsClosed) {
  const std::string store = (root_ / "store").string();
  EXPECT_FALSE(HoldsFileOpenInside(store));
  {
    // Opening the stream is enough to hold the file; the end of the block closes it, and the
    // answer must change back at once.
    std::ofstream cookies(root_ / "store" / "Cookies");
    ASSERT_TRUE(cookies.is_open());
    EXPECT_TRUE(HoldsFileOpenInside(store));
  }
  EXPECT_FALSE(HoldsFileOpenInside(store));
  {
    // One level further down, so a check of direct children alone would miss it.
    std::ofstream log(root_ / "store" / "leveldb" / "LOG");
    EXPECT_TRUE(HoldsFileOpenInside(store));
  }
  EXPECT_FALSE(HoldsFileOpenInside(store));
}

TEST_F(OpenFiles, OnlyThatFolderCounts) {
  // A sibling whose name starts with the folder's, and the folder's parent holding a file.
  std::ofstream sibling(root_ / "store2" / "Cookies");
  std::ofstream beside(root_ / "History");
  ASSERT_TRUE(sibling.is_open() && beside.is_open());
  // "store2/Cookies" begins with the text "store", so a prefix comparison has to include the
  // separator.
  EXPECT_FALSE(HoldsFileOpenInside((root_ / "store").string()));
  // An empty name is a prefix of every path and must still match nothing.
  EXPECT_FALSE(HoldsFileOpenInside(""));
  EXPECT_FALSE(HoldsFileOpenInside((root_ / "missing").string()));
}

TEST_F(OpenFiles, FilesInASkippedSubfolderDoNotCount) {
  fs::create_directories(root_ / "store" / "GPUCache");
  fs::create_directories(root_ / "store" / "GPUCache2");
  const std::string store = (root_ / "store").string();
  std::ofstream shader_cache(root_ / "store" / "GPUCache" / "data_0");
  ASSERT_TRUE(shader_cache.is_open());
  // Shows that the file does count when no subfolder is skipped, so the next result comes from the
  // skip list.
  EXPECT_TRUE(HoldsFileOpenInside(store));
  EXPECT_FALSE(HoldsFileOpenInside(store, {"GPUCache"}));
  // Only that subfolder: not one whose name starts with it, nor the rest of the folder.
  std::ofstream other(root_ / "store" / "GPUCache2" / "data_0");
  EXPECT_TRUE(HoldsFileOpenInside(store, {"GPUCache"}));
  // Leaves the skipped data_0 as the one open file, so Cookies alone decides the last check.
  other.close();
  std::ofstream cookies(root_ / "store" / "Cookies");
  EXPECT_TRUE(HoldsFileOpenInside(store, {"GPUCache"}));
}

TEST_F(OpenFiles, AFolderNamedThroughALinkIsTheFolderItLinksTo) {
  fs::create_directory_symlink(root_ / "store", root_ / "link");
  // Opened by its real path but asked about through the link, so comparing the two spellings as
  // text would not find it.
  std::ofstream cookies(root_ / "store" / "Cookies");
  ASSERT_TRUE(cookies.is_open());
  EXPECT_TRUE(HoldsFileOpenInside((root_ / "link").string()));
}

}  // namespace

#endif  // __linux__
