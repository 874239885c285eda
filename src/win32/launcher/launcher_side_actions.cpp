#include "win32/launcher/launcher_side_actions.h"

#include <shellapi.h>
#include <string>

#include "core/desktop_shortcut.h"
#include "core/page/outside_address.h"
#include "core/random_generator.h"
#include "platform/code_page.h"
#include "platform/desktop_shortcut_writer.h"
#include "win32/adapters/browser.h"
#include "win32/adapters/wide_text.h"

namespace lv::win32 {

void OpenLinkPage(lv::launcher::LinkPage page) {
  const std::u16string address =
      lv::codepage::FromUtf8(lv::launcher::NextLinkAddress(page, lv::ThreadRandom()));
  if (!lv::page::IsWebAddress(address)) return;
  // The shell's answer is not looked at: without a default browser nothing opens.
  ShellExecuteW(nullptr, L"open", Wide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void ConfirmAndClearCache(HWND window, Browser& browser, const std::function<void(bool)>& busy) {
  if (MessageBoxW(window, L"确定要清除浏览器缓存？", L"确认", MB_YESNO) != IDYES) return;
  busy(true);
  browser.ClearCacheKeepingCookies([window, busy](bool ok, const std::u16string& why) {
    busy(false);
    if (!ok && !why.empty())
      MessageBoxW(window, Wide(why).c_str(), L"Lanternvale", MB_OK | MB_ICONWARNING);
  });
}

void EnsureDesktopShortcuts() {
  const lv::ShortcutPaths paths = lv::ToShortcutPaths(lv::SystemShortcutEnvironment());
  const auto writer = lv::MakeSystemShortcutWriter();
  lv::EnsureShortcuts(paths, *writer);
}

}  // namespace lv::win32
