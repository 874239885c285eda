// The least program that does the hand-off's browser work: the bare browser's view, and a second
// top-level view made at start-up and kept hidden, as the game window is; a click on a
// "client://loadgame|<address>" link loads that address in the second view and shows it. What
// the engine asks of a hand-off to a new window, with none of the program's own work.
// Usage: bare_handoff <start address> [<width> <height> [<game width> <game height>]]
#include <QApplication>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

namespace {

// The engine does not pass a link to an unknown scheme to the page's navigation requests; the
// page's own script sees it (the Navigation API), cancels it and reports it on the console.
const char kHook[] = R"JS(
if (window.navigation) navigation.addEventListener('navigate', function (event) {
  var url = event.destination && event.destination.url;
  if (typeof url === 'string' && /^client:/i.test(url)) {
    event.preventDefault();
    console.debug('\u2063handoff:' + url);
  }
});
)JS";

class Page : public QWebEnginePage {
 public:
  Page(QWebEngineProfile* profile, QWebEngineView* game, QObject* parent)
      : QWebEnginePage(profile, parent), game_(game) {
    QWebEngineScript script;
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setSourceCode(QString::fromUtf8(kHook));
    scripts().insert(script);
  }

 protected:
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int line, const QString& source) override {
    const QString tag = QStringLiteral("\u2063handoff:client://loadgame|");
    if (message.startsWith(tag, Qt::CaseInsensitive)) {
      game_->load(QUrl(message.mid(tag.size())));
      game_->show();
      return;
    }
    QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
  }

 private:
  QWebEngineView* game_;
};

int Arg(int argc, char* argv[], int i, int fallback) {
  return argc > i ? QString::fromLocal8Bit(argv[i]).toInt() : fallback;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  auto* profile = new QWebEngineProfile(QStringLiteral("bare"), &app);
  profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
  QWebEngineView game;
  game.setPage(new QWebEnginePage(profile, &game));
  game.resize(Arg(argc, argv, 4, 1727), Arg(argc, argv, 5, 926));
  QWebEngineView view;
  view.setPage(new Page(profile, &game, &view));
  view.resize(Arg(argc, argv, 2, 630), Arg(argc, argv, 3, 400));
  view.show();
  view.load(QUrl(QString::fromLocal8Bit(argv[1])));
  return QApplication::exec();
}
