// The browser profile of the program's pages: named and persistent, so that cookies and storage
// survive a restart. Start-up owns it and hands it to the windows; it goes after the windows
// (and with them every page) and before the application object, which shuts the engine down.
#pragma once

#include <chrono>

class QObject;
class QWebEngineProfile;

namespace lv {

class BrowserProfile {
 public:
  // After the application object.
  BrowserProfile();
  // Deletes the profile, which writes its stores (cookies, local storage) to disk, and returns
  // once the engine has closed their files (at most kStoresClosedBound later). Only once no
  // page of it is left.
  ~BrowserProfile();
  BrowserProfile(const BrowserProfile&) = delete;
  BrowserProfile& operator=(const BrowserProfile&) = delete;

  QWebEngineProfile* Profile() const { return profile_; }
  // The profile as the program's pages need it, owned by owner (or the caller, without one),
  // with its cache clearer (BrowserCacheClearer::ForProfile) already watching its cookies.
  static QWebEngineProfile* Make(QObject* owner);

  static constexpr std::chrono::milliseconds kStoresClosedBound{2000};

 private:
  QWebEngineProfile* profile_;
};

}  // namespace lv
