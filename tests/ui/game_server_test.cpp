// xsession: tray
// The game window's control server as the page meets it: started by StartGame, one client at a
// time, "showTip" raising the tray balloon on the user-interface thread, stopped by StopServer.
#include "game/game_server.h"

#include <QElapsedTimer>
#include <QTest>

#include "adapters/tray_icon.h"
#include "core/protocol/control_protocol.h"
#include "core/protocol/server_debug_lines.h"
#include "game/game_window.h"
#include "loopback_client/loopback_client.h"
#include "support/debug_lines.h"
#include "support/window_parts.h"

using lv::game::GameWindow;

using Client = lv::loopback::LoopbackClient;

class GameServerTest : public QObject {
  Q_OBJECT

 private slots:
  void showTipRaisesTheBalloonAndTheKindPersists() {
    GameWindow game(lvtest::Profile());
    game.show();
    game.StartGame(QStringLiteral("about:blank"));
    QVERIFY(lvtest::Part<lv::game::GameServer>(game, "gameServer")->Active());
    QCOMPARE(lvtest::Part<lv::game::GameServer>(game, "gameServer")->ListeningPort(),
             lvtest::Part<lv::game::GameServer>(game, "gameServer")->Port());
    QVERIFY(lvtest::Part<lv::game::GameServer>(game, "gameServer")->Port() >= 10803);

    Client client(lvtest::Part<lv::game::GameServer>(game, "gameServer")->Port());
    QVERIFY(client.connected());
    QVERIFY(client.SendCommand(u"showTip#\"Server news\"#\x4F60\x597D#2"));
    QTRY_COMPARE_WITH_TIMEOUT(lvtest::Part<lv::TrayIcon>(game, "trayIcon")->MessageRequests(), 1,
                              20000);
    QCOMPARE(lvtest::Part<lv::TrayIcon>(game, "trayIcon")->LastMessage().title,
             QStringLiteral("Server news"));
    QCOMPARE(lvtest::Part<lv::TrayIcon>(game, "trayIcon")->LastMessage().text,
             QString::fromUtf16(u"\x4F60\x597D"));
    QCOMPARE(lvtest::Part<lv::TrayIcon>(game, "trayIcon")->LastMessage().icon,
             lv::TrayIcon::MessageIcon::kWarning);

    // 7 names no kind: the warning icon stays.
    QVERIFY(client.SendCommand(u"showTip#again#" + std::u16string(300, u'x') + u"#7"));
    QTRY_COMPARE_WITH_TIMEOUT(lvtest::Part<lv::TrayIcon>(game, "trayIcon")->MessageRequests(), 2,
                              20000);
    QCOMPARE(lvtest::Part<lv::TrayIcon>(game, "trayIcon")->LastMessage().icon,
             lv::TrayIcon::MessageIcon::kWarning);
    QCOMPARE(lvtest::Part<lv::TrayIcon>(game, "trayIcon")->LastMessage().text.size(), 255);

    // One client at a time: a second one is closed at once with nothing sent.
    {
      Client second(lvtest::Part<lv::game::GameServer>(game, "gameServer")->Port());
      QVERIFY(second.connected());
      QCOMPARE(second.ReadUntilClosed(), std::optional<std::string>(""));
    }
    QVERIFY(client.SendCommand(u"check"));
    QCOMPARE(client.Read(7), std::string("count:1"));

    // A second hand-off leaves the server and its client as they are.
    const std::uint16_t port = lvtest::Part<lv::game::GameServer>(game, "gameServer")->Port();
    game.StartGame(QStringLiteral("about:blank"));
    QCOMPARE(lvtest::Part<lv::game::GameServer>(game, "gameServer")->Port(), port);
    QVERIFY(client.SendCommand(u"check"));
    QCOMPARE(client.Read(7), std::string("count:1"));

    // A balloon still in flight to the user-interface thread does not hold up the stop: the
    // client's thread only posted it.
    QVERIFY(client.SendCommand(u"showTip#late#text#3"));
    lvtest::Part<lv::game::GameServer>(game, "gameServer")->StopServer();
    QVERIFY(!lvtest::Part<lv::game::GameServer>(game, "gameServer")->Active());
    QCOMPARE(client.ReadUntilClosed(), std::optional<std::string>(""));
    // Stopped already: a second stop does nothing.
    lvtest::Part<lv::game::GameServer>(game, "gameServer")->StopServer();
  }

  // A page that sends balloons in a loop gets one a second, the last word wins, markup shows as
  // text, and nothing comes after the stop.
  void balloonsArePacedPlainAndEndWithTheServer() {
    GameWindow game(lvtest::Profile());
    game.show();
    game.StartGame(QStringLiteral("about:blank"));
    QElapsedTimer clock;
    clock.start();
    QList<qint64> shown_at;
    connect(lvtest::Part<lv::TrayIcon>(game, "trayIcon"), &lv::TrayIcon::messageRequested, this,
            [&] { shown_at.append(clock.elapsed()); });
    // One connection per balloon, each read to its end (its disconnect line) before the next:
    // the bytes of two commands on one connection may arrive as one message.
    lvtest::DebugLines lines;
    std::size_t sent = 0;
    auto send_alone = [&](std::u16string command) {
      {
        Client client(lvtest::Part<lv::game::GameServer>(game, "gameServer")->Port());
        if (!client.SendCommand(command)) return false;
      }  // closed: the server reads the command, then the end
      ++sent;
      return lvtest::WaitFor(
          [&] { return lines.CountStarting(lv::protocol::kGameDisconnectPrefix) == sent; },
          std::chrono::seconds(20));
    };
    const char16_t* texts[] = {u"one", u"two", u"three", u"<a href='http://x'>four</a>"};
    for (const char16_t* text : texts) {
      QVERIFY(send_alone(u"showTip#t#" + lv::protocol::QuoteField(text) + u"#1"));
    }
    QTRY_COMPARE_WITH_TIMEOUT(
        lvtest::Part<lv::TrayIcon>(game, "trayIcon")->LastMessage().text,
        QString::fromUtf16(u"\uFF1Ca href='http://x'\uFF1Efour\uFF1C/a\uFF1E"), 20000);
    QTest::qWait(1500);
    // However the sends fell in time: never two within a second, and the last one is shown.
    const int shown = lvtest::Part<lv::TrayIcon>(game, "trayIcon")->MessageRequests();
    QVERIFY(shown >= 2 && shown <= 4);
    QCOMPARE(shown_at.size(), shown);
    for (int i = 1; i < shown_at.size(); ++i) QVERIFY(shown_at[i] - shown_at[i - 1] >= 990);

    // Read and posted before the stop, run after it: not shown.
    QVERIFY(send_alone(u"showTip#late#text#3"));
    lvtest::Part<lv::game::GameServer>(game, "gameServer")->StopServer();
    QTest::qWait(1500);
    QCOMPARE(lvtest::Part<lv::TrayIcon>(game, "trayIcon")->MessageRequests(), shown);
  }
};

QTEST_MAIN(GameServerTest)
#include "game_server_test.moc"
