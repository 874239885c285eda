// The least program that does the hand-off's browser work: the bare browser's view, and a second
// top-level view made at start-up and kept hidden, as the game window is; a click on a
// "client://loadgame|<address>" link loads that address in the second view and shows it. What
// the engine asks of a hand-off to a new window, with none of the program's own work.
// Usage: bare_handoff <start address> [<width> <height> [<game width> <game height>]]
#include <QApplication>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

class Page : public QWebEnginePage {
 public:
  Page(QWebEngineProfile* profile, QWebEngineView* game, QObject* parent)
      : QWebEnginePage(profile, parent), game_(game) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool main_frame) override {
    const QString text = url.toString();
    const QString prefix = QStringLiteral("client://loadgame|");
    if (text.startsWith(prefix, Qt::CaseInsensitive)) {
      game_->load(QUrl(text.mid(prefix.size())));
      game_->show();
      return false;
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, main_frame);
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
