#include "platform/desktop_entry.h"

#include <gtest/gtest.h>
#include <set>

#ifndef _WIN32
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "core/desktop_shortcut.h"
#include "lanternvale/build_config.h"
#include "platform/code_page.h"
#endif

namespace {

TEST(DesktopEntry, ExecQuotesTheProgramAndValuesAreEscaped) {
  struct Case {
    const char* program;
    const char* exec_line;
  };
  const Case cases[] = {
      {"/opt/lanternvale/lanternvale", "Exec=\"/opt/lanternvale/lanternvale\""},
      {"/home/p/my games/lv", "Exec=\"/home/p/my games/lv\""},
      // '$', '`' and '"' get one backslash inside the quotes; that backslash and a literal one
      // are then escaped again as a string value: a literal backslash ends up as four.
      {"/a$b/c`d/e\"f", "Exec=\"/a\\\\$b/c\\\\`d/e\\\\\"f\""},
      {"/a\\b", "Exec=\"/a\\\\\\\\b\""},
      {"/100%/lv", "Exec=\"/100%%/lv\""},
      {"/x\ny", "Exec=\"/x\\ny\""},
  };
  for (const Case& c : cases) {
    const std::string text =
        lv::DesktopEntryText("Lanternvale", c.program, "comment", "lanternvale");
    EXPECT_NE(text.find(std::string("\n") + c.exec_line + "\n"), std::string::npos)
        << c.program << "\n"
        << text;
  }
  EXPECT_EQ(lv::DesktopEntryText("Lanternvale", "/p", "C:\\x\n\ty", "lanternvale"),
            "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Lanternvale\n"
            "Comment=C:\\\\x\\n\\ty\nExec=\"/p\"\nIcon=lanternvale\nTerminal=false\n");
}

TEST(DesktopEntry, ShortcutIconNamesTheThemeIconOnlyWhereTheDesktopFindsIt) {
  const std::set<std::string> files = {
      "/usr/share/icons/hicolor/48x48/apps/net.example.Game.png",
      "/opt/lv/share/icons/hicolor/48x48/apps/net.example.Game.png",
      "/home/p/build/src/lanternvale.png",
      "/home/p/.local/share/icons/hicolor/48x48/apps/net.example.Game.png",
  };
  const auto is_file = [&files](const std::string& path) { return files.count(path) > 0; };
  struct Case {
    const char* program;
    const char* searched;
    const char* icon;
  };
  const Case cases[] = {
      // Installed where the desktop looks: the theme name.
      {"/usr/bin/lanternvale", "/home/p/.local/share:/usr/local/share/:/usr/share/",
       "net.example.Game"},
      {"/home/p/.local/bin/lanternvale", "/home/p/.local/share:/usr/share", "net.example.Game"},
      // Installed into a prefix the desktop does not search: the installed icon's own path.
      {"/opt/lv/bin/lanternvale", "/home/p/.local/share:/usr/share",
       "/opt/lv/share/icons/hicolor/48x48/apps/net.example.Game.png"},
      {"/opt/lv/bin/lanternvale", "/usr/share:/opt/lv/share//", "net.example.Game"},
      // A build tree: the picture beside the program.
      {"/home/p/build/src/lanternvale", "/usr/share", "/home/p/build/src/lanternvale.png"},
      // Neither: the theme name, in case the icon came some other way.
      {"/tmp/lanternvale", "/usr/share", "net.example.Game"},
      {"lanternvale", "/usr/share", "net.example.Game"},
      {"", "", "net.example.Game"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lv::ShortcutIcon(c.program, "net.example.Game", c.searched, is_file), c.icon)
        << c.program << " with " << c.searched;
  }
}

#ifndef _WIN32

// The real Linux writer against a temporary home.
class LinuxShortcut : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/lv-shortcut-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    home_ = pattern;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    ::setenv("HOME", home_.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_DATA_HOME");
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
    std::filesystem::remove_all(home_);
  }
  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  lv::ShortcutPaths Paths(const std::string& program) {
    lv::ShortcutEnvironment environment = lv::SystemShortcutEnvironment();
    environment.programFile = lv::codepage::FromUtf8(program);
    return lv::ToShortcutPaths(environment);
  }

  std::string home_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(LinuxShortcut, WritesAnExecutableEntryOnceIntoTheDesktopFromUserDirs) {
  std::filesystem::create_directories(home_ + "/.config");
  std::filesystem::create_directories(home_ + "/\xE6\xA1\x8C\xE9\x9D\xA2");  // 桌面
  std::ofstream(home_ + "/.config/user-dirs.dirs")
      << "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"
         "XDG_DESKTOP_DIR=\"$HOME/\xE6\xA1\x8C\xE9\x9D\xA2\"\n";
  const std::string desktop = home_ + "/\xE6\xA1\x8C\xE9\x9D\xA2";
  const std::filesystem::path entry = desktop + "/Lanternvale.desktop";
  const std::string program = "/opt/my games/lanternvale";

  auto writer = lv::MakeSystemShortcutWriter();
  EXPECT_EQ(lv::EnsureShortcuts(Paths(program), *writer), lv::ShortcutOutcome::kWritten);

  const std::string text = Read(entry);
  EXPECT_NE(text.find("\nExec=\"/opt/my games/lanternvale\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nComment=" + desktop + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nName=Lanternvale\n"), std::string::npos) << text;
  // Neither installed nor in a build tree: the theme name.
  EXPECT_NE(text.find(std::string("\nIcon=") + std::string(lv::config::kAppId) + "\n"),
            std::string::npos)
      << text;
  struct stat info {};
  ASSERT_EQ(::stat(entry.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u);
  // Nothing beside it, and nothing in the applications or autostart folders.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(desktop), {}), 1);
  EXPECT_FALSE(std::filesystem::exists(home_ + "/.local/share/applications"));
  EXPECT_FALSE(std::filesystem::exists(home_ + "/.config/autostart"));

  // Started again, from elsewhere: the file stays as it was.
  EXPECT_EQ(lv::EnsureShortcuts(Paths("/usr/games/lanternvale"), *writer),
            lv::ShortcutOutcome::kAlreadyThere);
  EXPECT_EQ(Read(entry), text);
}

TEST_F(LinuxShortcut, FallsBackToHomeDesktopAndSkipsTheDesktopItself) {
  std::filesystem::create_directories(home_ + "/Desktop");
  auto writer = lv::MakeSystemShortcutWriter();
  EXPECT_EQ(lv::EnsureShortcuts(Paths(home_ + "/Desktop/lanternvale"), *writer),
            lv::ShortcutOutcome::kRunsFromDesktop);
  EXPECT_FALSE(std::filesystem::exists(home_ + "/Desktop/Lanternvale.desktop"));

  // A program in a build tree, with the picture the build puts beside it.
  std::filesystem::create_directories(home_ + "/build/src");
  std::ofstream(home_ + "/build/src/lanternvale.png") << "png";
  const lv::ShortcutPaths paths = Paths(home_ + "/build/src/lanternvale");
  EXPECT_EQ(paths.programsFolder, home_ + "/.local/share/applications");
  EXPECT_EQ(paths.startupFolder, home_ + "/.config/autostart");
  EXPECT_EQ(lv::EnsureShortcuts(paths, *writer), lv::ShortcutOutcome::kWritten);
  const std::string text = Read(home_ + "/Desktop/Lanternvale.desktop");
  EXPECT_NE(text.find("\nComment=" + home_ + "/Desktop\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nIcon=" + home_ + "/build/src/lanternvale.png\n"), std::string::npos)
      << text;
}

TEST_F(LinuxShortcut, ExistingFileOrMissingDesktopMeansNoWrite) {
  // No desktop folder at all: nothing is created, not even the folder.
  auto writer = lv::MakeSystemShortcutWriter();
  EXPECT_EQ(lv::EnsureShortcuts(Paths("/opt/lv/lanternvale"), *writer),
            lv::ShortcutOutcome::kNoDesktop);
  EXPECT_FALSE(std::filesystem::exists(home_ + "/Desktop"));

  // A file of that name (pointing elsewhere, not executable) stays untouched.
  std::filesystem::create_directories(home_ + "/Desktop");
  const std::string entry = home_ + "/Desktop/Lanternvale.desktop";
  std::ofstream(entry) << "[Desktop Entry]\nExec=/old/place\n";
  EXPECT_EQ(lv::EnsureShortcuts(Paths("/opt/lv/lanternvale"), *writer),
            lv::ShortcutOutcome::kAlreadyThere);
  EXPECT_EQ(Read(entry), "[Desktop Entry]\nExec=/old/place\n");

  // A desktop we may not write to: the write fails and leaves nothing behind.
  if (::geteuid() != 0) {
    std::filesystem::remove(entry);
    std::filesystem::permissions(home_ + "/Desktop", std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::owner_exec);
    EXPECT_EQ(lv::EnsureShortcuts(Paths("/opt/lv/lanternvale"), *writer),
              lv::ShortcutOutcome::kWriteFailed);
    std::filesystem::permissions(home_ + "/Desktop", std::filesystem::perms::owner_all);
    EXPECT_FALSE(std::filesystem::exists(entry));
  }
}

#endif

}  // namespace
