/*
 * Turns the page's asynchronous script results into blocking calls by running the event loop until
 * the callback has come; WaitForLoadedDocument polls the page through PageScriptResult.
 */
#include "support/page_script.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>

namespace lvtest {

QString PageScriptResult(QWebEngineView* view, const QString& script, int timeout_ms) {
  // Shared with the callback, which may come after a timed-out wait has returned.
  auto result = std::make_shared<QString>(QStringLiteral("<pending>"));
  view->page()->runJavaScript(script, [result](const QVariant& v) { *result = v.toString(); });
  if (!QTest::qWaitFor([&] { return *result != QStringLiteral("<pending>"); }, timeout_ms))
    return QStringLiteral("<timeout>");
  return *result;
}

bool WaitForLoadedDocument(QWebEngineView* view, const QString& address_part, int timeout_ms) {
  // The one-element array makes QJsonDocument quote and escape the text: /game becomes ["/game"],
  // and cutting the first and last byte leaves "/game" as a script literal.
  const QByteArray quoted = QJsonDocument(QJsonArray{address_part}).toJson(QJsonDocument::Compact);
  const QString script =
      QStringLiteral("String(location.href.indexOf(%1) >= 0 && document.readyState === 'complete')")
          .arg(QString::fromUtf8(quoted.mid(1, quoted.size() - 2)));
  const QDeadlineTimer deadline(timeout_ms);
  return QTest::qWaitFor(
      [&] {
        // An inner wait gets just the time left of the whole, so one silent script cannot start a
        // full timeout anew.
        return PageScriptResult(view, script, static_cast<int>(deadline.remainingTime())) ==
               QStringLiteral("true");
      },
      timeout_ms);
}

}  // namespace lvtest
