/*
 * Builds the Chinese texts shown over a page that died or did not load, each from its arguments
 * alone.
 */
#include "core/page/page_trouble_text.h"

#include <string>

#include "platform/code_page.h"

namespace lv::page {

std::u16string NetworkFailureReason(int domain, int code, std::u16string_view engine_text) {
  // The domain decides before the number, so a DNS failure reads the same whatever its code.
  if (static_cast<LoadErrorDomain>(domain) == LoadErrorDomain::kDns) {
    return u"找不到服务器（域名无法解析）";
  }
  // The engine's network error numbers, read by their magnitude.
  switch (code < 0 ? -code : code) {
    case 102: return u"服务器拒绝了连接";
    case 105:
    case 137: return u"找不到服务器（域名无法解析）";
    case 106: return u"网络未连接";
    case 7:
    case 118: return u"连接超时";
    case 100:
    case 101:
    case 324: return u"连接被服务器中断";
    case 21: return u"网络已更改";
    case 109: return u"无法访问服务器地址";
    default: break;
  }
  std::u16string reason = u"无法连接到服务器";
  // The engine's text goes in full-width brackets; when it is empty the brackets are left out too.
  if (!engine_text.empty()) reason += u"（" + std::u16string(engine_text) + u"）";
  return reason;
}

std::u16string RendererEndedMessage(CrashAction action) {
  if (action == CrashAction::kWaitForPlayer) return u"页面多次停止运行，请点击“重新载入”";
  return u"页面停止运行，正在重新载入……";
}

std::u16string RetryCountdown(std::optional<long long> seconds_left) {
  if (!seconds_left) return {};
  // A retry due now or overdue still reads as 1 second, never zero or negative.
  const long long seconds = *seconds_left < 1 ? 1 : *seconds_left;
  return u"将在 " + codepage::FromUtf8(std::to_string(seconds)) + u" 秒后自动重试";
}

}  // namespace lv::page
