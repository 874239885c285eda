/*
 * Carries out the launcher's actions outside its own page: opening a link address built with the
 * thread's random generator, clearing a browser profile after a question, and ensuring the desktop
 * shortcuts. The functions share no state and can be called in any order.
 */
#include "launcher/launcher_side_actions.h"

#include <QCursor>
#include <QMessageBox>
#include <QWidget>

#include "adapters/browser_cache_clearer.h"
#include "adapters/url_opener.h"
#include "core/desktop_shortcut.h"
#include "core/random_generator.h"
#include "platform/desktop_shortcut_writer.h"

namespace lv::launcher {

void OpenLinkPage(lv::launcher::LinkPage page) {
  lv::OpenInDefaultBrowser(
      QString::fromStdString(lv::launcher::NextLinkAddress(page, lv::ThreadRandom())));
}

void ConfirmAndClearCache(QWidget* window, QWebEngineProfile* profile) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("确认"),
                  QStringLiteral("确定要清除浏览器缓存？"), QMessageBox::Yes | QMessageBox::No,
                  window);
  // Dismissing the box with Escape counts as No, so nothing is cleared without a Yes.
  if (box.exec() != QMessageBox::Yes) return;
  window->setCursor(Qt::WaitCursor);
  lv::BrowserCacheClearer::ForProfile(profile)->ClearAndWait();
  window->unsetCursor();
}

void EnsureDesktopShortcuts() {
  const lv::ShortcutPaths paths = lv::ToShortcutPaths(lv::SystemShortcutEnvironment());
  const auto writer = lv::MakeSystemShortcutWriter();
  lv::EnsureShortcuts(paths, *writer);
}

}  // namespace lv::launcher
