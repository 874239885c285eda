// The desktop shortcut on Windows, the launcher's decision over the shell-link writer against
// the real shell: the user's desktop folder is pointed at a fresh temporary folder for each
// test, and the link is read back through the shell-link object and from its bytes.
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <string>

#include "core/desktop_shortcut.h"
#include "platform/code_page.h"
#include "platform/desktop_shortcut_writer.h"

namespace {

namespace fs = std::filesystem;
using lv::ShortcutOutcome;

constexpr wchar_t kShellFolders[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

std::string Ansi(const std::wstring& text) {
  return lv::codepage::ToGbk(std::u16string(text.begin(), text.end()));
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct LinkFields {
  std::wstring path;
  std::wstring description;
  std::uint32_t show_command = 0;  // from the file's header
};

LinkFields ReadLink(const fs::path& file) {
  LinkFields fields;
  const std::string bytes = ReadBytes(file);
  // The header is 0x4C bytes long and holds the show command at offset 0x3C.
  if (bytes.size() >= 0x4C && static_cast<unsigned char>(bytes[0]) == 0x4C) {
    for (int i = 3; i >= 0; --i) {
      fields.show_command =
          (fields.show_command << 8) | static_cast<unsigned char>(bytes[0x3C + i]);
    }
  }
  if (FAILED(CoInitialize(nullptr))) return fields;
  IShellLinkW* link = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&link)))) {
    IPersistFile* persist = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
      if (SUCCEEDED(persist->Load(file.wstring().c_str(), STGM_READ))) {
        wchar_t text[1024] = {};
        if (SUCCEEDED(link->GetPath(text, 1024, nullptr, 0))) fields.path = text;
        text[0] = 0;
        if (SUCCEEDED(link->GetDescription(text, 1024))) fields.description = text;
      }
      persist->Release();
    }
    link->Release();
  }
  CoUninitialize();
  return fields;
}

// Points the user's desktop at a fresh folder for the test's duration.
class ShellLink : public testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1] = {};
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    desktop_ = fs::path(temp) / (L"lv-desktop-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                 fs::path(info->name()).wstring());
    fs::remove_all(desktop_);
    fs::create_directories(desktop_);

    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kShellFolders, 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key_, nullptr),
              ERROR_SUCCESS);
    DWORD size = sizeof saved_;
    had_value_ = RegQueryValueExW(key_, L"Desktop", nullptr, &saved_type_,
                                  reinterpret_cast<BYTE*>(saved_), &size) == ERROR_SUCCESS;
    SetDesktop(desktop_.wstring());

    wchar_t self[MAX_PATH + 1] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    program_ = self;
  }

  void TearDown() override {
    if (key_ != nullptr) {
      if (had_value_) {
        RegSetValueExW(key_, L"Desktop", 0, saved_type_, reinterpret_cast<const BYTE*>(saved_),
                       static_cast<DWORD>((wcslen(saved_) + 1) * sizeof(wchar_t)));
      } else {
        RegDeleteValueW(key_, L"Desktop");
      }
      RegCloseKey(key_);
    }
    std::error_code ignored;
    fs::remove_all(desktop_, ignored);
  }

  void SetDesktop(const std::wstring& folder) {
    ASSERT_EQ(RegSetValueExW(key_, L"Desktop", 0, REG_EXPAND_SZ,
                             reinterpret_cast<const BYTE*>(folder.c_str()),
                             static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }

  // Asks the shell, as the writer does, where the desktop is now.
  static std::wstring ShellDesktop() {
    wchar_t path[MAX_PATH + 1] = {};
    SHGetSpecialFolderPathW(nullptr, path, CSIDL_DESKTOP, FALSE);
    return path;
  }

  static bool ComIsUninitialised() {
    // S_OK means this call initialised it: nothing was left initialised before.
    const HRESULT result = CoInitialize(nullptr);
    if (SUCCEEDED(result)) CoUninitialize();
    return result == S_OK;
  }

  fs::path desktop_;
  std::wstring program_;
  std::unique_ptr<lv::DesktopShortcutWriter> writer_ = lv::MakeSystemShortcutWriter();

 private:
  HKEY key_ = nullptr;
  bool had_value_ = false;
  DWORD saved_type_ = REG_EXPAND_SZ;
  wchar_t saved_[MAX_PATH + 1] = {};
};

// What EnsureShortcuts writes at a start of the program from outside the desktop directory.
TEST_F(ShellLink, AStartWritesOneLinkWithTargetDescriptionAndShowCommandThenNeverAgain) {
  ASSERT_EQ(fs::path(ShellDesktop()), desktop_);
  const lv::ShortcutPaths paths = lv::ToShortcutPaths(lv::SystemShortcutEnvironment());
  ASSERT_EQ(paths.programFile, Ansi(program_));
  ASSERT_EQ(paths.desktopDirectory, Ansi(desktop_.wstring()));

  EXPECT_EQ(lv::EnsureShortcuts(paths, *writer_), ShortcutOutcome::kWritten);
  EXPECT_TRUE(ComIsUninitialised());
  const fs::path link = desktop_ / L"Lanternvale.lnk";
  ASSERT_TRUE(fs::exists(link));
  const LinkFields fields = ReadLink(link);
  EXPECT_EQ(Ansi(fields.path), paths.programFile);
  EXPECT_EQ(Ansi(fields.description), paths.desktopDirectory);
  EXPECT_EQ(fields.show_command, static_cast<std::uint32_t>(SW_SHOW));
  EXPECT_EQ(std::distance(fs::directory_iterator(desktop_), fs::directory_iterator()), 1);

  // The next start finds the file and writes nothing.
  const std::string before = ReadBytes(link);
  EXPECT_EQ(lv::EnsureShortcuts(paths, *writer_), ShortcutOutcome::kAlreadyThere);
  EXPECT_EQ(ReadBytes(link), before);
}

TEST_F(ShellLink, AStartFromTheDesktopDirectoryWritesNothing) {
  const fs::path program_folder = fs::path(program_).parent_path();
  SetDesktop(program_folder.wstring());
  const lv::ShortcutPaths paths = lv::ToShortcutPaths(lv::SystemShortcutEnvironment());
  EXPECT_EQ(lv::EnsureShortcuts(paths, *writer_), ShortcutOutcome::kRunsFromDesktop);
  EXPECT_FALSE(fs::exists(program_folder / L"Lanternvale.lnk"));
}

TEST_F(ShellLink, AnExistingFileOfThatNameIsLeftAsItIs) {
  const fs::path link = desktop_ / L"Lanternvale.lnk";
  { std::ofstream(link, std::ios::binary) << "not a link"; }
  EXPECT_EQ(lv::CreateDesktopShortcut(*writer_, Ansi(program_), "desk", "Lanternvale"),
            ShortcutOutcome::kAlreadyThere);
  // The writer itself never replaces a file either, even when asked directly.
  EXPECT_FALSE(writer_->Write(Ansi(link.wstring()), Ansi(program_), "desk"));
  EXPECT_EQ(ReadBytes(link), "not a link");
  EXPECT_TRUE(ComIsUninitialised());
}

TEST_F(ShellLink, NamesAndDescriptionsAreCodePage936) {
  // "灯谷" as the name, "桌面" in the description: both arrive as the same characters.
  const std::string name = "\xB5\xC6\xB9\xC8";
  const std::string description = "C:\\\xD7\xC0\xC3\xE6";
  ASSERT_EQ(lv::CreateDesktopShortcut(*writer_, Ansi(program_), description, name),
            ShortcutOutcome::kWritten);
  const fs::path link = desktop_ / L"\u706F\u8C37.lnk";
  ASSERT_TRUE(fs::exists(link));
  EXPECT_EQ(ReadLink(link).description, L"C:\\\u684C\u9762");
}

TEST_F(ShellLink, APathOverTheLimitWritesNothing) {
  const size_t base = Ansi(desktop_.wstring()).size() + 1 + 4;  // "\" and ".lnk"
  ASSERT_LT(base, lv::kMaxShortcutPathLength);
  const std::string longest(lv::kMaxShortcutPathLength - base, 'n');
  EXPECT_EQ(lv::CreateDesktopShortcut(*writer_, Ansi(program_), "d", longest + "x"),
            ShortcutOutcome::kPathTooLong);
  EXPECT_TRUE(fs::is_empty(desktop_));
  EXPECT_EQ(lv::CreateDesktopShortcut(*writer_, Ansi(program_), "d", longest),
            ShortcutOutcome::kWritten);
  EXPECT_TRUE(fs::exists(desktop_ / (std::wstring(longest.begin(), longest.end()) + L".lnk")));
}

TEST_F(ShellLink, AMissingDesktopFailsQuietlyAndLeavesNoFile) {
  const fs::path missing = desktop_ / L"gone";
  SetDesktop(missing.wstring());
  // The shell names no folder that does not exist.
  EXPECT_EQ(lv::CreateDesktopShortcut(*writer_, Ansi(program_), "d", "Lanternvale"),
            ShortcutOutcome::kNoDesktop);
  EXPECT_FALSE(fs::exists(missing / L"Lanternvale.lnk"));
  EXPECT_TRUE(ComIsUninitialised());
}

TEST_F(ShellLink, ACallerWithComAlreadyInitialisedKeepsIt) {
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(lv::CreateDesktopShortcut(*writer_, Ansi(program_), "d", "Lanternvale"),
            ShortcutOutcome::kWritten);
  // Still initialised: the writer's own initialisation was balanced by its uninitialisation.
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  CoUninitialize();
  CoUninitialize();
  EXPECT_TRUE(ComIsUninitialised());
}

}  // namespace
