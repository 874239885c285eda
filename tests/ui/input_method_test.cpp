// xsession: wm dbus
// Chinese input into a page: fcitx5 with its pinyin engine on the test's X server and private
// session bus, the toolkit's fcitx input module, and real keys (xdotool): "nihao" and a space
// typed into a page's text field leave 你好 there. The browser adapter hosts the start page and
// the game page alike, so one field stands for both.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>
#include <cstdio>
#include <memory>
#include <optional>

#include "adapters/web_browser.h"
#include "support/page_server.h"
#include "support/window_parts.h"

namespace {

constexpr char kPage[] = R"(<html><head><title>field</title></head><body>
<input id=name autofocus onfocus="document.title='focused'"></body></html>)";

bool WriteFile(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

bool Xdotool(const QStringList& args) {
  return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

}  // namespace

class InputMethodTest : public QObject {
  Q_OBJECT

 private:
  lvtest::PageServer server_;
  QProcess fcitx_;
  // What fcitx5 wrote so far; passed on to standard error as it comes.
  QByteArray fcitxOutput_;

  // The field's text as the page's script reads it.
  static QString FieldValue(lv::WebBrowser& browser) {
    // Shared with the callback, which may come after a wait that gave up.
    auto answer = std::make_shared<std::optional<QString>>();
    browser.view()->page()->runJavaScript(
        QStringLiteral("document.getElementById('name').value"),
        [answer](const QVariant& result) { *answer = result.toString(); });
    if (!QTest::qWaitFor([&] { return answer->has_value(); }, 10000))
      return QStringLiteral("<no answer>");
    return **answer;
  }

 private slots:
  void initTestCase() {
    QVERIFY(server_.Start());
    server_.AddPage(QStringLiteral("/field.html"), kPage);
    // The session's own configuration folder: pinyin after the keyboard, on from the start in
    // every field.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/fcitx5");
    QVERIFY(WriteFile(config + QStringLiteral("/profile"),
                      "[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=pinyin\n\n"
                      "[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n"
                      "[Groups/0/Items/1]\nName=pinyin\nLayout=\n\n"
                      "[GroupOrder]\n0=Default\n"));
    QVERIFY(WriteFile(config + QStringLiteral("/config"),
                      "[Behavior]\nActiveByDefault=True\nShareInputState=All\n"));
    // Only loopback traffic: no cloud suggestions.
    fcitx_.setProgram(QStringLiteral("fcitx5"));
    fcitx_.setArguments({QStringLiteral("--disable=cloudpinyin")});
    fcitx_.setProcessChannelMode(QProcess::MergedChannels);
    connect(&fcitx_, &QProcess::readyReadStandardOutput, this, [this] {
      const QByteArray more = fcitx_.readAllStandardOutput();
      fcitxOutput_ += more;
      std::fwrite(more.constData(), 1, static_cast<std::size_t>(more.size()), stderr);
    });
    fcitx_.start();
    QVERIFY2(fcitx_.waitForStarted(), "fcitx5 did not start");
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    QVERIFY(bus != nullptr);
    QVERIFY2(
        QTest::qWaitFor(
            [&] { return bus->isServiceRegistered(QStringLiteral("org.fcitx.Fcitx5")).value(); },
            30000),
        "fcitx5 took no name on the session bus within 30 s");
  }

  void cleanupTestCase() {
    fcitx_.terminate();
    if (!fcitx_.waitForFinished(10000)) fcitx_.kill();
  }

  void pinyinTypedIntoAPageFieldGivesChinese() {
    lv::WebBrowser browser(lvtest::Profile());
    browser.resize(400, 200);
    browser.show();
    browser.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&browser, 10000));
    browser.Open(server_.Url(QStringLiteral("/field.html")));
    QTRY_COMPARE_WITH_TIMEOUT(browser.view()->title(), QStringLiteral("focused"), 60000);
    // The pinyin engine is loaded on demand, once a field takes the focus; keys that come
    // before it is there are lost.
    QVERIFY2(QTest::qWaitFor([&] { return fcitxOutput_.contains("Loaded addon pinyin"); }, 30000),
             "fcitx5 did not load its pinyin engine within 30 s of the field's focus");
    // Loaded is not ready: the engine reads its dictionaries after that and drops a composition
    // begun before they are in. It is ready once a typed syllable comes out as a character.
    const auto syllable_converts = [&] {
      Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"),
               QStringLiteral("ni")});
      Xdotool({QStringLiteral("key"), QStringLiteral("space")});
      const bool converted = QTest::qWaitFor([&] { return !FieldValue(browser).isEmpty(); }, 3000);
      browser.RunScript(QStringLiteral("document.getElementById('name').value = ''"));
      return converted && QTest::qWaitFor([&] { return FieldValue(browser).isEmpty(); }, 3000);
    };
    QVERIFY2(QTest::qWaitFor(syllable_converts, 60000),
             "the pinyin engine turned no syllable into a character within 60 s");
    QVERIFY(Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"),
                     QStringLiteral("nihao")}));
    QVERIFY(Xdotool({QStringLiteral("key"), QStringLiteral("space")}));
    QString value;
    const bool typed = QTest::qWaitFor(
        [&] { return (value = FieldValue(browser)) == QStringLiteral("你好"); }, 20000);
    QVERIFY2(typed, qPrintable(QStringLiteral("the field holds '%1'").arg(value)));
  }
};

int main(int argc, char** argv) {
  // The toolkit loads its input module with the application object.
  qputenv("QT_IM_MODULE", "fcitx");
  QApplication app(argc, argv);
  InputMethodTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "input_method_test.moc"
