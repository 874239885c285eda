#include "adapters/browser_profile.h"

#include <QFile>
#include <QWebEngineProfile>
#include <string>
#include <thread>
#include <vector>

#include "adapters/browser_cache_clearer.h"
#include "adapters/web_browser.h"
#include "platform/open_files.h"

namespace lv {

QWebEngineProfile* BrowserProfile::Make(QObject* owner) {
  WebBrowser::RegisterHandOffScheme();
  // A named profile keeps cookies and storage on disk, so a login survives a restart.
  auto* profile = new QWebEngineProfile(QStringLiteral("lanternvale"), owner);
  profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
  WebBrowser::PrepareProfile(profile);
  // Clearing the cache keeps every cookie, session cookies too: the clearer watches them from
  // before the profile's first page, whichever window clears.
  BrowserCacheClearer::ForProfile(profile);
  return profile;
}

BrowserProfile::BrowserProfile() : profile_(Make(nullptr)) {}

BrowserProfile::~BrowserProfile() {
  const std::string storage = QFile::encodeName(profile_->persistentStoragePath()).toStdString();
  delete profile_;
  // The engine writes the stores' last batches on its own threads and then closes their
  // files. Shutting the engine down before that can lose them (a cookie set just before the
  // exit was lost that way), so the files' closing is awaited, bounded. The shader cache
  // belongs to the engine's graphics thread, which keeps it open until the engine ends.
  const std::vector<std::string> engine_owned = {"GPUCache"};
  const auto give_up = std::chrono::steady_clock::now() + kStoresClosedBound;
  while (platform::HoldsFileOpenInside(storage, engine_owned) &&
         std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace lv
