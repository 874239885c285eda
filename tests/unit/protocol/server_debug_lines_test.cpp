/*
 * Compares the servers' debug lines with their expected text: a prefix for the event, ending in a
 * fullwidth colon, then a date and time or an error message. FormatDateTime supplies the date
 * part, so its own rules are tested first, with fixed times and the classic locale.
 */
#include "core/protocol/server_debug_lines.h"

#include <gtest/gtest.h>

namespace {

using lv::protocol::ServerKind;

lv::LocalTimestamp At(int year, int month, int day, int h, int m, int s, int ms = 0) {
  lv::LocalTimestamp t;
  // tm counts years from 1900 and months from 0, so December 2026 is stored as 126 and 11.
  t.tm.tm_year = year - 1900;
  t.tm.tm_mon = month - 1;
  t.tm.tm_mday = day;
  t.tm.tm_hour = h;
  t.tm.tm_min = m;
  t.tm.tm_sec = s;
  t.millisecond = ms;
  return t;
}

TEST(DebugDateTime, ShortDateAndLongTimeTimeLeftOutAtMidnight) {
  const std::locale& c = std::locale::classic();
  EXPECT_EQ(lv::FormatDateTime(At(2026, 12, 17, 14, 5, 9), c), u"12/17/26 14:05:09");
  EXPECT_EQ(lv::FormatDateTime(At(2026, 12, 17, 0, 0, 0), c), u"12/17/26");
  // One millisecond past midnight already brings the time back, although it still reads 00:00:00:
  // the time is left out at exact midnight only.
  EXPECT_EQ(lv::FormatDateTime(At(2026, 12, 17, 0, 0, 0, 1), c), u"12/17/26 00:00:00");
  EXPECT_EQ(lv::FormatDateTime(At(2026, 12, 17, 0, 0, 1), c), u"12/17/26 00:00:01");
}

TEST(DebugLines, PrefixesEndInTheFullwidthColon) {
  // One instant serves both the stamp and the lines; reading the clock twice could give different
  // seconds.
  const auto when = lv::LocalNow();
  const std::u16string stamp = lv::FormatDateTime(when);
  EXPECT_EQ(lv::protocol::ConnectLine(ServerKind::kLauncher, when), std::nullopt);
  EXPECT_EQ(lv::protocol::ConnectLine(ServerKind::kGame, when), u"TCP连接成功：" + stamp);
  EXPECT_EQ(lv::protocol::DisconnectLine(ServerKind::kLauncher, when),
            u"TCP Disconnected：" + stamp);
  EXPECT_EQ(lv::protocol::DisconnectLine(ServerKind::kGame, when), u"TCP断开连接：" + stamp);
  EXPECT_EQ(lv::protocol::ExceptionLine("field 1 is missing"),
            u"TCPServer异常：field 1 is missing");
  EXPECT_EQ(lv::protocol::ListenExceptionLine("accept: Too many open files"),
            u"TCPServer侦听异常：accept: Too many open files");
  for (auto prefix : {lv::protocol::kGameConnectPrefix, lv::protocol::kLauncherDisconnectPrefix,
                      lv::protocol::kGameDisconnectPrefix, lv::protocol::kExceptionPrefix,
                      lv::protocol::kListenExceptionPrefix, lv::protocol::kServerStartStatus}) {
    EXPECT_EQ(prefix.back(), u'\xFF1A');
  }
}

}  // namespace
