#include "platform/win/shell_link.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <string>

#include "platform/code_page.h"

namespace lv::win {
namespace {

std::wstring Wide(std::string_view ansi) {
  const std::u16string text = codepage::FromAnsi(ansi);
  return std::wstring(text.begin(), text.end());
}

std::string Ansi(const wchar_t* text) {
  std::u16string wide;
  for (; *text != 0; ++text) wide.push_back(static_cast<char16_t>(*text));
  return codepage::ToAnsi(wide);
}

// Steps 1 to 3: the desktop directory must be reachable through the shell's item list; the
// path itself is not used further.
bool ShellReachesDesktop() {
  IMalloc* allocator = nullptr;
  if (FAILED(SHGetMalloc(&allocator)) || allocator == nullptr) return false;
  LPITEMIDLIST list = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOPDIRECTORY, &list)) || list == nullptr) {
    allocator->Release();
    return false;
  }
  wchar_t path[MAX_PATH + 1] = {};
  const bool have_path = SHGetPathFromIDListW(list, path) && path[0] != 0;
  allocator->Free(list);
  allocator->Release();
  return have_path;
}

// Step 8 on an open link: saves it as <desktop>\<name>.lnk unless that file exists.
ShellLinkOutcome SaveUnlessExists(IPersistFile* file, std::string_view name) {
  wchar_t desktop[MAX_PATH + 1] = {};
  // Without a desktop path the join would name a file at the root of the current drive.
  if (!SHGetSpecialFolderPathW(nullptr, desktop, CSIDL_DESKTOP, FALSE) || desktop[0] == 0) {
    return ShellLinkOutcome::kFailed;
  }
  std::string path = Ansi(desktop);
  path += '\\';
  path += name;
  path += ".lnk";
  if (path.size() > kMaxShortcutPathBytes) return ShellLinkOutcome::kFailed;

  const std::wstring wide_path = Wide(path);
  if (GetFileAttributesW(wide_path.c_str()) != INVALID_FILE_ATTRIBUTES) {
    return ShellLinkOutcome::kFileExists;
  }
  if (SUCCEEDED(file->Save(wide_path.c_str(), TRUE))) return ShellLinkOutcome::kSaved;
  // A failed save must not leave a half-written link behind.
  DeleteFileW(wide_path.c_str());
  return ShellLinkOutcome::kFailed;
}

}  // namespace

ShellLinkOutcome CreateDesktopShortcut(std::string_view target, std::string_view description,
                                       std::string_view name) {
  if (!ShellReachesDesktop()) return ShellLinkOutcome::kFailed;

  // S_FALSE (already initialised on this thread) counts as success and is balanced below too.
  if (FAILED(CoInitialize(nullptr))) return ShellLinkOutcome::kFailed;

  ShellLinkOutcome outcome = ShellLinkOutcome::kFailed;
  IShellLinkW* link = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&link)))) {
    link->SetPath(Wide(target).c_str());
    link->SetDescription(Wide(description).c_str());
    link->SetShowCmd(SW_SHOW);
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      outcome = SaveUnlessExists(file, name);
      file->Release();
    }
    link->Release();
  }
  CoUninitialize();
  return outcome;
}

}  // namespace lv::win
