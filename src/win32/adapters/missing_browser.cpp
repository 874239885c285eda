/*
 * Puts a notice panel where a page would be. MissingBrowsers writes the reason when the factory is
 * made, and each browser from that factory fills its own panel through ShowMissingRuntime. Place,
 * visibility and focus go on to the panel, while the page operations are ignored, except that
 * clearing the cache reports a failure.
 */
#include "win32/adapters/missing_browser.h"

#include <memory>
#include <shellapi.h>

#include "platform/debug_output.h"
#include "win32/adapters/wide_text.h"

namespace lv::win32 {
namespace {

constexpr char16_t kMessage[] =
    u"运行游戏需要 WebView2 运行时（Windows 的网页组件），本机没有找到它。\n"
    u"请下载并安装后重新启动游戏：";

class MissingBrowser final : public Browser {
 public:
  explicit MissingBrowser(HWND parent) : notice_(parent) { ShowMissingRuntime(notice_); }

  void Open(std::u16string_view /*address*/) override {}
  void Blank() override {}
  void Stop() override {}
  void Reload() override {}
  std::u16string CurrentAddress() const override { return u"about:blank"; }
  void RunScript(std::u16string_view /*script*/) override {}
  // The callback is dropped without being called, so a caller must not depend on a title arriving.
  void RequestDocumentTitle(std::function<void(const std::u16string&)> /*done*/) override {}
  void SetMuted(bool /*muted*/) override {}
  void SetContextMenus(bool /*enabled*/) override {}
  void LeavePageFullScreen() override {}
  void ClearCacheKeepingCookies(
      std::function<void(bool ok, const std::u16string& why)> done) override {
    // Answered at once, from inside the call, so that a caller waiting for the clearing to end is
    // not left waiting.
    done(false, kNoRuntimeToClear);
  }
  void PostPageMessage(std::u16string_view /*json*/) override {}
  void SetPlace(const RECT& place) override { notice_.SetPlace(place); }
  void SetVisible(bool visible) override { notice_.Show(visible); }
  void Focus() override { notice_.Focus(); }

 private:
  BrowserNotice notice_;
};

}  // namespace

void ShowMissingRuntime(BrowserNotice& notice) {
  std::u16string text = kMessage;
  text += u"\n";
  text += kBrowserRuntimeAddress;
  // The action captures the window handle, not the notice: the notice stores the action itself,
  // and the handle is all that ShellExecuteW needs as owner.
  const HWND window = notice.Handle();
  notice.SetMessage(std::move(text), u"下载 WebView2 运行时", [window] {
    ShellExecuteW(window, L"open", Wide(kBrowserRuntimeAddress).c_str(), nullptr, nullptr,
                  SW_SHOWNORMAL);
  });
}

BrowserFactory MissingBrowsers(std::u16string why) {
  lv::DebugOutput(why);
  return [](HWND parent, const BrowserEvents& /*events*/) -> std::unique_ptr<Browser> {
    return std::make_unique<MissingBrowser>(parent);
  };
}

}  // namespace lv::win32
