// Runs a script in a web view's page and waits for its result as text.
#pragma once

#include <QString>

class QWebEngineView;

namespace lvtest {

// The script's result as a string; "<timeout>" when none came within `timeout_ms`.
QString PageScriptResult(QWebEngineView* view, const QString& script, int timeout_ms);

// Waits until the page's own document is one whose address contains `address_part` and has
// finished loading. Neither the view's address (it changes when the navigation is asked for)
// nor the browser's busy flag (clear until the engine starts the load) says that.
bool WaitForLoadedDocument(QWebEngineView* view, const QString& address_part, int timeout_ms);

}  // namespace lvtest
