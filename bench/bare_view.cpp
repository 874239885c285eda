// The least program that does the launcher's browser work: one window holding one web view of
// the launcher's browser size, on a named persistent profile, loading the address it is given.
#include <QApplication>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  auto* profile = new QWebEngineProfile(QStringLiteral("bare"), &app);
  profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
  QWebEngineView view;
  view.setPage(new QWebEnginePage(profile, &view));
  view.resize(argc > 3 ? QString::fromLocal8Bit(argv[2]).toInt() : 630,
              argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 400);
  view.show();
  view.load(QUrl(QString::fromLocal8Bit(argv[1])));
  return QApplication::exec();
}
