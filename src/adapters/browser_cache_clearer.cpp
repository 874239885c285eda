/*
 * Mirrors a profile's cookies into a keeper and lets that keeper drive the clearing of the HTTP
 * cache. Cookie store signals feed the keeper, and the keeper acts on the engine through the
 * CookieEngine overrides at the end. While a clearing runs, a 20 ms timer ticks the keeper; once
 * it reports the end, the timer stops and finished() carries the result.
 */
#include "adapters/browser_cache_clearer.h"

#include <QEventLoop>
#include <QNetworkCookie>
#include <QUrl>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

namespace lv {

BrowserCacheClearer* BrowserCacheClearer::ForProfile(QWebEngineProfile* profile) {
  // Being a direct child of the profile is what registers the clearer, so a second call finds the
  // same object.
  if (auto* existing =
          profile->findChild<BrowserCacheClearer*>(QString(), Qt::FindDirectChildrenOnly))
    return existing;
  return new BrowserCacheClearer(profile);
}

BrowserCacheClearer::BrowserCacheClearer(QWebEngineProfile* profile)
    : QObject(profile), profile_(profile) {
  QWebEngineCookieStore* store = profile->cookieStore();
  connect(store, &QWebEngineCookieStore::cookieAdded, this,
          [this](const QNetworkCookie& cookie) { keeper_.CookieAdded(Keep(cookie)); });
  connect(store, &QWebEngineCookieStore::cookieRemoved, this,
          [this](const QNetworkCookie& cookie) { keeper_.CookieRemoved(Keep(cookie)); });
  ticker_.setInterval(20);
  connect(&ticker_, &QTimer::timeout, this, &BrowserCacheClearer::Tick);
}

KeptCookie BrowserCacheClearer::Keep(const QNetworkCookie& cookie) {
  KeptCookie kept;
  kept.key = {cookie.name().toStdString(), cookie.domain().toStdString(),
              cookie.path().toStdString()};
  kept.value = cookie.value().toStdString();
  kept.secure = cookie.isSecure();
  kept.session = cookie.isSessionCookie();
  // The full raw form keeps the attributes, such as the expiry, from which SetCookie rebuilds the
  // cookie.
  kept.raw = cookie.toRawForm(QNetworkCookie::Full).toStdString();
  return kept;
}

void BrowserCacheClearer::Clear() {
  if (!keeper_.BeginClear()) return;
  ticker_.start();
}

bool BrowserCacheClearer::ClearAndWait() {
  QEventLoop loop;
  bool confirmed = false;
  const auto connection = connect(this, &BrowserCacheClearer::finished, &loop, [&](bool ok) {
    confirmed = ok;
    loop.quit();
  });
  Clear();
  // A clearing already under way is joined, and its result returned. Without one running the loop
  // would have nothing to end it, so it is skipped and the result is false.
  if (keeper_.clearing()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  disconnect(connection);
  return confirmed;
}

void BrowserCacheClearer::Tick() {
  keeper_.Tick();
  if (keeper_.clearing()) return;
  // Stopped before the signal, so that a slot calling Clear() starts the timer again and it keeps
  // running.
  ticker_.stop();
  emit finished(keeper_.lastClearConfirmed());
}

void BrowserCacheClearer::SetCookie(const KeptCookie& kept) {
  const auto parsed = QNetworkCookie::parseCookies(QByteArray::fromStdString(kept.raw));
  if (parsed.isEmpty()) return;
  QNetworkCookie cookie = parsed.first();
  const CookieOrigin origin = OriginOf(kept.key, kept.secure);
  // An empty domain makes the cookie host-only, bound to the host of the URL; a domain left in
  // would widen it to subdomains.
  if (origin.hostOnly) cookie.setDomain(QString());
  profile_->cookieStore()->setCookie(cookie, QUrl(QString::fromStdString(origin.url)));
}

void BrowserCacheClearer::DeleteCookie(const KeptCookie& kept) {
  QNetworkCookie cookie(QByteArray::fromStdString(kept.key.name));
  const CookieOrigin origin = OriginOf(kept.key, kept.secure);
  profile_->cookieStore()->deleteCookie(cookie, QUrl(QString::fromStdString(origin.url)));
}

void BrowserCacheClearer::ClearHttpCache() { profile_->clearHttpCache(); }

}  // namespace lv
