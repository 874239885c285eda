// The desktop shortcut on Windows: a shell link written through the system's shell-link object.
#include <windows.h>

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <string>

#include "platform/code_page.h"
#include "platform/desktop_shortcut_writer.h"

namespace lv {
namespace {

std::wstring Wide(std::string_view ansi) {
  const std::u16string text = codepage::FromGbk(ansi);
  return std::wstring(text.begin(), text.end());
}

std::u16string Utf16(const wchar_t* text) {
  std::u16string out;
  for (; *text != 0; ++text) out.push_back(static_cast<char16_t>(*text));
  return out;
}

// A special folder's path as the shell reports it, without creating it; empty on failure.
std::u16string SpecialFolder(int csidl) {
  wchar_t path[MAX_PATH + 1] = {};
  if (!SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE)) return {};
  return Utf16(path);
}

bool FileExists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The shell must reach the desktop directory through its item list before a link is made;
// the path itself is not used further.
bool ShellReachesDesktop() {
  IMalloc* allocator = nullptr;
  if (FAILED(SHGetMalloc(&allocator)) || allocator == nullptr) return false;
  LPITEMIDLIST list = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOPDIRECTORY, &list)) ||
      list == nullptr) {
    allocator->Release();
    return false;
  }
  wchar_t path[MAX_PATH + 1] = {};
  const bool have_path = SHGetPathFromIDListW(list, path) && path[0] != 0;
  allocator->Free(list);
  allocator->Release();
  return have_path;
}

// Creates the link object, sets target, description and SW_SHOW, and saves it at path unless a
// file is there by then. COM is initialised for this call only.
bool WriteShellLink(const std::wstring& path, const std::string& target,
                    const std::string& description) {
  if (!ShellReachesDesktop()) return false;
  // S_FALSE (already initialised on this thread) counts as success and is balanced below too.
  if (FAILED(CoInitialize(nullptr))) return false;

  bool saved = false;
  IShellLinkW* link = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&link)))) {
    link->SetPath(Wide(target).c_str());
    link->SetDescription(Wide(description).c_str());
    link->SetShowCmd(SW_SHOW);
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      if (!FileExists(path)) {
        saved = SUCCEEDED(file->Save(path.c_str(), TRUE));
        // A failed save must not leave a half-written link behind.
        if (!saved) DeleteFileW(path.c_str());
      }
      file->Release();
    }
    link->Release();
  }
  CoUninitialize();
  return saved;
}

class ShellLinkWriter final : public DesktopShortcutWriter {
 public:
  std::string DesktopFolder() override { return codepage::ToGbk(SpecialFolder(CSIDL_DESKTOP)); }
  char Separator() const override { return '\\'; }
  std::string Extension() const override { return ".lnk"; }
  bool Exists(const std::string& path) override { return FileExists(Wide(path)); }
  bool Write(const std::string& path, const std::string& target,
             const std::string& description) override {
    return WriteShellLink(Wide(path), target, description);
  }
};

}  // namespace

ShortcutEnvironment SystemShortcutEnvironment() {
  ShortcutEnvironment environment;
  wchar_t program[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
  if (length > 0 && length < MAX_PATH) environment.programFile = Utf16(program);
  environment.desktopDirectory = SpecialFolder(CSIDL_DESKTOPDIRECTORY);
  environment.programsFolder = SpecialFolder(CSIDL_PROGRAMS);
  environment.startupFolder = SpecialFolder(CSIDL_STARTUP);
  return environment;
}

std::unique_ptr<DesktopShortcutWriter> MakeSystemShortcutWriter() {
  return std::make_unique<ShellLinkWriter>();
}

}  // namespace lv
