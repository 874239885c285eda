#include "adapters/web_browser.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include "core/page/outside_address.h"
#include "core/peer_text.h"
#include "platform/debug_output.h"

namespace lv {
namespace {

// Console lines that start with this tag come from our injected hook, not from the page.
const QString kReportTag = QStringLiteral("\u2063lanternvale-browser:");

// Installs, once per frame document, a listener on the Navigation API. It reports navigations
// to addresses the engine cannot load or hold (the hand-off scheme) with the exact requested
// string and cancels them, and it reports frame documents, which raise no page-level load
// signals.
QString HookSource() {
  return QStringLiteral(R"JS(
(function () {
  if (window.__lanternvaleHooked) return;
  window.__lanternvaleHooked = true;
  var tag = %1;
  function report(kind, url) { console.debug(tag + JSON.stringify([kind, String(url)])); }
  // The top-level document's own navigations are reported from the program's script world.
  if (window.top !== window && window.navigation && window.navigation.addEventListener) {
    window.navigation.addEventListener('navigate', function (event) {
      var url = event.destination && event.destination.url;
      if (typeof url !== 'string') return;
      if (/^client:/i.test(url)) {
        if (event.cancelable) event.preventDefault();
        report('navigate', url);
      }
    });
  }
  if (window.top !== window) {
    report('frame', location.href);
    window.addEventListener('load', function () { report('frameload', location.href); });
  }
})();
)JS")
      .arg(QString::fromUtf8(QJsonDocument(QJsonArray{kReportTag}).toJson(QJsonDocument::Compact))
               .mid(1)
               .chopped(1));
}

QWebEngineScript HookScript() {
  QWebEngineScript script;
  script.setName(QStringLiteral("lanternvale-navigation-hook"));
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setRunsOnSubFrames(true);
  script.setSourceCode(HookSource());
  return script;
}

QString JsonString(const QString& text) {
  const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

class BrowserPage : public QWebEnginePage {
 public:
  BrowserPage(QWebEngineProfile* profile, QObject* parent,
              std::function<void(QString, QString)> on_report)
      : QWebEnginePage(profile, parent), onReport_(std::move(on_report)) {}

  void SetSoundRule(std::function<bool(const QString& address)> rule) {
    playsSoundWithoutGesture_ = std::move(rule);
  }

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override {
    // Decided before the document exists, so that its first sound already follows the rule.
    if (is_main_frame && playsSoundWithoutGesture_) {
      settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture,
                               !playsSoundWithoutGesture_(url.toString()));
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, is_main_frame);
  }

  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int line, const QString& source) override {
    if (message.startsWith(kReportTag)) {
      const QJsonArray fields =
          QJsonDocument::fromJson(message.mid(kReportTag.size()).toUtf8()).array();
      if (fields.size() == 2) onReport_(fields.at(0).toString(), fields.at(1).toString());
      return;
    }
    QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
  }

 private:
  std::function<void(QString, QString)> onReport_;
  std::function<bool(const QString& address)> playsSoundWithoutGesture_;
};

bool IsBlank(const QString& address) { return address == QStringLiteral("about:blank"); }

const QByteArray kHandOffScheme = QByteArrayLiteral("client");

// The hand-off scheme is served by nothing: such a navigation is reported, never loaded.
bool IsHandOff(const QString& address) {
  return address.startsWith(QLatin1String("client:"), Qt::CaseInsensitive);
}

// A server's redirect to a hand-off address happens inside the engine: no page script sees it
// coming, and the engine's own reports carry the address only as a QUrl, which cannot hold a
// hand-off address ("client://loadgame|http://..." has no valid host). So the scheme is served
// here: the redirect ends on an empty document, which knows its own address exactly as the
// engine holds it, and that document reports it like any other completed navigation.
class HandOffDocuments : public QWebEngineUrlSchemeHandler {
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

  void requestStarted(QWebEngineUrlRequestJob* job) override {
    auto* body = new QBuffer(job);
    body->setData(QByteArrayLiteral("<!DOCTYPE html><title></title>"));
    body->open(QIODevice::ReadOnly);
    job->reply(QByteArrayLiteral("text/html"), body);
  }
};
}  // namespace

void WebBrowser::RegisterHandOffScheme() {
  static const bool registered = [] {
    QWebEngineUrlScheme scheme(kHandOffScheme);
    // No host: what follows "client:" is the page's text, whatever it holds.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(scheme);
    return true;
  }();
  (void)registered;
}

void WebBrowser::PrepareProfile(QWebEngineProfile* profile) {
  profile->scripts()->insert(HookScript());
  profile->installUrlSchemeHandler(kHandOffScheme, new HandOffDocuments(profile));
}

WebBrowser::WebBrowser(QWebEngineProfile* profile, QWidget* parent)
    : QWidget(parent), view_(new QWebEngineView(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  auto* page = new BrowserPage(profile, view_, [this](const QString& kind, const QString& url) {
    if (kind == QLatin1String("navigate") || kind == QLatin1String("frame")) {
      emit addressReached(url);
    } else if (kind == QLatin1String("frameload")) {
      emit documentLoaded();
    }
  });
  view_->setPage(page);
  connect(page, &QWebEnginePage::loadFinished, this, &WebBrowser::loadFinished);
  bridge_ = new PageBridge(page);
  connect(
      bridge_, &PageBridge::topLevelHandOff, this,
      [this](const QString& url, const QString& document) { EmitAddressReached(url, document); });

  connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
    switch (info.status()) {
      case QWebEngineLoadingInfo::LoadStartedStatus: loading_ = true; return;
      case QWebEngineLoadingInfo::LoadSucceededStatus:
      case QWebEngineLoadingInfo::LoadFailedStatus:
      case QWebEngineLoadingInfo::LoadStoppedStatus: break;
    }
    loading_ = false;
    const bool was_blank_pending = blankPending_;
    blankPending_ = false;
    // A page that reached its target: loaded, or replaced by the engine's error page.
    const bool reached =
        info.status() == QWebEngineLoadingInfo::LoadSucceededStatus ||
        (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && info.isErrorPage());
    if (reached && info.url().scheme().toUtf8() == kHandOffScheme) {
      // A redirect brought the page to a hand-off address: the document tells it, from the
      // program's own world. No document of the page asked for it, so none vouches for it.
      std::weak_ptr<bool> alive = alive_;
      view_->page()->runJavaScript(QStringLiteral("location.href"),
                                   QWebEngineScript::ApplicationWorld,
                                   [this, alive](const QVariant& href) {
                                     if (alive.expired()) return;
                                     handOffDocument_ = href.toString();
                                     EmitAddressReached(handOffDocument_, QString());
                                     emit documentLoaded();
                                   });
    } else if (reached) {
      // The engine's own report of the top-level document: it is the document that reports.
      EmitAddressReached(info.url().toString(), info.url().toString());
      emit documentLoaded();
    }
    if (was_blank_pending && deferred_.has_value()) {
      const QString next = *deferred_;
      deferred_.reset();
      Open(next);
    }
  });
}

WebBrowser::~WebBrowser() {
  alive_.reset();  // before the view and its page go
}

void WebBrowser::SetPageInterface(QString window_name, PageBridge::AccessCheck may_use,
                                  PageBridge::CallHandler handler) {
  bridge_->SetCallHandler(std::move(window_name), std::move(may_use), std::move(handler));
}

void WebBrowser::SetSoundRule(std::function<bool(const QString& address)> plays_without_gesture) {
  static_cast<BrowserPage*>(view_->page())->SetSoundRule(std::move(plays_without_gesture));
}

void WebBrowser::EmitAddressReached(const QString& url, const QString& handing_document) {
  handingDocument_ = handing_document;
  emit addressReached(url);
  handingDocument_.clear();
}

void WebBrowser::Open(const QString& address, const QString& handing_document) {
  if (page::IsScriptAddress(address.toStdU16String())) {
    // Whoever asks: an address is never a way to run script in the page that is shown.
    DebugOutput(u"Navigation refused\uFF1A" + peer_text::EscapeForLine(address.toStdU16String()));
    return;
  }
  Reactivate();
  // The blank page is meant to show at once; a navigation asked for while it is still on its
  // way would cancel it, so that one waits until the blank page is there.
  if (blankPending_ && !IsBlank(address)) {
    deferred_ = address;
    return;
  }
  if (IsBlank(address)) {
    deferred_.reset();
    blankPending_ = true;
    view_->setUrl(QUrl(address));
    return;
  }
  if (IsHandOff(address)) {
    // What the page hook does for the page's own navigations, done here directly: the address is
    // reported exactly as asked (a blank page has no navigation events to hook), nothing loads.
    QMetaObject::invokeMethod(
        this, [this, address, handing_document] { EmitAddressReached(address, handing_document); },
        Qt::QueuedConnection);
    return;
  }
  const QUrl url(address, QUrl::StrictMode);
  if (url.isValid() && !url.scheme().isEmpty()) {
    view_->setUrl(url);
    return;
  }
  // QUrl cannot hold this address: hand it to the page's own navigation, which resolves it
  // against the current page like a link would. The address goes in as a string value, and
  // script addresses were turned away above, so nothing of it runs.
  view_->page()->runJavaScript(QStringLiteral("location.href = %1;").arg(JsonString(address)));
}

void WebBrowser::Stop() {
  deferred_.reset();
  // A blank page on its way is left to arrive, so "blank and stop" ends on the blank page.
  if (!blankPending_) view_->triggerPageAction(QWebEnginePage::Stop);
}

QWidget* WebBrowser::pageWidget() const { return view_; }

void WebBrowser::SetMuted(bool muted) { view_->page()->setAudioMuted(muted); }

void WebBrowser::AllowPageFullScreen() {
  QWebEnginePage* page = view_->page();
  // The engine refuses a page's full screen unless its window takes it.
  page->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
  connect(page, &QWebEnginePage::fullScreenRequested, this,
          [this](QWebEngineFullScreenRequest request) {
            request.accept();
            emit fullScreenRequested(request.toggleOn());
          });
}

void WebBrowser::LeavePageFullScreen() {
  view_->page()->triggerAction(QWebEnginePage::ExitFullScreen);
}

void WebBrowser::Reload() {
  emit reloading();
  Reactivate();
  view_->reload();
}

QString WebBrowser::CurrentAddress() const {
  const QUrl url = view_->url();
  // A QUrl cannot hold a hand-off address: the document's own word for it stands in.
  if (url.scheme().toUtf8() == kHandOffScheme) return handOffDocument_;
  return url.isEmpty() ? QStringLiteral("about:blank") : url.toString();
}

bool WebBrowser::IsLoading() const { return loading_; }

void WebBrowser::RunScript(const QString& script) {
  Reactivate();
  view_->page()->runJavaScript(script);
}

void WebBrowser::ReleasePage() {
  // Later, not from inside the engine's own load notification; and only while still hidden,
  // since the engine keeps a shown page alive.
  QPointer<WebBrowser> self(this);
  QMetaObject::invokeMethod(
      this,
      [self] {
        // Still hidden and on the blank page: a navigation asked for meanwhile keeps the page.
        // The blank page must have arrived too: a page let go before that comes back as the
        // page it replaced, which the engine then loads again (one that hands off by itself
        // would hand off again).
        if (!self || self->isVisible() || self->CurrentAddress() != QLatin1String("about:blank") ||
            self->blankPending_ || self->deferred_.has_value()) {
          return;
        }
        QWebEnginePage* page = self->view_->page();
        if (page->lifecycleState() != QWebEnginePage::LifecycleState::Discarded) {
          page->setLifecycleState(QWebEnginePage::LifecycleState::Discarded);
        }
      },
      Qt::QueuedConnection);
}

void WebBrowser::Reactivate() {
  QWebEnginePage* page = view_->page();
  if (page->lifecycleState() != QWebEnginePage::LifecycleState::Active) {
    page->setLifecycleState(QWebEnginePage::LifecycleState::Active);
  }
}

void WebBrowser::RequestDocumentTitle(std::function<void(const QString& title)> done) {
  // The engine also answers pending requests while the page is being destroyed; by then the
  // asker may be half gone, so such answers are dropped.
  std::weak_ptr<bool> alive = alive_;
  view_->page()->runJavaScript(QStringLiteral("document.title"),
                               [alive, done = std::move(done)](const QVariant& v) {
                                 if (!alive.expired() && done) done(v.toString());
                               });
}

}  // namespace lv
