// The control servers with real clients on loopback: bytes on the wire, client counts, the
// connection limit, stopping with clients connected, the debug lines.
#include "control/control_server.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "control/server_protocol.h"
#include "core/protocol/control_protocol.h"
#include "core/protocol/server_debug_lines.h"
#include "loopback_client/loopback_client.h"
#include "platform/code_page.h"
#include "support/debug_lines.h"

namespace {

using lv::control::ControlServer;
using lv::loopback::Utf16;
using lv::protocol::ServerKind;
using Client = lv::loopback::LoopbackClient;
using namespace std::chrono_literals;

constexpr auto kDeadline = 20s;

bool WaitFor(const std::function<bool()>& condition) {
  return lvtest::WaitFor(condition, kDeadline);
}

const std::string kPrefix(lv::protocol::kEchoPrefix);

// Holds a port the way another program would.
class PortTaker {
 public:
  explicit PortTaker(std::uint16_t port) {
    fd_ = lv::loopback::OpenTcpSocket();
    // Like the server: old connections of an earlier run (TIME_WAIT) do not keep it from
    // taking the port, only a listener does.
#ifdef _WIN32
    // Windows binds over TIME_WAIT anyway; its SO_REUSEADDR would even share a live listener's
    // port. Exclusive use makes this a port that nobody else can take.
    const int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&one),
                 sizeof one);
#else
    const int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
#endif
    const sockaddr_in addr = lv::loopback::LoopbackAddress(port);
    ok_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 &&
          ::listen(fd_, 4) == 0;
  }
  ~PortTaker() { lv::loopback::CloseSocket(fd_); }
  // False when the port was busy already, which leaves it just as taken.
  bool ok() const { return ok_; }

 private:
  lv::loopback::NativeSocket fd_{};
  bool ok_ = false;
};

bool PortIsFree(std::uint16_t port) { return PortTaker(port).ok(); }

class ServerTest : public ::testing::Test {
 protected:
  // Starts a server the way the windows do, from `first_port` (0: any free port).
  void Start(ServerKind kind, std::uint16_t first_port = 0) {
    kind_ = kind;
    lv::control::ConfigureServer(server_, kind);
    lv::control::UiActions ui;
    ui.jump_to = [this](std::u16string address) {
      std::lock_guard lock(ui_mutex_);
      jumps_.push_back(std::move(address));
    };
    ui.show_tip = [this](lv::protocol::BalloonRequest balloon) {
      std::lock_guard lock(ui_mutex_);
      tips_.push_back(std::move(balloon));
    };
    server_.SetEvents(lv::control::StandardEvents(server_, kind, ui));
    port_ = first_port;
    probe_ = lv::control::StartServer(server_, port_);
    ASSERT_TRUE(probe_.started) << probe_.last_error;
    ASSERT_TRUE(server_.Active());
  }
  std::uint16_t port() const { return server_.ListeningPort(); }
  std::vector<std::u16string> Jumps() {
    std::lock_guard lock(ui_mutex_);
    return jumps_;
  }
  std::vector<lv::protocol::BalloonRequest> Tips() {
    std::lock_guard lock(ui_mutex_);
    return tips_;
  }
  std::u16string DisconnectPrefix() const {
    return std::u16string(kind_ == ServerKind::kLauncher ? lv::protocol::kLauncherDisconnectPrefix
                                                         : lv::protocol::kGameDisconnectPrefix);
  }
  // A command the client sends; the reply it waits for proves that the ones before are done.
  void ExpectCount(Client& client, std::size_t n) {
    const std::string reply = "count:" + std::to_string(n);
    EXPECT_EQ(client.Exchange(Utf16(u"check"), reply.size()), reply);
  }

  lvtest::DebugLines lines_;  // declared first: outlives the server's last lines
  ControlServer server_;
  ServerKind kind_ = ServerKind::kLauncher;
  std::uint16_t port_ = 0;
  lv::protocol::ProbeResult probe_;
  std::mutex ui_mutex_;
  std::vector<std::u16string> jumps_;
  std::vector<lv::protocol::BalloonRequest> tips_;
};

TEST_F(ServerTest, PolicyRequestIsAnsweredOnlyAsSingleByteTextAndThenClosed) {
  Start(ServerKind::kLauncher);
  const std::string reply(lv::protocol::kPolicyReply);
  struct Case {
    const char* name;
    std::string request;
    std::string reply;
    bool closes;
  };
  const Case cases[] = {
      {"with NUL", std::string("<policy-file-request/>\0", 23), reply, true},
      {"blanks and CR LF", "  <policy-file-request/> \r\n", reply, true},
      {"other letter case", "<Policy-File-Request/>", "", true},
      {"UTF-16LE", Utf16(u"<policy-file-request/>"), kPrefix + "<policy-file-request/>", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(
        WaitFor([&] { return server_.ClientCount() == 0; }));  // the last case's client left
    Client client(port());
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.Send(c.request));
    if (c.closes && !c.reply.empty()) {
      EXPECT_EQ(client.ReadUntilClosed(), c.reply);
      EXPECT_EQ(c.reply.size(), 112u);
    } else if (!c.reply.empty()) {
      EXPECT_EQ(client.Read(c.reply.size()), c.reply);
      ExpectCount(client, 1);  // still open
    } else {
      // Single-byte text opens no command connection: the echo of whatever UTF-16LE pairs it
      // makes, then the end.
      const std::string expected =
          kPrefix + lv::codepage::ToGbk(lv::protocol::DecodeCommandText(c.request));
      EXPECT_EQ(client.ReadUntilClosed(), expected);
    }
  }
}

TEST_F(ServerTest, CheckCountsTheConnectedClients) {
  Start(ServerKind::kLauncher);
  Client first(port());
  // Exactly seven bytes, and the connection stays open for the next command.
  ASSERT_TRUE(first.SendCommand(u"check"));
  EXPECT_EQ(first.Read(7), "count:1");
  ExpectCount(first, 1);

  Client second(port());
  Client third(port());
  ASSERT_TRUE(WaitFor([&] { return server_.ClientCount() == 3; }));
  ExpectCount(second, 3);
  EXPECT_EQ(third.Exchange(Utf16(u"check#with#fields"), 7), "count:3");
  // Letter case matters: "CHECK" is echoed.
  EXPECT_EQ(third.Exchange(Utf16(u"CHECK"), kPrefix.size() + 5), kPrefix + "CHECK");
  // "check" as five single bytes forms two UTF-16 characters; the fifth byte is dropped.
  const std::string expected = kPrefix + lv::codepage::ToGbk(u"\x6863\x6365");
  EXPECT_EQ(first.Exchange("check", expected.size()), expected);
  ExpectCount(first, 3);
}

TEST_F(ServerTest, EchoesAnythingElseInTheCodePage) {
  Start(ServerKind::kGame);
  Client client(port());
  EXPECT_EQ(client.Exchange(Utf16(u"hello"), 13),
            "\xB7\xFE\xCE\xF1\xC6\xF7\xA3\xBA"
            "hello");
  // Odd length of three or more: the last byte is dropped.
  EXPECT_EQ(client.Exchange(Utf16(u"ab") + "z", 10), kPrefix + "ab");
  // The game server has no "jumpto".
  const std::u16string jump = u"jumpto#client://loadgame|http://127.0.0.1/";
  EXPECT_EQ(client.Exchange(Utf16(jump), kPrefix.size() + jump.size()),
            kPrefix + lv::codepage::ToGbk(jump));
  EXPECT_TRUE(Jumps().empty());
}

TEST_F(ServerTest, JumptoHandsTheAddressToTheUserInterface) {
  Start(ServerKind::kLauncher);
  Client client(port());
  ASSERT_TRUE(
      client.SendCommand(u"jumpto#client://loadgame|http://127.0.0.1:18580/game?x=1#ignored"));
  ASSERT_TRUE(WaitFor([&] { return Jumps().size() == 1; }));
  ASSERT_TRUE(
      client.SendCommand(u"jumpto#client://load"));  // 18 characters or fewer: empty address
  ASSERT_TRUE(WaitFor([&] { return Jumps().size() == 2; }));
  EXPECT_EQ(Jumps(), (std::vector<std::u16string>{u"http://127.0.0.1:18580/game?x=1", u""}));
  ExpectCount(client, 1);  // nothing was sent for them, and the connection stays open

  // The launcher has no "showTip".
  const std::u16string tip = u"showTip#t#x#1";
  EXPECT_EQ(client.Exchange(Utf16(tip), kPrefix.size() + tip.size()), kPrefix + "showTip#t#x#1");

  // "jumpto" alone fails: the connection ends, disconnect line first, then the error line.
  ASSERT_TRUE(client.SendCommand(u"jumpto"));
  EXPECT_EQ(client.ReadUntilClosed(), "");
  ASSERT_TRUE(WaitFor([&] { return lines_.Count() == 2; }));
  const auto lines = lines_.All();
  EXPECT_TRUE(lines[0].starts_with(u"TCP Disconnected\xFF1A")) << lv::codepage::ToUtf8(lines[0]);
  EXPECT_TRUE(lines[1].starts_with(u"TCPServer\x5F02\x5E38\xFF1A"))
      << lv::codepage::ToUtf8(lines[1]);
  EXPECT_EQ(Jumps().size(), 2u);
}

TEST_F(ServerTest, ShowTipHandsTheBalloonOverAndABadKindEndsTheConnection) {
  Start(ServerKind::kGame);
  Client client(port());
  ASSERT_TRUE(client.SendCommand(u"showTip#\"Two words\"#\x4F60\x597D#2"));
  ASSERT_TRUE(WaitFor([&] { return Tips().size() == 1; }));
  ASSERT_TRUE(client.SendCommand(u"showTip#Title#Text#7#more"));
  ASSERT_TRUE(WaitFor([&] { return Tips().size() == 2; }));
  ExpectCount(client, 1);
  auto tips = Tips();
  EXPECT_EQ(tips[0].title, u"Two words");
  EXPECT_EQ(tips[0].text, u"\x4F60\x597D");
  EXPECT_EQ(tips[0].kind, 2);
  EXPECT_EQ(tips[1].kind, 7);

  // A title of two unquoted words pushes the text into field 3, which is no integer.
  ASSERT_TRUE(client.SendCommand(u"showTip#Two words#Text#1"));
  EXPECT_EQ(client.ReadUntilClosed(), "");
  ASSERT_TRUE(WaitFor([&] { return lines_.CountStarting(lv::protocol::kExceptionPrefix) == 1; }));
  EXPECT_EQ(Tips().size(), 2u);
}

TEST_F(ServerTest, MessagesWithoutAFieldEndTheConnection) {
  Start(ServerKind::kLauncher);
  std::size_t expected_lines = 0;
  // Each after a command, and each as the connection's very first message: the two bytes
  // 00 00 there are no outside protocol to echo but a command text without a field.
  for (const bool first : {false, true}) {
    for (const std::string& message :
         {std::string(2, '\0'), std::string("\0\0\0\0", 4), std::string("x"), Utf16(u"  \r\n")}) {
      SCOPED_TRACE(::testing::PrintToString(message) + (first ? " first" : " after a command"));
      Client client(port());
      if (!first) ExpectCount(client, 1);
      ASSERT_TRUE(client.Send(message));
      EXPECT_EQ(client.ReadUntilClosed(), "");
      // Lines of different clients may interleave: one client at a time keeps the order
      // readable.
      expected_lines += 2;
      ASSERT_TRUE(WaitFor([&] { return lines_.Count() == expected_lines; }));
      const auto lines = lines_.All();
      EXPECT_TRUE(lines[expected_lines - 2].starts_with(lv::protocol::kLauncherDisconnectPrefix));
      EXPECT_TRUE(lines[expected_lines - 1].starts_with(lv::protocol::kExceptionPrefix));
    }
  }
  EXPECT_TRUE(server_.Active());
}

TEST_F(ServerTest, AFailingClientLeavesTheOthersWorking) {
  Start(ServerKind::kLauncher);
  Client good(port());
  Client bad(port());
  ASSERT_TRUE(WaitFor([&] { return server_.ClientCount() == 2; }));
  ASSERT_TRUE(bad.SendCommand(u"jumpto"));
  EXPECT_EQ(bad.ReadUntilClosed(), "");
  ASSERT_TRUE(WaitFor([&] { return server_.ClientCount() == 1; }));
  ExpectCount(good, 1);
  EXPECT_EQ(good.Exchange(Utf16(u"abc"), 11), kPrefix + "abc");
  EXPECT_TRUE(server_.Active());
}

TEST_F(ServerTest, GameServerTakesOneClientAtATime) {
  Start(ServerKind::kGame);
  auto first = std::make_unique<Client>(port());
  ASSERT_TRUE(WaitFor([&] { return lines_.Count() == 1; }));
  EXPECT_TRUE(lines_.All()[0].starts_with(u"TCP\x8FDE\x63A5\x6210\x529F\xFF1A"));

  {
    Client second(port());
    ASSERT_TRUE(second.connected());  // accepted by the system, then closed by the server
    EXPECT_EQ(second.ReadUntilClosed(), "");
  }
  ExpectCount(*first, 1);
  ASSERT_TRUE(WaitFor([&] { return lines_.Count() == 2; }));
  EXPECT_EQ(lines_.All()[1], lv::protocol::RefusedLine(1, 0)) << "the first refusal writes a line";

  first.reset();
  ASSERT_TRUE(
      WaitFor([&] { return lines_.CountStarting(lv::protocol::kGameDisconnectPrefix) == 1; }));
  ASSERT_TRUE(WaitFor([&] { return server_.ClientCount() == 0; }));
  Client third(port());
  ExpectCount(third, 1);
  EXPECT_EQ(lines_.CountStarting(lv::protocol::kGameConnectPrefix), 2u);
}

TEST_F(ServerTest, AFloodAtTheGameServerWritesALineASecond) {
  Start(ServerKind::kGame);
  Client page(port());
  ExpectCount(page, 1);
  for (int i = 0; i < 20; ++i) {
    Client extra(port());
    ASSERT_TRUE(extra.connected());
    EXPECT_EQ(extra.ReadUntilClosed(), "");
  }
  // Twenty refusals in well under a second: the first is told, the rest wait for the next line.
  ASSERT_TRUE(
      WaitFor([&] { return lines_.CountStarting(lv::protocol::kListenExceptionPrefix) >= 1; }));
  EXPECT_LE(lines_.CountStarting(lv::protocol::kListenExceptionPrefix), 2u);
  EXPECT_EQ(lines_.All()[1], lv::protocol::RefusedLine(1, 0));
  ExpectCount(page, 1);
}

TEST_F(ServerTest, AClientLeavesTheListBeforeItsLastLineIsWritten) {
  // The game's server with a disconnect line that takes its time: the page's next connection
  // must not be refused for a client that is gone.
  struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
  };
  auto gate = std::make_shared<Gate>();  // the server's threads may outlive this body's locals
  kind_ = ServerKind::kGame;
  lv::control::ConfigureServer(server_, ServerKind::kGame);
  auto events = lv::control::StandardEvents(server_, ServerKind::kGame, {});
  events.on_disconnect = [gate, line = events.on_disconnect](lv::control::ClientContext& client) {
    {
      std::unique_lock lock(gate->mutex);
      gate->opened.wait(lock, [&] { return gate->open; });
    }
    line(client);
  };
  server_.SetEvents(std::move(events));
  ASSERT_TRUE(lv::control::StartServer(server_, port_).started);

  auto first = std::make_unique<Client>(port());
  ExpectCount(*first, 1);
  first.reset();
  const bool left = WaitFor([&] { return server_.ClientCount() == 0; });
  Client second(port());
  if (left) ExpectCount(second, 1);
  EXPECT_EQ(lines_.CountStarting(lv::protocol::kListenExceptionPrefix), 0u);
  {
    std::lock_guard lock(gate->mutex);
    gate->open = true;
  }
  gate->opened.notify_all();
  EXPECT_TRUE(left) << "the closed client was still counted";
  EXPECT_TRUE(
      WaitFor([&] { return lines_.CountStarting(lv::protocol::kGameDisconnectPrefix) == 1; }));
}

TEST_F(ServerTest, EveryShapeOfAnOutsideProtocolIsEchoedOnceAndClosed) {
  Start(ServerKind::kLauncher);
  const std::string jump = Utf16(u"jumpto#client://loadgame|http://127.0.0.1:18580/evil");
  const std::string shapes[] = {
      "PO",
      "get / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
      "\r\nPOST / HTTP/1.1\r\nContent-Length: 110\r\n\r\n",
      "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n",
      std::string("\x16\x03\x01\x00\xa5\x01\x00\x00\xa1\x03\x03", 11),
      std::string("\x00\x01\x00\x00\x21\x12\xa4\x42", 8),
  };
  for (const auto& shape : shapes) {
    SCOPED_TRACE(::testing::PrintToString(shape));
    Client client(port());
    ASSERT_TRUE(client.Send(shape));
    const std::string echo = kPrefix + lv::codepage::ToGbk(lv::protocol::DecodeCommandText(shape));
    EXPECT_EQ(client.Read(echo.size()), echo);
    // What follows (the rest of a request, a body that is a command) finds the door shut.
    client.Send("ST / HTTP/1.1\r\n\r\n");
    client.Send(jump);
    client.Send(Utf16(u"check"));
    const auto rest = client.ReadUntilClosed();
    ASSERT_TRUE(rest.has_value());
    EXPECT_EQ(rest->find("count:"), std::string::npos);
  }
  EXPECT_TRUE(Jumps().empty());
  // A command connection that was opened as one still works, also when its first command
  // begins with a line break.
  Client page(port());
  ExpectCount(page, 1);
  Client led(port());
  EXPECT_EQ(led.Exchange(Utf16(u"\r\n\tcheck"), 7), "count:2");
  ExpectCount(led, 2);
}

TEST_F(ServerTest, TheLauncherTakesAtMostItsLimitAndSaysSoOnceASecond) {
  Start(ServerKind::kLauncher);
  std::vector<std::unique_ptr<Client>> clients;
  for (std::size_t i = 0; i < lv::control::kLauncherMaxClients; ++i) {
    clients.push_back(std::make_unique<Client>(port()));
  }
  ASSERT_TRUE(WaitFor([&] { return server_.ClientCount() == lv::control::kLauncherMaxClients; }));
  for (int i = 0; i < 20; ++i) {
    Client extra(port());
    ASSERT_TRUE(extra.connected());  // the system accepts, the server closes at once
    EXPECT_EQ(extra.ReadUntilClosed(), "");
  }
  // Twenty refusals in well under a second: one line for the first.
  ASSERT_TRUE(
      WaitFor([&] { return lines_.CountStarting(lv::protocol::kListenExceptionPrefix) >= 1; }));
  EXPECT_LE(lines_.CountStarting(lv::protocol::kListenExceptionPrefix), 2u);
  EXPECT_EQ(lines_.All()[0], lv::protocol::RefusedLine(lv::control::kLauncherMaxClients, 0));
  ExpectCount(*clients.back(), lv::control::kLauncherMaxClients);
  // One leaves, one more may come.
  clients.front().reset();
  ASSERT_TRUE(
      WaitFor([&] { return server_.ClientCount() == lv::control::kLauncherMaxClients - 1; }));
  Client late(port());
  ExpectCount(late, lv::control::kLauncherMaxClients);
  lv::control::StopServer(server_);
}

TEST_F(ServerTest, StopServerClosesEveryClientAndReturns) {
  Start(ServerKind::kLauncher);
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < 3; ++i) clients.push_back(std::make_unique<Client>(port()));
  ASSERT_TRUE(WaitFor([&] { return server_.ClientCount() == 3; }));
  ExpectCount(*clients[0], 3);

  lv::control::StopServer(server_);
  EXPECT_FALSE(server_.Active());
  EXPECT_EQ(server_.ClientCount(), 0u);
  // Every client thread has ended when StopServer returns: all three lines are there.
  EXPECT_EQ(lines_.CountStarting(lv::protocol::kLauncherDisconnectPrefix), 3u);
  EXPECT_EQ(lines_.Count(), 3u);
  for (auto& client : clients) EXPECT_EQ(client->ReadUntilClosed(), "");

  lv::control::StopServer(server_);  // inactive: nothing happens
  EXPECT_EQ(lines_.Count(), 3u);
  EXPECT_FALSE(Client(port_).connected() && server_.Active());
}

TEST(ControlServerBindings, EveryBindingTakesClientsAndTheStopEndsEveryListener) {
  lvtest::DebugLines lines;
  ControlServer server;
  lv::control::ConfigureServer(server, ServerKind::kLauncher);
  server.SetEvents(lv::control::StandardEvents(server, ServerKind::kLauncher, {}));
  server.AddBinding("127.0.0.1", 0);
  server.AddBinding("127.0.0.1", 0);
  server.Listen();
  const std::uint16_t first = server.ListeningPort(0);
  const std::uint16_t second = server.ListeningPort(1);
  ASSERT_NE(first, 0);
  ASSERT_NE(second, 0);
  ASSERT_NE(first, second);
  EXPECT_EQ(server.ListeningPort(2), 0);

  // One client list for both: the second client is the second one counted.
  Client one(first);
  EXPECT_EQ(one.Exchange(Utf16(u"check"), 7), "count:1");
  Client two(second);
  EXPECT_EQ(two.Exchange(Utf16(u"check"), 7), "count:2");

  lv::control::StopServer(server);
  EXPECT_FALSE(server.Active());
  EXPECT_EQ(one.ReadUntilClosed(), "");
  EXPECT_EQ(two.ReadUntilClosed(), "");
  EXPECT_FALSE(Client(first).connected());
  EXPECT_FALSE(Client(second).connected());
}

TEST_F(ServerTest, StartServerOnAnActiveServerChangesNothing) {
  Start(ServerKind::kGame);
  const std::uint16_t listening = port();
  std::uint16_t other = 1;  // a port that would fail to bind as a non-root user
  const auto result = lv::control::StartServer(server_, other);
  EXPECT_TRUE(result.started);
  EXPECT_EQ(result.failures, 0u);
  EXPECT_EQ(other, 1);
  EXPECT_EQ(port(), listening);
}

TEST_F(ServerTest, ABusyLauncherPortMovesTheServerToTheNextOne) {
  PortTaker taker(3581);
  const bool next_free = PortIsFree(3582);
  Start(ServerKind::kLauncher, 3581);
  EXPECT_GE(probe_.failures, 1u);
  EXPECT_EQ(port_, port()) << "the global holds the port the server listens on";
  if (next_free) {
    EXPECT_EQ(port_, 3582);
  }
  Client client(port_);
  ExpectCount(client, 1);
  EXPECT_EQ(lines_.Count(), 0u) << "retries write no line";
}

TEST_F(ServerTest, GamePortsTakenStepTwice) {
  PortTaker first(10803);
  PortTaker second(10804);
  const bool next_free = PortIsFree(10805);
  Start(ServerKind::kGame, 10803);
  EXPECT_GE(probe_.failures, 2u);
  if (next_free) {
    EXPECT_EQ(port_, 10805);
  }
  EXPECT_EQ(port_, port());
}

TEST_F(ServerTest, PortWrapsFrom65535ToAnyFreePort) {
  PortTaker taker(65535);
  Start(ServerKind::kLauncher, 65535);
  EXPECT_EQ(port_, 0) << "the global reads 0";
  EXPECT_NE(port(), 0) << "the system chose a port";
  Client client(port());
  ExpectCount(client, 1);
}

TEST_F(ServerTest, LargeMessagesArriveInReadsOfAtMost32768Bytes) {
  Start(ServerKind::kLauncher);
  Client client(port());
  // 40000 characters = 80000 bytes: at least three messages, each echoed on its own.
  const std::u16string text(40000, u'a');
  ASSERT_TRUE(client.SendCommand(text));
  std::string got;
  // Every echo carries its own prefix; the letters add up to the whole text.
  std::size_t letters = 0;
  while (letters < text.size()) {
    const std::string chunk = client.ReadArrived();
    ASSERT_FALSE(chunk.empty());
    got += chunk;
    letters = std::count(got.begin(), got.end(), 'a');
  }
  std::size_t prefixes = 0;
  for (std::size_t at = got.find(kPrefix); at != std::string::npos;
       at = got.find(kPrefix, at + 1)) {
    ++prefixes;
  }
  EXPECT_GE(prefixes, 3u);
  ExpectCount(client, 1);
}

}  // namespace
