// xsession: wm tray
// Sound without a first click, with the real engine: the publisher's pages (the start page's
// host, the handed-over game's origin) may start sound at once; a page of another host keeps the
// engine's rule and must wait for the player's click. The game's sound follows the tray menu's
// 静音 and 隐藏时静音, and the choice outlives the window.
#include <QAction>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>
#include <memory>

#include "adapters/web_browser.h"
#include "game/game_tray.h"
#include "game/game_window.h"
#include "launcher/launcher_window.h"
#include "support/page_script.h"
#include "support/page_server.h"
#include "support/window_parts.h"

using lv::game::GameWindow;
using lv::launcher::LauncherSettings;
using lv::launcher::LauncherWindow;

namespace {

const QString kStartPath = QStringLiteral("/hot_update/url_redirect/jump32.html");

// Whether the page's script could start a sound by itself: an audio element with a second of
// tone plays, or the engine refuses it until the player clicks ("NotAllowedError").
QString SoundState(lv::WebBrowser* browser) {
  lvtest::PageScriptResult(
      browser->view(),
      QStringLiteral(
          "window.__sound = undefined;"
          "(() => { const rate = 8000, n = rate, bytes = new Uint8Array(44 + n);"
          "  const v = new DataView(bytes.buffer), put = (o, s) => [...s].forEach((c, i) =>"
          "    bytes[o + i] = c.charCodeAt(0));"
          "  put(0, 'RIFF'); v.setUint32(4, 36 + n, true); put(8, 'WAVEfmt ');"
          "  v.setUint32(16, 16, true); v.setUint16(20, 1, true); v.setUint16(22, 1, true);"
          "  v.setUint32(24, rate, true); v.setUint32(28, rate, true); v.setUint16(32, 1, true);"
          "  v.setUint16(34, 8, true); put(36, 'data'); v.setUint32(40, n, true);"
          "  for (let i = 0; i < n; ++i) bytes[44 + i] = 128 + 100 * Math.sin(i / 4);"
          "  const audio = new Audio(URL.createObjectURL(new Blob([bytes], {type: 'audio/wav'})));"
          "  audio.play().then(() => { window.__sound = 'playing'; audio.pause(); },"
          "                    (e) => { window.__sound = e.name; });"
          "})(); 0"),
      10000);
  QString state;
  const bool answered = QTest::qWaitFor(
      [&] {
        state = lvtest::PageScriptResult(browser->view(), QStringLiteral("String(window.__sound)"),
                                         10000);
        return state != QStringLiteral("undefined");
      },
      20000);
  return answered ? state : QStringLiteral("<no answer>");
}

}  // namespace

class PageSoundTest : public QObject {
  Q_OBJECT

 private slots:
  void publisherPagesPlayWithoutAClick() {
    lvtest::PageServer publisher;
    QVERIFY(publisher.Start());
    publisher.AddPage(kStartPath, "<html><body>start</body></html>");
    publisher.AddPage(QStringLiteral("/other"), "<html><body>other</body></html>");
    publisher.AddPage(QStringLiteral("/game"), "<html><body>game</body></html>");

    LauncherSettings settings;
    settings.startPageHost = publisher.Host();
    LauncherWindow launcher(lvtest::Profile(), settings);
    launcher.show();
    lv::WebBrowser* browser = launcher.findChild<lv::WebBrowser*>();
    QVERIFY(lvtest::WaitForLoadedDocument(browser->view(), kStartPath, 20000));
    QCOMPARE(SoundState(browser), QStringLiteral("playing"));

    // The same server under another host name is another host.
    const QString other = QStringLiteral("http://localhost:%1/other").arg(publisher.Port());
    browser->Open(other);
    QVERIFY(lvtest::WaitForLoadedDocument(browser->view(), other, 20000));
    QCOMPARE(SoundState(browser), QStringLiteral("NotAllowedError"));

    // The game window: the handed-over game's origin plays, another host does not.
    GameWindow game(lvtest::Profile());
    game.show();
    const QString game_address = QStringLiteral("http://localhost:%1/game").arg(publisher.Port());
    game.StartGame(game_address);
    lv::WebBrowser* game_browser = game.findChild<lv::WebBrowser*>();
    QVERIFY(lvtest::WaitForLoadedDocument(game_browser->view(), game_address, 20000));
    QCOMPARE(SoundState(game_browser), QStringLiteral("playing"));
    // (127.0.0.1 at this port is no host of the build's own settings either.)
    game_browser->Open(publisher.Url(QStringLiteral("/game")));
    QVERIFY(lvtest::WaitForLoadedDocument(game_browser->view(),
                                          publisher.Url(QStringLiteral("/game")), 20000));
    QCOMPARE(SoundState(game_browser), QStringLiteral("NotAllowedError"));
  }

  void theGamesSoundFollowsTheTrayMenuAndTheHiddenWindow() {
    lvtest::PageServer publisher;
    QVERIFY(publisher.Start());
    publisher.AddPage(QStringLiteral("/game"), "<html><body>game</body></html>");
    auto game = std::make_unique<GameWindow>(lvtest::Profile());
    const auto page = [&] { return game->findChild<lv::WebBrowser*>()->view()->page(); };
    const auto action = [&](const char* name) { return lvtest::Part<QAction>(game, name); };
    const auto tray = [&] { return lvtest::Part<lv::game::GameTray>(game, "gameTray"); };
    // A first run: sound on, silent while hidden.
    QVERIFY(!action("muteAction")->isChecked());
    QVERIFY(action("muteWhileHiddenAction")->isChecked());
    QVERIFY(page()->isAudioMuted());  // not shown yet
    game->StartGame(publisher.Url(QStringLiteral("/game")));
    game->show();
    QVERIFY(lvtest::WaitForLoadedDocument(game->findChild<lv::WebBrowser*>()->view(),
                                          QStringLiteral("/game"), 20000));
    QVERIFY(!page()->isAudioMuted());

    action("muteAction")->trigger();
    QVERIFY(page()->isAudioMuted());
    action("muteAction")->trigger();
    QVERIFY(!page()->isAudioMuted());

    // Hidden in the tray: silent until it comes back.
    tray()->HideToTray();
    QVERIFY(!game->isVisible());
    QVERIFY(page()->isAudioMuted());
    tray()->RestoreFromTray();
    QVERIFY(!page()->isAudioMuted());
    // The player who wants the music while the game is hidden keeps it.
    action("muteWhileHiddenAction")->trigger();
    tray()->HideToTray();
    QVERIFY(!page()->isAudioMuted());
    tray()->RestoreFromTray();
    // The player's own mute stays through a hide and a return.
    action("muteAction")->trigger();
    tray()->HideToTray();
    tray()->RestoreFromTray();
    QVERIFY(page()->isAudioMuted());

    // The choice outlives the window: the next run starts muted, with music while hidden.
    game.reset();
    game = std::make_unique<GameWindow>(lvtest::Profile());
    QVERIFY(action("muteAction")->isChecked());
    QVERIFY(!action("muteWhileHiddenAction")->isChecked());
    QCOMPARE(tray()->SoundChoice(), (lv::game::GameSoundChoice{true, false}));
    game->show();
    QVERIFY(page()->isAudioMuted());
  }
};

QTEST_MAIN(PageSoundTest)
#include "page_sound_test.moc"
