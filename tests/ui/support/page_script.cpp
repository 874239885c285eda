#include "support/page_script.h"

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

}  // namespace lvtest
