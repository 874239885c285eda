/*
 * Fixes the exact wording shown to the player when a page fails, stops running or waits for a
 * retry.
 */
#include "core/page/page_trouble_text.h"

#include <gtest/gtest.h>

namespace {

using namespace lv::page;

TEST(PageTroubleText, NetworkReasonsInTheClientsLanguage) {
  struct Case {
    int domain;
    int code;
    std::u16string reason;
  };
  // A known code gives the same reason with either sign; an unknown one falls back to a general
  // sentence with the engine's own text in brackets.
  const Case cases[] = {
      {2, -102, u"服务器拒绝了连接"},
      {6, -105, u"找不到服务器（域名无法解析）"},
      {2, -105, u"找不到服务器（域名无法解析）"},
      {2, -106, u"网络未连接"},
      {1, -7, u"连接超时"},
      {2, 118, u"连接超时"},
      {4, -324, u"连接被服务器中断"},
      {2, -999, u"无法连接到服务器（net::ERR_X）"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NetworkFailureReason(c.domain, c.code, u"net::ERR_X"), c.reason) << c.code;
  }
  // Without engine text the brackets go too.
  EXPECT_EQ(NetworkFailureReason(2, -999, u""), u"无法连接到服务器");
}

TEST(PageTroubleText, MessagesAndCountdown) {
  EXPECT_EQ(RendererEndedMessage(CrashAction::kReloadSoon), u"页面停止运行，正在重新载入……");
  EXPECT_EQ(RendererEndedMessage(CrashAction::kWaitForPlayer),
            u"页面多次停止运行，请点击“重新载入”");
  EXPECT_EQ(RetryCountdown(12), u"将在 12 秒后自动重试");
  // Zero is raised to one, so the countdown never promises a retry in 0 seconds.
  EXPECT_EQ(RetryCountdown(0), u"将在 1 秒后自动重试");
  EXPECT_EQ(RetryCountdown(std::nullopt), u"");
}

}  // namespace
