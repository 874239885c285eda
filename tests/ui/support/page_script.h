// Runs a script in a web view's page and waits for its result as text.
#pragma once

#include <QString>

class QWebEngineView;

namespace lvtest {

// The script's result as a string; "<timeout>" when none came within `timeout_ms`.
QString PageScriptResult(QWebEngineView* view, const QString& script, int timeout_ms);

}  // namespace lvtest
