// The system's browser (its runtime's controller and web view) behind the browser interface.
// Each browser has a host window of its own in the window's browser place; the runtime's view
// lives in it and follows its size. The controller comes later than the browser (the shared
// environment first, then the controller): calls made meanwhile are kept or dropped as their
// meaning asks (the last address to open, the sound, the visibility are kept). When the runtime
// cannot start, the missing-browser message shows in the place instead.
#pragma once

#include <windows.h>

#include <WebView2.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <wrl/client.h>

#include "core/page/page_recovery.h"
#include "win32/adapters/browser.h"
#include "win32/adapters/browser_environment.h"
#include "win32/adapters/browser_notice.h"

namespace lv::win32 {

class SystemBrowser final : public Browser {
 public:
  SystemBrowser(HWND parent, const BrowserEvents& events,
                std::shared_ptr<BrowserEnvironment> environment);
  ~SystemBrowser() override;
  SystemBrowser(const SystemBrowser&) = delete;
  SystemBrowser& operator=(const SystemBrowser&) = delete;

  void Open(std::u16string_view address) override;
  void Blank() override;
  void Stop() override;
  void Reload() override;
  std::u16string CurrentAddress() const override;
  void RunScript(std::u16string_view script) override;
  void RequestDocumentTitle(std::function<void(const std::u16string& title)> done) override;
  void SetMuted(bool muted) override;
  void SetContextMenus(bool enabled) override;
  void LeavePageFullScreen() override;
  void ClearCacheKeepingCookies(
      std::function<void(bool ok, const std::u16string& why)> done) override;
  void PostPageMessage(std::u16string_view json) override;
  void SetPlace(const RECT& place) override;
  void SetVisible(bool visible) override;
  void Focus() override;

 private:
  struct WatchedFrame {
    Microsoft::WRL::ComPtr<ICoreWebView2Frame> frame;
    // The address of the frame's navigation under way, reported when it completes.
    std::u16string address;
    EventRegistrationToken destroyed{};
  };

  static LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void FitToHost();
  void ShowView();

  // Start-up (system_browser.cpp).
  void OnEnvironment(ICoreWebView2Environment* environment);
  void OnController(HRESULT result, ICoreWebView2Controller* controller);
  void ShowUnavailable();
  void Navigate(const std::u16string& address);

  // The runtime's events (system_browser_events.cpp).
  void RegisterEvents();
  void WatchFrame(ICoreWebView2Frame* frame);
  bool ReportNavigationStarting(ICoreWebView2NavigationStartingEventArgs* args, bool top_level,
                                std::u16string* address);
  void OnTopLevelCompleted(ICoreWebView2NavigationCompletedEventArgs* args);
  void OnFrameCompleted(ICoreWebView2Frame* frame, ICoreWebView2NavigationCompletedEventArgs* args);
  void OnKey(ICoreWebView2AcceleratorKeyPressedEventArgs* args);
  void OnNewWindow(ICoreWebView2NewWindowRequestedEventArgs* args);
  void OnWebMessage(ICoreWebView2WebMessageReceivedEventArgs* args);

  // A renderer that ends (system_browser_recovery.cpp): the cover, and reloads on the logic's
  // schedule.
  void OnProcessFailed(ICoreWebView2ProcessFailedEventArgs* args);
  void OnCrashTimer();
  void ReloadMyself();
  void OnPageLoaded();
  void Uncover();

  HWND host_ = nullptr;
  const BrowserEvents& events_;
  std::shared_ptr<BrowserEnvironment> environment_;
  Microsoft::WRL::ComPtr<ICoreWebView2Controller> controller_;
  Microsoft::WRL::ComPtr<ICoreWebView2> view_;
  BrowserNotice notice_;
  // Checked by the runtime's late answers: the browser may be gone by then.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool unavailable_ = false;
  bool visible_ = false;
  bool muted_ = false;
  bool context_menus_ = true;
  // The address to open once the view is there.
  std::optional<std::u16string> pending_address_;
  std::map<ICoreWebView2Frame*, WatchedFrame> frames_;
  // The navigations cancelled at their start: their completion is no load of ours.
  std::set<UINT64> cancelled_;
  page::CrashReloadSchedule crash_;
  bool covered_ = false;
  bool reloading_myself_ = false;
};

}  // namespace lv::win32
