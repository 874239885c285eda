// The support log beside standard error, with a real server writing its lines: the file gets
// them as standard error does (peer text escaped and cut the same way), and a log that cannot
// be written costs the log only.
#ifndef _WIN32
#include "core/debug_log.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

#include "control/control_server.h"
#include "control/server_protocol.h"
#include "loopback_client/loopback_client.h"
#include "platform/debug_output.h"
#include "support/debug_lines.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Standard error into a file for as long as it lives; the system channel, not a test sink.
class CapturedStandardError {
 public:
  CapturedStandardError() : previous_(lv::SetDebugSink({})), file_(std::tmpfile()) {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    ::dup2(::fileno(file_), STDERR_FILENO);
  }
  ~CapturedStandardError() {
    Restore();
    std::fclose(file_);
    lv::SetDebugSink(previous_);
  }
  CapturedStandardError(const CapturedStandardError&) = delete;
  CapturedStandardError& operator=(const CapturedStandardError&) = delete;
  std::string Text() {
    Restore();
    std::string text;
    std::rewind(file_);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;)
      text.append(buffer, n);
    return text;
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }
  lv::DebugSink previous_;
  std::FILE* file_;
  int saved_ = -1;
};

class DebugLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_ = fs::temp_directory_path() /
            ("lv-debug-log-server-" +
             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(temp_);
  }
  void TearDown() override {
    lv::SetDebugLogChannel({});
    std::error_code error;
    fs::remove_all(temp_, error);
  }
  // A refused jump (its address quoted in the line, with a terminal's escape sequence and far
  // too long) from a client that then leaves, and a check from a second one.
  // True when the check was answered.
  static bool ServeARefusedJump() {
    lv::control::ControlServer server;
    lv::control::ConfigureServer(server, lv::protocol::ServerKind::kLauncher);
    server.SetEvents(lv::control::StandardEvents(server, lv::protocol::ServerKind::kLauncher, {}));
    std::uint16_t port = 0;
    if (!lv::control::StartServer(server, port).started) return false;
    {
      lv::loopback::LoopbackClient client(server.ListeningPort());
      client.SendCommand(u"jumpto#\"client://loadgame|javascript:\x1B[2J" +
                         std::u16string(600, u'x') + u"\"");
    }
    std::string reply;
    {
      lv::loopback::LoopbackClient client(server.ListeningPort());
      reply = client.Exchange(lv::loopback::Utf16(u"check"), 7);
    }
    lvtest::WaitFor([&] { return server.ClientCount() == 0; }, 20s);
    lv::control::StopServer(server);
    lv::FlushDebugOutput(20s);
    return reply.starts_with("count:");
  }
  fs::path temp_;
};

TEST_F(DebugLogTest, TheFileGetsTheServersLinesAsStandardErrorDoes) {
  CapturedStandardError standard_error;
  const fs::path folder = temp_ / "state" / "lanternvale";
  lv::debuglog::StartDebugLog(folder);
  EXPECT_TRUE(ServeARefusedJump());
  const std::string errors = standard_error.Text();
  const std::string log = Read(folder / "lanternvale.log");

  const std::string refused = "jumpto refused the address 'javascript:\\x1B[2J";
  ASSERT_NE(errors.find(refused), std::string::npos) << errors;
  ASSERT_NE(log.find(refused), std::string::npos) << log;
  EXPECT_EQ(log.find('\x1B'), std::string::npos);
  // Each line of the file is the line of standard error after its time stamp.
  std::istringstream file_lines(log);
  std::istringstream error_lines(errors);
  int count = 0;
  for (std::string file_line, error_line;
       std::getline(file_lines, file_line) && std::getline(error_lines, error_line); ++count) {
    ASSERT_GT(file_line.size(), 24u);
    EXPECT_EQ(file_line.substr(24), error_line);
    EXPECT_LT(file_line.size(), 600u);  // the peer's text was cut
  }
  EXPECT_EQ(count, 3);  // the refusal, two disconnects
}

TEST_F(DebugLogTest, AnUnwritableFolderCostsTheLogOnly) {
  CapturedStandardError standard_error;
  // Root may write anywhere, so the folder is blocked by a file where it should be.
  std::ofstream(temp_ / "state").put('x');
  lv::debuglog::StartDebugLog(temp_ / "state" / "lanternvale");
  EXPECT_TRUE(ServeARefusedJump());
  const std::string errors = standard_error.Text();
  EXPECT_NE(errors.find("jumpto refused the address"), std::string::npos) << errors;
  EXPECT_NE(errors.find("Debug log not written\xEF\xBC\x9A" + (temp_ / "state").string()),
            std::string::npos)
      << errors;
  // Said once, not for every batch.
  EXPECT_EQ(errors.find("Debug log not written", errors.find("Debug log not written") + 1),
            std::string::npos);
}

}  // namespace
#endif
