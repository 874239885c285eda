// Linked only into the benchmark's builds of the program and of the bare browser: writes a
// timestamped line when a top-level window is first exposed, when a page finishes loading and
// when a browser reports a hand-off address, without a line of timing code in the program.
// Signals are watched through Qt's signal-spy callbacks, windows through an application-wide
// event filter, both installed as the application object is constructed.
//
// Environment:
//   LV_TRACE_FILE   where the lines go (appended); standard error when unset
//   LV_TRACE_CLICK  an element id to click, by script, in the first page of the launcher that
//                   finishes loading from http: (starts the hand-off)
//   LV_TRACE_CLICK_DELAY_MS  how long after that load to click (default 0)
//   LV_TRACE_EXIT   a top-level class: once a page of that window has loaded from http:, the
//                   hook clicks the window at LV_TRACE_EXIT_AT and answers the next message box
//                   with Yes (a "yes" line, just before the click on Yes)
//   LV_TRACE_EXIT_AT  "dx,dy": the click's place, dx from the window's right edge, dy from its top
//   LV_TRACE_EXIT_DELAY_MS  how long after that load to click (default 0)
//
// Line format: "<CLOCK_MONOTONIC ns> <event> <top-level class> [<detail>]"; a load's detail is
// "<address> <view width>x<view height>". Events: app, shown, loadstart, url (the page's address
// changed: for a navigation the program asks for, as it starts), title (the page's title changed;
// the engine sets it when a new document commits, to the address until the document names one,
// so a navigation's first title line marks its commit), loaded/loadfailed, viewat (after a load:
// the view's top-left corner on the screen and its size, "<x>,<y> <w>x<h>"), handoff, yes.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <set>

#ifdef LV_TRACE_WEB_BROWSER
#include "adapters/web_browser.h"
#endif

// Qt's own hook for signal spies (as its test library uses); exported by QtCore.
struct QSignalSpyCallbackSet {
  using BeginCallback = void (*)(QObject* caller, int signal_index, void** argv);
  using EndCallback = void (*)(QObject* caller, int signal_index);
  BeginCallback signal_begin_callback, slot_begin_callback;
  EndCallback signal_end_callback, slot_end_callback;
};
Q_CORE_EXPORT void qt_register_signal_spy_callbacks(QSignalSpyCallbackSet* callback_set);

namespace {

std::FILE* g_out = nullptr;
std::mutex g_mutex;
int g_load_finished = -1;                       // signal index of QWebEnginePage::loadFinished
int g_load_started = -1;                        // QWebEnginePage::loadStarted
int g_url_changed = -1;                         // QWebEnginePage::urlChanged
int g_title_changed = -1;                       // QWebEnginePage::titleChanged
int g_render_pid = -1;                          // QWebEnginePage::renderProcessPidChanged
[[maybe_unused]] int g_navigate_complete = -1;  // signal index of lv::WebBrowser::addressReached
const char* g_click = nullptr;
bool g_clicked = false;
const char* g_exit_class = nullptr;
bool g_exit_clicked = false;

long long Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

void Line(const char* event, const QString& cls, const QString& detail = {}) {
  const long long now = Now();
  std::lock_guard lock(g_mutex);
  std::fprintf(g_out, "%lld %s %s %s\n", now, event,
               qPrintable(cls.isEmpty() ? QStringLiteral("-") : cls), qPrintable(detail));
  std::fflush(g_out);
}

// A signal's index counts the signals of the class and its bases in method order.
int SignalIndex(const QMetaObject& mo, const char* name) {
  int index = 0;
  for (int i = 0; i < mo.methodCount(); ++i) {
    const QMetaMethod method = mo.method(i);
    if (method.methodType() != QMetaMethod::Signal) continue;
    if (method.name() == name) return index;
    ++index;
  }
  return -1;
}

QString TopLevelClass(QObject* object) {
  for (QObject* o = object; o; o = o->parent()) {
    if (auto* widget = qobject_cast<QWidget*>(o))
      // Without its namespace: the traces name a window by its class alone.
      return QString::fromLatin1(widget->window()->metaObject()->className())
          .section(QStringLiteral("::"), -1);
  }
  return {};
}

int EnvInt(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value ? std::atoi(value) : fallback;
}

// A press and a release of the left button at a point of the window, on the widget there.
void ClickWindowAt(QWidget* window, QPoint at) {
  QWidget* target = window->childAt(at);
  if (target == nullptr) target = window;
  const QPointF local(target->mapFrom(window, at));
  const QPointF global(window->mapToGlobal(at));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(target, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(target, &release);
}

void SignalBegin(QObject* caller, int signal_index, void** argv) {
  // The steps of a navigation, for reading where its time goes: "loadstart", the first "title"
  // after it when the new document has committed, then "loaded".
  if (signal_index == g_title_changed &&
      caller->metaObject()->inherits(&QWebEnginePage::staticMetaObject)) {
    Line("title", TopLevelClass(caller), *static_cast<const QString*>(argv[1]));
    return;
  }
  // Which renderer process a page's document lives in, and when it changes.
  if (signal_index == g_render_pid &&
      caller->metaObject()->inherits(&QWebEnginePage::staticMetaObject)) {
    Line("renderer", TopLevelClass(caller), QString::number(*static_cast<const qint64*>(argv[1])));
    return;
  }
  if ((signal_index == g_load_started || signal_index == g_url_changed) &&
      caller->metaObject()->inherits(&QWebEnginePage::staticMetaObject)) {
    auto* page = static_cast<QWebEnginePage*>(caller);
    if (signal_index == g_load_started)
      Line("loadstart", TopLevelClass(page), page->url().toString());
    else
      Line("url", TopLevelClass(page), static_cast<const QUrl*>(argv[1])->toString());
    return;
  }
  if (signal_index == g_load_finished &&
      caller->metaObject()->inherits(&QWebEnginePage::staticMetaObject)) {
    auto* page = static_cast<QWebEnginePage*>(caller);
    const bool ok = *static_cast<bool*>(argv[1]);
    const QString cls = TopLevelClass(page);
    const QString url = page->url().toString();
    // The view's size follows the address, so that a baseline can show the page at that size.
    const QWidget* view = QWebEngineView::forPage(page);
    Line(ok ? "loaded" : "loadfailed", cls,
         view ? QStringLiteral("%1 %2x%3").arg(url).arg(view->width()).arg(view->height()) : url);
    // Where the view is on the screen, so that a click from outside can reach the page.
    if (view) {
      const QPoint at = view->mapToGlobal(QPoint(0, 0));
      Line("viewat", cls,
           QStringLiteral("%1,%2 %3x%4")
               .arg(at.x())
               .arg(at.y())
               .arg(view->width())
               .arg(view->height()));
    }
    if (g_click && !g_clicked && ok && cls == QLatin1String("LauncherWindow") &&
        url.startsWith(QLatin1String("http:"))) {
      g_clicked = true;
      const QString id = QString::fromLocal8Bit(g_click);
      // Later, so that the page's other listeners see the load first.
      QPointer<QWebEnginePage> guard(page);
      const char* delay = std::getenv("LV_TRACE_CLICK_DELAY_MS");
      QTimer::singleShot(delay ? std::atoi(delay) : 0, page, [guard, id] {
        if (guard)
          guard->runJavaScript(QStringLiteral("document.getElementById('%1').click();").arg(id));
      });
    }
    if (g_exit_class && !g_exit_clicked && ok && cls == QLatin1String(g_exit_class) &&
        url.startsWith(QLatin1String("http:"))) {
      g_exit_clicked = true;
      const QString at = QString::fromLocal8Bit(std::getenv("LV_TRACE_EXIT_AT"));
      const int dx = at.section(QLatin1Char(','), 0, 0).toInt(),
                dy = at.section(QLatin1Char(','), 1, 1).toInt();
      QWebEngineView* exit_view = QWebEngineView::forPage(page);
      QPointer<QWidget> window = exit_view ? exit_view->window() : nullptr;
      QTimer::singleShot(EnvInt("LV_TRACE_EXIT_DELAY_MS", 0), [window, dx, dy] {
        if (window) ClickWindowAt(window, QPoint(window->width() + dx, dy));
      });
    }
    return;
  }
#ifdef LV_TRACE_WEB_BROWSER
  if (signal_index == g_navigate_complete &&
      caller->metaObject()->inherits(&lv::WebBrowser::staticMetaObject)) {
    const QString url = *static_cast<const QString*>(argv[1]);
    if (url.startsWith(QLatin1String("client:"), Qt::CaseInsensitive))
      Line("handoff", TopLevelClass(caller), url);
  }
#endif
}

QSignalSpyCallbackSet g_spies{SignalBegin, nullptr, nullptr, nullptr};

class ExposeWatch : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (g_exit_clicked && event->type() == QEvent::Show) {
      if (auto* box = qobject_cast<QMessageBox*>(watched)) {
        QPointer<QMessageBox> guard(box);
        // Once the box runs its own loop.
        QTimer::singleShot(0, box, [guard] {
          if (!guard || guard->button(QMessageBox::Yes) == nullptr) return;
          Line("yes", TopLevelClass(guard->parentWidget()));
          guard->button(QMessageBox::Yes)->click();
        });
      }
    }
    if (event->type() == QEvent::Expose) {
      auto* window = qobject_cast<QWindow*>(watched);
      if (window && window->isExposed() && seen_.insert(window).second) {
        QString cls = QString::fromLatin1(window->metaObject()->className());
        for (QWidget* widget : QApplication::topLevelWidgets()) {
          if (widget->windowHandle() == window)
            cls = QString::fromLatin1(widget->metaObject()->className());
        }
        // Without the namespace, as every other line names a window.
        Line("shown", cls.section(QStringLiteral("::"), -1),
             QStringLiteral("%1x%2").arg(window->width()).arg(window->height()));
      }
    }
    return false;
  }

 private:
  std::set<QWindow*> seen_;
};

void Install() {
  const char* path = std::getenv("LV_TRACE_FILE");
  g_out = path ? std::fopen(path, "a") : nullptr;
  if (!g_out) g_out = stderr;
  g_click = std::getenv("LV_TRACE_CLICK");
  g_exit_class = std::getenv("LV_TRACE_EXIT");
  g_load_finished = SignalIndex(QWebEnginePage::staticMetaObject, "loadFinished");
  g_load_started = SignalIndex(QWebEnginePage::staticMetaObject, "loadStarted");
  g_url_changed = SignalIndex(QWebEnginePage::staticMetaObject, "urlChanged");
  g_title_changed = SignalIndex(QWebEnginePage::staticMetaObject, "titleChanged");
  g_render_pid = SignalIndex(QWebEnginePage::staticMetaObject, "renderProcessPidChanged");
#ifdef LV_TRACE_WEB_BROWSER
  g_navigate_complete = SignalIndex(lv::WebBrowser::staticMetaObject, "addressReached");
#endif
  qt_register_signal_spy_callbacks(&g_spies);
  QCoreApplication::instance()->installEventFilter(new ExposeWatch);
  Line("app", {}, {});
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
