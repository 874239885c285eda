// Clears the HTTP cache of a browser profile and keeps every cookie.
//
// The engine's own clearing replaces the profile's network context afterwards, and the new
// cookie jar is read from disk: session cookies are lost, and so are changes not yet flushed.
// The clearer mirrors the profile's cookies from the moment it is made (through the cookie
// store's cookieAdded/cookieRemoved), and once the new jar is there it sets every mirrored
// cookie back and deletes again those removed meanwhile (see core/cookie_keeper.h for how the
// new jar is recognised).
#pragma once

#include <QObject>
#include <QTimer>

#include "core/cookie_keeper.h"

class QNetworkCookie;
class QWebEngineProfile;

namespace lv {

class BrowserCacheClearer : public QObject, private CookieEngine {
  Q_OBJECT

 public:
  // The clearer of that profile, made on first use and owned by the profile. Make it before
  // the profile's first page loads, so that it sees every session cookie.
  static BrowserCacheClearer* ForProfile(QWebEngineProfile* profile);

  // Starts a clearing unless one is running; finished() follows.
  void Clear();
  // Clears and returns when done, running the event loop meanwhile without user input.
  // True when the new jar was seen before the cookies were set back.
  bool ClearAndWait();
  bool clearing() const { return keeper_.clearing(); }

 signals:
  void finished(bool confirmed);

 private:
  explicit BrowserCacheClearer(QWebEngineProfile* profile);

  void SetCookie(const KeptCookie& cookie) override;
  void DeleteCookie(const KeptCookie& cookie) override;
  void ClearHttpCache() override;
  void Tick();

  static KeptCookie Keep(const QNetworkCookie& cookie);

  QWebEngineProfile* profile_;
  CookieKeeper keeper_{*this};
  QTimer ticker_;
};

}  // namespace lv
