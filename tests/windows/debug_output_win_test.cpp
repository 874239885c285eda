// The debug-string channel, captured in-process without a debugger: the system call raises a
// first-chance exception carrying the text (wide, or converted to the ANSI code page on older
// systems and on Wine), which a vectored handler sees before the system swallows it.
#include <windows.h>

#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/code_page.h"
#include "platform/debug_output.h"

namespace {

constexpr DWORD kPrintException = 0x40010006;      // ANSI text
constexpr DWORD kPrintWideException = 0x4001000A;  // UTF-16 text

// One captured line; wide tells which of the two texts is filled, and the other stays empty.
struct Captured {
  bool wide;
  std::u16string text;  // wide text
  std::string bytes;    // ANSI text
};

// The handler runs on whichever thread raises the exception, which may be the writer thread, so
// the list is guarded.
std::mutex captured_mutex;
std::vector<Captured> captured;

LONG CALLBACK CaptureDebugString(EXCEPTION_POINTERS* pointers) {
  const EXCEPTION_RECORD* record = pointers->ExceptionRecord;
  // Every exception raised in the process while the handler is installed comes through here. The
  // text's address is the second parameter, so a record with fewer has nothing to read.
  if (record->NumberParameters < 2) return EXCEPTION_CONTINUE_SEARCH;
  std::lock_guard lock(captured_mutex);
  if (record->ExceptionCode == kPrintWideException) {
    const auto* text = reinterpret_cast<const char16_t*>(record->ExceptionInformation[1]);
    // Copied at once, as the pointer is good only while the exception is being handled.
    captured.push_back({true, std::u16string(text), {}});
  } else if (record->ExceptionCode == kPrintException) {
    const auto* text = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
    captured.push_back({false, {}, std::string(text)});
  }
  // Only watches: the search goes on, so the system's own handling still takes place.
  return EXCEPTION_CONTINUE_SEARCH;
}

class DebugChannel : public testing::Test {
 protected:
  void SetUp() override {
    captured.clear();
    // A nonzero first argument puts this handler ahead of those already registered.
    handler_ = AddVectoredExceptionHandler(1, CaptureDebugString);
    ASSERT_NE(handler_, nullptr);
  }
  void TearDown() override { RemoveVectoredExceptionHandler(handler_); }

  static std::vector<Captured> Take() {
    std::lock_guard lock(captured_mutex);
    // Empties the list as it reads it, so each call returns only what came since the last one.
    return std::exchange(captured, {});
  }

  // What the channel must carry for line: the line itself, or its ANSI form.
  static void ExpectCarries(const Captured& got, std::u16string_view line) {
    if (got.wide) {
      EXPECT_EQ(got.text, line);
      return;
    }
    // Unit by unit is enough, since wchar_t is UTF-16 on Windows.
    const std::wstring wide(line.begin(), line.end());
    // A length of -1 makes the size include the terminator, which pop_back removes again below.
    int size = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string expected(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, expected.data(), size, nullptr, nullptr);
    expected.pop_back();
    EXPECT_EQ(got.bytes, expected);
    // Where the ANSI code page is 936, the project's own conversion must agree with the system's.
    if (GetACP() == 936) {
      EXPECT_EQ(got.bytes, lv::codepage::ToGbk(line));
    }
  }

 private:
  void* handler_ = nullptr;
};

TEST_F(DebugChannel, SystemChannelCarriesTheWholeLineWithoutALineBreak) {
  const std::u16string lines[] = {
      u"TCP\u65AD\u5F00\u8FDE\u63A5\uFF1A2026/12/17 0:30:05",
      u"TCPServer\u4FA6\u542C\u5F02\u5E38\uFF1Aaddress in use",
      u"\u8C03\u8BD5",
      u"",
  };
  // Called directly, without the writer thread, so no flush is needed before Take. The empty line
  // must arrive as well, or the counts differ.
  for (const auto& line : lines) lv::SystemDebugOutput(line);
  const auto got = Take();
  ASSERT_EQ(got.size(), std::size(lines));
  for (size_t i = 0; i < got.size(); ++i) ExpectCarries(got[i], lines[i]);
}

TEST_F(DebugChannel, DebugOutputUsesTheSystemChannelUnlessASinkIsInstalled) {
  std::vector<std::u16string> sunk;
  lv::SetDebugSink([&](std::u16string_view line) { sunk.emplace_back(line); });
  lv::DebugOutput(u"TCP\u8FDE\u63A5\u6210\u529F\uFF1Ainto the sink");
  EXPECT_TRUE(Take().empty());
  ASSERT_EQ(sunk.size(), 1u);
  EXPECT_EQ(sunk[0], u"TCP\u8FDE\u63A5\u6210\u529F\uFF1Ainto the sink");

  // An empty function removes the sink, which refers to the local sunk and must not outlive this
  // test.
  lv::SetDebugSink({});
  lv::DebugOutput(u"TCP Disconnected\uFF1Aback to the system");
  ASSERT_TRUE(lv::FlushDebugOutput(std::chrono::seconds(10)));  // written by the writer thread
  const auto got = Take();
  ASSERT_EQ(got.size(), 1u);
  ExpectCarries(got[0], u"TCP Disconnected\uFF1Aback to the system");
  EXPECT_EQ(sunk.size(), 1u);
}

TEST_F(DebugChannel, LinesFromManyThreadsArriveWhole) {
  constexpr int kThreads = 4;
  constexpr int kLines = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) {
        // Each thread ends its lines with its own letter, A to D, by which they are counted below.
        lv::DebugOutput(u"TCPServer\u5F02\u5E38\uFF1Athread " + std::u16string(1, u'A' + t));
      }
    });
  }
  // All lines must be handed over before the flush, or it could finish too early.
  for (auto& thread : threads) thread.join();
  ASSERT_TRUE(lv::FlushDebugOutput(std::chrono::seconds(10)));
  const auto got = Take();
  ASSERT_EQ(got.size(), static_cast<size_t>(kThreads * kLines));
  int per_thread[kThreads] = {};
  for (const auto& line : got) {
    // Only the last character matters here, and it is ASCII.
    const std::u16string text = line.wide ? line.text : lv::codepage::FromGbk(line.bytes);
    const char16_t last = text.empty() ? u'?' : text.back();
    // Also keeps the index below in range: D gives 3, the last of the four counters.
    ASSERT_TRUE(last >= u'A' && last < u'A' + kThreads) << lv::codepage::ToUtf8(text);
    ++per_thread[last - u'A'];
  }
  for (int count : per_thread) EXPECT_EQ(count, kLines);
}

}  // namespace
