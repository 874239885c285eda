#include "win32/adapters/missing_browser.h"

#include <memory>
#include <shellapi.h>

#include "platform/debug_output.h"
#include "win32/adapters/wide_text.h"

namespace lv::win32 {
namespace {

constexpr wchar_t kClassName[] = L"LanternvaleMissingBrowser";
constexpr int kDownloadCommand = 1;
constexpr COLORREF kPageColour = RGB(0x0e, 0x09, 0x05);
constexpr COLORREF kTextColour = RGB(0xcc, 0xcc, 0xcc);
constexpr wchar_t kMessage[] =
    L"运行游戏需要 WebView2 运行时（Windows 的网页组件），本机没有找到它。\n"
    L"请下载并安装后重新启动游戏：";

class MissingBrowser final : public Browser {
 public:
  explicit MissingBrowser(HWND parent) {
    window_ = CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, L"", WS_CHILD | WS_CLIPCHILDREN, 0,
                              0, 10, 10, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    button_ = CreateWindowExW(0, L"BUTTON", L"下载 WebView2 运行时",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 200, 30,
                              window_, reinterpret_cast<HMENU>(kDownloadCommand),
                              GetModuleHandleW(nullptr), nullptr);
  }
  ~MissingBrowser() override {
    if (window_) DestroyWindow(window_);
  }

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
      case WM_PAINT: Paint(window); return 0;
      case WM_ERASEBKGND: return 1;
      case WM_SIZE: PlaceButton(window); return 0;
      case WM_COMMAND:
        if (LOWORD(wparam) == kDownloadCommand && HIWORD(wparam) == BN_CLICKED) {
          ShellExecuteW(window, L"open", Wide(kBrowserRuntimeAddress).c_str(), nullptr, nullptr,
                        SW_SHOWNORMAL);
        }
        return 0;
      default: return DefWindowProcW(window, message, wparam, lparam);
    }
  }

  void Open(std::u16string_view /*address*/) override {}
  void Blank() override {}
  void Stop() override {}
  void Reload() override {}
  std::u16string CurrentAddress() const override { return u"about:blank"; }
  void RunScript(std::u16string_view /*script*/) override {}
  void RequestDocumentTitle(std::function<void(const std::u16string&)> /*done*/) override {}
  void SetMuted(bool /*muted*/) override {}
  void LeavePageFullScreen() override {}
  void ClearCacheKeepingCookies(
      std::function<void(bool ok, const std::u16string& why)> done) override {
    done(false, u"WebView2 运行时未安装，没有可清除的缓存。");
  }
  void PostPageMessage(std::u16string_view /*json*/) override {}
  void SetPlace(const RECT& place) override {
    MoveWindow(window_, place.left, place.top, place.right - place.left, place.bottom - place.top,
               TRUE);
  }
  void SetVisible(bool visible) override { ShowWindow(window_, visible ? SW_SHOWNA : SW_HIDE); }
  void Focus() override { SetFocus(button_); }

 private:
  // The message and the address above the button, centred in the page.
  static RECT TextPlace(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    const int width = client.right - client.left < 520 ? client.right - client.left - 20 : 500;
    const int left = (client.right - client.left - width) / 2;
    const int top = (client.bottom - client.top) / 2 - 70;
    return {left, top, left + width, top + 90};
  }

  static void PlaceButton(HWND window) {
    const RECT text = TextPlace(window);
    const int centre = (text.left + text.right) / 2;
    SetWindowPos(GetDlgItem(window, kDownloadCommand), nullptr, centre - 110, text.bottom + 10, 220,
                 30, SWP_NOZORDER | SWP_NOACTIVATE);
  }

  static void Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    HBRUSH page = CreateSolidBrush(kPageColour);
    FillRect(dc, &client, page);
    DeleteObject(page);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kTextColour);
    HGDIOBJ old_font = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    std::wstring text = kMessage;
    text += L"\n";
    text += Wide(kBrowserRuntimeAddress);
    RECT place = TextPlace(window);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &place, DT_CENTER | DT_WORDBREAK);
    SelectObject(dc, old_font);
    EndPaint(window, &paint);
  }

  HWND window_ = nullptr;
  HWND button_ = nullptr;
};

}  // namespace

BrowserFactory MissingBrowsers(std::u16string why) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = &MissingBrowser::WindowProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.lpszClassName = kClassName;
  RegisterClassExW(&window_class);
  lv::DebugOutput(why);
  return [](HWND parent, const BrowserEvents& /*events*/) -> std::unique_ptr<Browser> {
    return std::make_unique<MissingBrowser>(parent);
  };
}

}  // namespace lv::win32
