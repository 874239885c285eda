// The launcher's side actions: the four link buttons, the cache button with its confirmation,
// and the desktop shortcut made at every start.
#include <QCursor>
#include <QMessageBox>

#include "adapters/browser_cache_clearer.h"
#include "adapters/url_opener.h"
#include "adapters/web_browser.h"
#include "core/desktop_shortcut.h"
#include "core/link_address.h"
#include "core/random_generator.h"
#include "launcher/launcher_window.h"
#include "platform/desktop_shortcut_writer.h"

namespace {

// The next number of the running generator (seeded by LoadStartPage only) as "ver".
void OpenLinkPage(lv::LinkPage page) {
  lv::OpenInDefaultBrowser(QString::fromStdString(lv::NextLinkAddress(page, lv::ThreadRandom())));
}

}  // namespace

void LauncherWindow::onOfficialSiteClicked(SkinnedButton*) {
  OpenLinkPage(lv::LinkPage::kOfficialSite);
}
void LauncherWindow::onTopUpClicked(SkinnedButton*) { OpenLinkPage(lv::LinkPage::kTopUp); }
void LauncherWindow::onCustomerServiceClicked(SkinnedButton*) {
  OpenLinkPage(lv::LinkPage::kCustomerService);
}
void LauncherWindow::onGameCentreClicked(SkinnedButton*) {
  OpenLinkPage(lv::LinkPage::kGameCentre);
}

void LauncherWindow::onClearCacheClicked(SkinnedButton*) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("确认"),
                  QStringLiteral("确定要清除浏览器缓存？"), QMessageBox::Yes | QMessageBox::No,
                  this);
  if (box.exec() != QMessageBox::Yes) return;
  setCursor(Qt::WaitCursor);
  ClearBrowserCache();
  unsetCursor();
}

void LauncherWindow::ClearBrowserCache() {
  // Runs to its end inside the click, without taking user input meanwhile.
  lv::BrowserCacheClearer::ForProfile(lv::WebBrowser::SharedProfile())->ClearAndWait();
}

void LauncherWindow::EnsureShortcuts() {
  const lv::ShortcutPaths paths = lv::ToShortcutPaths(lv::SystemShortcutEnvironment());
  const auto writer = lv::MakeSystemShortcutWriter();
  lv::EnsureShortcuts(paths, *writer);
}
