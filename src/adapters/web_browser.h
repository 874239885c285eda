// The embedded browser as the windows use it: a QWebEngineView on the persistent profile that
// start-up owns and both windows share, with the operations and the two completion events they
// need.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "adapters/page_bridge.h"

class QWebEngineProfile;
class QWebEngineView;

namespace lv {

class WebBrowser : public QWidget {
  Q_OBJECT

 public:
  // The page lives in profile (made ready by PrepareProfile), which outlives the browser.
  explicit WebBrowser(QWebEngineProfile* profile, QWidget* parent = nullptr);
  ~WebBrowser() override;

  // Adds what every page of the profile needs for the completion events (a script that reports
  // the navigations the engine cannot load, and the hand-off scheme's empty documents, where a
  // server's redirect to a hand-off address ends). Once per profile, before its first browser.
  static void PrepareProfile(QWebEngineProfile* profile);
  // Tells the engine of the hand-off scheme. Before the first profile is made (the engine takes
  // no scheme after it has started); PrepareProfile needs it.
  static void RegisterHandOffScheme();

  // Starts loading any address, also one that QUrl rejects ("client://loadgame|..."):
  // those are handed to the page's own navigation so that addressReached reports them.
  // A script address ("javascript:...") is never opened, whoever asks: one debug line instead.
  // `handing_document`: the address of the top-level document of this browser on whose behalf
  // a hand-off address is opened (its page interface asked); empty for anyone else.
  void Open(const QString& address, const QString& handing_document = {});
  void Stop();
  void Reload();
  // The current page's address, "about:blank" on the blank page.
  QString CurrentAddress() const;
  // A page is loading (from its load's start to its end, failed or stopped).
  bool IsLoading() const;
  // Runs a script in the current top-level document; result and failures are ignored.
  void RunScript(const QString& script);
  // Reads document.title of the top-level document (empty when the page has no title).
  void RequestDocumentTitle(std::function<void(const QString& title)> done);
  // Lets the engine free the page's renderer while this browser is hidden (its page is only a
  // blank one kept for later); the next Open, Refresh or script brings the page back.
  void ReleasePage();

  QWebEngineView* view() const { return view_; }
  // The widget that shows the page, for the windows' focus chain and layout (they know it only
  // as a widget).
  QWidget* pageWidget() const;

  // Silences the page's sound or gives it back.
  void SetMuted(bool muted);
  // Lets the page's own full-screen requests through: each is accepted and reported by
  // fullScreenRequested, and the window decides what the screen does.
  void AllowPageFullScreen();
  // Asks the page to leave its full screen; the page answers with fullScreenRequested(false).
  void LeavePageFullScreen();

  // The interface that the page's script of the allowed pages reaches (see PageBridge).
  void SetPageInterface(QString window_name, PageBridge::AccessCheck may_use,
                        PageBridge::CallHandler handler);

  // Which pages play sound without a first click; the engine's rule (a click first) for the
  // others, and for every page while no rule is set.
  void SetSoundRule(std::function<bool(const QString& address)> plays_without_gesture);

  // While addressReached is being emitted: the address of the top-level document that
  // navigated to a hand-off address itself (reported from the program's own script world, so
  // no frame or page script can claim it), or of the document whose interface asked for it;
  // empty when the report came from a frame, from the engine's loads (a server's redirect to a
  // hand-off address included) or from anyone else.
  const QString& HandingDocument() const { return handingDocument_; }

 signals:
  // A navigation of the page or of a frame reached its target. Open() reports a hand-off
  // address ("client:...") exactly as given; a page's own hand-off link, and a server's redirect
  // to one, are reported as the engine writes the address (the same string unless it holds
  // quotes, spaces or angle brackets).
  void addressReached(const QString& url);
  // A document of the page or of a frame finished loading.
  void documentLoaded();
  // Reload() was asked for: the page is loaded again.
  void reloading();
  // A load of the top-level document ended, successfully or not.
  void loadFinished(bool ok);
  // The page asked to cover the screen (on) or to give it back (off); already accepted.
  void fullScreenRequested(bool on);

 private:
  // A released page comes back before anything is asked of it.
  void Reactivate();

  void EmitAddressReached(const QString& url, const QString& handing_document);

  QWebEngineView* view_;
  PageBridge* bridge_ = nullptr;
  QString handingDocument_;
  // The address of the hand-off document that a redirect brought the page to, as it reported it.
  QString handOffDocument_;
  // Held for as long as the browser lives; answers from the engine check it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool loading_ = false;
  // A navigation to "about:blank" has started and not yet finished.
  bool blankPending_ = false;
  // The address asked for while the blank page was on its way; opened once it is there.
  std::optional<QString> deferred_;
};

}  // namespace lv
