// The way between a page's script and the program: an object on a web channel that only the
// program's own scripts can reach, in a script world of their own, injected into the page's
// top-level document alone. The page's script talks to those scripts through events on its own
// document, which no frame of another origin can reach; whatever the page's script does, it
// cannot touch the program's world, so what the bridge reports of the calling document (that
// it is the top-level one, and its address) is true.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QWebEnginePage;

namespace lv {

// What a page's call gets back: a value, or an error with its message.
struct PageAnswer {
  bool ok = false;
  QString value;  // for ok; a null string stands for no value
  QString error;  // otherwise
};

// The page's top-level document as it reports itself.
struct PageDocument {
  QString address;
};

class PageBridge : public QObject {
  Q_OBJECT

 public:
  using CallHandler = std::function<PageAnswer(
      const QString& name, const std::vector<std::u16string>& args, const PageDocument& caller)>;
  using AccessCheck = std::function<bool(const PageDocument& caller)>;

  // Installs the scripts and the channel on the page.
  explicit PageBridge(QWebEnginePage* page);

  // The calls of the page's interface, named for the window (the page's `ready` tells it);
  // without a handler every call fails.
  void SetCallHandler(QString window_name, AccessCheck may_use, CallHandler handler);

  // Called by the program's script in the page.
  Q_INVOKABLE QString hello(const QString& documentAddress);
  Q_INVOKABLE QString call(const QString& name, const QString& argsJson,
                           const QString& documentAddress);
  Q_INVOKABLE void navigating(const QString& url, const QString& documentAddress);

 signals:
  // The top-level document is navigating to a hand-off address, which the browser never loads.
  void topLevelHandOff(const QString& url, const QString& documentAddress);

 private:
  QString windowName_;
  AccessCheck mayUse_;
  CallHandler handler_;
};

}  // namespace lv
