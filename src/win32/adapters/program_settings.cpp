#include "win32/adapters/program_settings.h"

#include <windows.h>

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

namespace lv::win32 {
namespace {

constexpr wchar_t kSection[] = L"sound";
constexpr wchar_t kMuted[] = L"muted";
constexpr wchar_t kMuteWhileHidden[] = L"mute_while_hidden";

// Written as the Qt shell's settings write a flag; anything else there counts as no value.
bool ReadFlag(const std::wstring& file, const wchar_t* key, bool absent) {
  if (file.empty()) return absent;
  wchar_t value[16] = {};
  GetPrivateProfileStringW(kSection, key, L"", value, 16, file.c_str());
  const std::wstring text = value;
  if (text == L"true") return true;
  if (text == L"false") return false;
  return absent;
}

bool WriteFlag(const std::wstring& file, const wchar_t* key, bool value) {
  return WritePrivateProfileStringW(kSection, key, value ? L"true" : L"false", file.c_str()) !=
         FALSE;
}

}  // namespace

std::wstring SettingsFile() {
  wchar_t* roaming = nullptr;
  std::wstring folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &roaming)))
    folder = roaming;
  CoTaskMemFree(roaming);
  if (folder.empty()) return {};
  folder += L"\\Lanternvale";
  // Made for the first save; one that cannot be made shows when the file cannot be written.
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder + L"\\lanternvale.ini";
}

lv::game::GameSoundChoice LoadGameSoundChoice(const std::wstring& file) {
  const lv::game::GameSoundChoice first_run;
  return {ReadFlag(file, kMuted, first_run.muted),
          ReadFlag(file, kMuteWhileHidden, first_run.mute_while_hidden)};
}

bool SaveGameSoundChoice(const lv::game::GameSoundChoice& choice, const std::wstring& file) {
  if (file.empty()) return false;
  const bool muted = WriteFlag(file, kMuted, choice.muted);
  const bool while_hidden = WriteFlag(file, kMuteWhileHidden, choice.mute_while_hidden);
  // Written out now: the system may keep profile writes back for a while.
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, file.c_str());
  return muted && while_hidden;
}

}  // namespace lv::win32
