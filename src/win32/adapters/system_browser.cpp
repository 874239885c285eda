/*
 * Hosts one WebView2 view in a child window of its own and offers it to the shell as a browser.
 * The view arrives in steps: the constructor waits for the shared environment, OnEnvironment asks
 * for a controller, and OnController fits the view out and loads the address that was waiting.
 * Calls made before then are remembered where that matters (address, sound, context menus,
 * visibility) and otherwise do nothing or answer that there is no view yet. If a step fails, a
 * notice takes the view's place. Callbacks that use the object first test a weak pointer to
 * alive_, since they may come after its end.
 */
#include "win32/adapters/system_browser.h"

#include <utility>

#include "core/page/outside_address.h"
#include "core/page/page_json.h"
#include "core/peer_text.h"
#include "platform/debug_output.h"
#include "win32/adapters/com_handler.h"
#include "win32/adapters/missing_browser.h"
#include "win32/adapters/page_interface.h"
#include "win32/adapters/run_later.h"
#include "win32/adapters/wide_text.h"

namespace lv::win32 {
namespace {

constexpr wchar_t kHostClass[] = L"LanternvaleSystemBrowser";
constexpr char16_t kBlank[] = u"about:blank";
constexpr char16_t kRuntimeTooOld[] =
    u"本机的 WebView2 运行时版本过旧，不能只清除缓存而保留登录信息。请更新 WebView2 运行时后再试。";
constexpr char16_t kNotReady[] = u"网页组件还没有准备好，请稍后再试。";

// Every kind of browsing data but the cookies, and but the two wholes that hold them.
COREWEBVIEW2_BROWSING_DATA_KINDS AllButCookies() {
  // The kinds are named one by one, so one that is not listed stays untouched. Saved passwords are
  // in the list and go; a login kept in a cookie stays.
  int kinds = 0;
  for (const int kind :
       {COREWEBVIEW2_BROWSING_DATA_KINDS_FILE_SYSTEMS, COREWEBVIEW2_BROWSING_DATA_KINDS_INDEXED_DB,
        COREWEBVIEW2_BROWSING_DATA_KINDS_LOCAL_STORAGE, COREWEBVIEW2_BROWSING_DATA_KINDS_WEB_SQL,
        COREWEBVIEW2_BROWSING_DATA_KINDS_CACHE_STORAGE,
        COREWEBVIEW2_BROWSING_DATA_KINDS_ALL_DOM_STORAGE,
        COREWEBVIEW2_BROWSING_DATA_KINDS_DISK_CACHE,
        COREWEBVIEW2_BROWSING_DATA_KINDS_DOWNLOAD_HISTORY,
        COREWEBVIEW2_BROWSING_DATA_KINDS_GENERAL_AUTOFILL,
        COREWEBVIEW2_BROWSING_DATA_KINDS_PASSWORD_AUTOSAVE,
        COREWEBVIEW2_BROWSING_DATA_KINDS_BROWSING_HISTORY,
        COREWEBVIEW2_BROWSING_DATA_KINDS_SETTINGS,
        COREWEBVIEW2_BROWSING_DATA_KINDS_SERVICE_WORKERS}) {
    kinds |= kind;
  }
  return static_cast<COREWEBVIEW2_BROWSING_DATA_KINDS>(kinds);
}

void RegisterHostClass() {
  // The static's initialiser runs once per process, so further browsers find the class registered.
  // Windows of the class start with the default procedure; the constructor puts HostProc in its
  // place.
  static const bool registered = [] {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The loading page's colour while the view is not there yet.
    window_class.hbrBackground = CreateSolidBrush(RGB(0x0e, 0x09, 0x05));
    window_class.lpszClassName = kHostClass;
    return RegisterClassExW(&window_class) != 0;
  }();
  (void)registered;
}

// Writes eight digits, the highest four bits first: for 0x80004005 the shift of 28 gives 8 and the
// shift of 0 gives 5.
std::u16string Hex(HRESULT result) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string text = u"0x";
  for (int shift = 28; shift >= 0; shift -= 4) {
    text += kDigits[(static_cast<unsigned long>(result) >> shift) & 0xf];
  }
  return text;
}

}  // namespace

// The comma expression in notice_'s initialiser fixes the order: register the class, create host_,
// then hand that window to the notice. host_ must be declared before notice_ in the class, or its
// own initialisation would come afterwards and could wipe the handle.
SystemBrowser::SystemBrowser(HWND parent, const BrowserEvents& events,
                             std::shared_ptr<BrowserEnvironment> environment)
    : events_(events),
      environment_(std::move(environment)),
      notice_((RegisterHostClass(),
               host_ = CreateWindowExW(WS_EX_CONTROLPARENT, kHostClass, L"",
                                       WS_CHILD | WS_CLIPCHILDREN, 0, 0, 10, 10, parent, nullptr,
                                       GetModuleHandleW(nullptr), nullptr))) {
  // The pointer is stored before the procedure is switched, so HostProc finds its object from its
  // first message on.
  SetWindowLongPtrW(host_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(host_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SystemBrowser::HostProc));
  std::weak_ptr<bool> alive = alive_;
  environment_->WhenReady([this, alive](ICoreWebView2Environment* environment) {
    if (!alive.expired()) OnEnvironment(environment);
  });
}

SystemBrowser::~SystemBrowser() {
  // Goes first, so that a callback set off by closing the controller, or one still queued, finds
  // the object gone.
  alive_.reset();
  frames_.clear();
  if (controller_) controller_->Close();
  view_.Reset();
  controller_.Reset();
  // Destroying the window still sends messages; with the pointer cleared HostProc passes them to
  // the default procedure instead of a half-destroyed object.
  SetWindowLongPtrW(host_, GWLP_USERDATA, 0);
  DestroyWindow(host_);
}

LRESULT CALLBACK SystemBrowser::HostProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<SystemBrowser*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self) {
    if (message == WM_SIZE) {
      self->FitToHost();
      return 0;
    }
    // The timer's id is not looked at: whichever timer is set on host_ ends in OnCrashTimer.
    if (message == WM_TIMER) {
      self->OnCrashTimer();
      return 0;
    }
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// Notice and view both fill the host's client area, whichever of them is showing. Works before the
// controller exists, when just the notice is placed.
void SystemBrowser::FitToHost() {
  RECT client;
  GetClientRect(host_, &client);
  notice_.SetPlace(client);
  if (controller_) controller_->put_Bounds(client);
}

void SystemBrowser::ShowView() {
  // Made visible again each time the window shows: a view made while its window was hidden
  // can stay blank otherwise.
  if (controller_) controller_->put_IsVisible(visible_ && !covered_ ? TRUE : FALSE);
}

void SystemBrowser::OnEnvironment(ICoreWebView2Environment* environment) {
  if (!environment) {
    ShowUnavailable();
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  auto* done = MakeHandler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
      [this, alive](HRESULT result, ICoreWebView2Controller* controller) -> HRESULT {
        if (!alive.expired()) OnController(result, controller);
        return S_OK;
      });
  const HRESULT started = environment->CreateCoreWebView2Controller(host_, done);
  // Gives up this function's own reference; the pending call holds another for as long as it needs
  // the handler.
  done->Release();
  // A call that could not start will not run its handler, so the failure is passed on here.
  if (FAILED(started)) OnController(started, nullptr);
}

void SystemBrowser::OnController(HRESULT result, ICoreWebView2Controller* controller) {
  // The outcome is settled once: a later report changes neither a working view nor the notice.
  if (controller_ || unavailable_) return;
  if (FAILED(result) || !controller) {
    lv::DebugOutput(u"Browser: no view in this window (" + Hex(result) + u")");
    ShowUnavailable();
    return;
  }
  controller_ = controller;
  if (FAILED(controller_->get_CoreWebView2(&view_)) || !view_) {
    lv::DebugOutput(u"Browser: the controller has no view");
    controller_->Close();
    controller_.Reset();
    ShowUnavailable();
    return;
  }
  // The script runs in documents created after it was added, so it is asked for before the first
  // navigation. The events are likewise registered before that, or the first page's would be
  // missed.
  view_->AddScriptToExecuteOnDocumentCreated(Wide(PageInterfaceScript()).c_str(), nullptr);
  RegisterEvents();
  FitToHost();
  ShowView();
  // Choices made while there was no view are applied now. A new view plays sound and has its
  // context menus, so just the opposite choices need a call.
  if (muted_) SetMuted(true);
  if (!context_menus_) SetContextMenus(false);
  if (pending_address_) {
    const std::u16string address = std::move(*pending_address_);
    pending_address_.reset();
    Navigate(address);
  }
}

// From here on Navigate drops addresses instead of keeping them, Focus goes to the notice, and
// ClearCacheKeepingCookies reports the missing runtime.
void SystemBrowser::ShowUnavailable() {
  unavailable_ = true;
  pending_address_.reset();
  ShowMissingRuntime(notice_);
  FitToHost();
  notice_.Show(true);
}

void SystemBrowser::Navigate(const std::u16string& address) {
  if (!view_) {
    // One address is kept, the latest: asking for A and then B before the view is there loads B
    // alone.
    if (!unavailable_) pending_address_ = address;
    return;
  }
  const HRESULT result = view_->Navigate(Wide(address).c_str());
  if (FAILED(result)) {
    lv::DebugOutput(u"Navigation failed\uFF1A" + Hex(result) + u", " +
                    peer_text::EscapeForLine(address));
  }
}

void SystemBrowser::Open(std::u16string_view address) {
  const std::u16string target(address);
  if (page::IsScriptAddress(target)) {
    // Whoever asks: an address is never a way to run script in the page that is shown.
    lv::DebugOutput(u"Navigation refused\uFF1A" + peer_text::EscapeForLine(target));
    return;
  }
  if (page::SchemeOf(target) == "client") {
    // Nothing serves the hand-off scheme: the address is reported exactly as asked, as the
    // page's own hand-off links are, and the window takes it there.
    std::weak_ptr<bool> alive = alive_;
    // Queued, so that the event handler does not run inside the caller's Open.
    RunLater([this, alive, target] {
      if (alive.expired()) return;
      const NavigationStart start{target, true, true};
      // A handler that returns true has dealt with the address. Otherwise it goes to Navigate and
      // not back to Open, which would queue it again without end.
      if (!events_.navigation_starting || !events_.navigation_starting(start)) Navigate(target);
    });
    return;
  }
  Navigate(target);
}

void SystemBrowser::Blank() { Open(kBlank); }

void SystemBrowser::Stop() {
  if (view_) view_->Stop();
}

void SystemBrowser::Reload() {
  if (!view_) return;
  // A reload begun by the browser itself, marked by reloading_myself_, must not reach crash_ as
  // the player's.
  if (!reloading_myself_) crash_.OnPlayerReload(page::Clock::now());
  view_->Reload();
}

// An address still waiting for the view is not reported; until the view exists the answer is the
// blank page.
std::u16string SystemBrowser::CurrentAddress() const {
  if (!view_) return kBlank;
  LPWSTR source = nullptr;
  std::u16string address;
  if (SUCCEEDED(view_->get_Source(&source)) && source) {
    for (const wchar_t* c = source; *c; ++c) address += static_cast<char16_t>(*c);
  }
  // The browser allocates the text and the caller frees it; a null pointer is allowed here, so the
  // failed case needs no branch.
  CoTaskMemFree(source);
  return address.empty() ? kBlank : address;
}

void SystemBrowser::RunScript(std::u16string_view script) {
  if (view_) view_->ExecuteScript(Wide(script).c_str(), nullptr);
}

// The answer comes after this call has returned, not from inside it. It is empty when there is no
// view, the script fails or its result is not a JSON string.
void SystemBrowser::RequestDocumentTitle(std::function<void(const std::u16string& title)> done) {
  if (!done) return;
  if (!view_) {
    RunLater([done = std::move(done)] { done({}); });
    return;
  }
  // The document's own title: the view's title property falls back to the address.
  std::weak_ptr<bool> alive = alive_;
  auto* handler = MakeHandler<ICoreWebView2ExecuteScriptCompletedHandler>(
      IID_ICoreWebView2ExecuteScriptCompletedHandler,
      [alive, done](HRESULT result, LPCWSTR json) -> HRESULT {
        if (alive.expired()) return S_OK;
        std::u16string text;
        if (SUCCEEDED(result) && json) {
          for (const wchar_t* c = json; *c; ++c) text += static_cast<char16_t>(*c);
        }
        // Script results arrive as JSON: a title of Home comes with its quotation marks, which
        // ReadJsonString takes off.
        done(page::ReadJsonString(text).value_or(std::u16string()));
        return S_OK;
      });
  // The handler is not run when the script could not be started, so the empty answer is queued
  // here.
  if (FAILED(view_->ExecuteScript(L"document.title", handler))) {
    RunLater([done] { done({}); });
  }
  handler->Release();
}

void SystemBrowser::SetMuted(bool muted) {
  // Stored before the view is looked for, so that OnController can apply it to a view made later.
  muted_ = muted;
  Microsoft::WRL::ComPtr<ICoreWebView2_8> view;
  // A runtime without the sound switch plays as it is.
  if (view_ && SUCCEEDED(view_->QueryInterface(IID_ICoreWebView2_8,
                                               reinterpret_cast<void**>(view.GetAddressOf())))) {
    view->put_IsMuted(muted ? TRUE : FALSE);
  }
}

void SystemBrowser::SetContextMenus(bool enabled) {
  context_menus_ = enabled;
  Microsoft::WRL::ComPtr<ICoreWebView2Settings> settings;
  if (view_ && SUCCEEDED(view_->get_Settings(settings.GetAddressOf())) && settings) {
    settings->put_AreDefaultContextMenusEnabled(enabled ? TRUE : FALSE);
  }
}

void SystemBrowser::LeavePageFullScreen() {
  // exitFullscreen rejects its promise when nothing is full screen, hence the test.
  RunScript(u"if (document.fullscreenElement) document.exitFullscreen();");
}

void SystemBrowser::ClearCacheKeepingCookies(
    std::function<void(bool ok, const std::u16string& why)> done) {
  // The queued work takes its own copies of done and the reason, since both of this function's are
  // gone by the time it runs.
  auto fail = [&done](std::u16string why) {
    RunLater([done, why = std::move(why)] {
      if (done) done(false, why);
    });
  };
  // Must come before the test of view_: without a runtime there is no view either, and the player
  // would be told to try again later.
  if (unavailable_) return fail(kNoRuntimeToClear);
  if (!view_) return fail(kNotReady);
  Microsoft::WRL::ComPtr<ICoreWebView2_13> view;
  Microsoft::WRL::ComPtr<ICoreWebView2Profile> profile;
  Microsoft::WRL::ComPtr<ICoreWebView2Profile2> clearing;
  // Only a runtime that clears by kind can keep the cookies; an older one clears nothing.
  if (FAILED(view_->QueryInterface(IID_ICoreWebView2_13,
                                   reinterpret_cast<void**>(view.GetAddressOf()))) ||
      FAILED(view->get_Profile(&profile)) || !profile ||
      FAILED(profile->QueryInterface(IID_ICoreWebView2Profile2,
                                     reinterpret_cast<void**>(clearing.GetAddressOf())))) {
    return fail(kRuntimeTooOld);
  }
  std::weak_ptr<bool> alive = alive_;
  auto* handler = MakeHandler<ICoreWebView2ClearBrowsingDataCompletedHandler>(
      IID_ICoreWebView2ClearBrowsingDataCompletedHandler, [alive, done](HRESULT result) -> HRESULT {
        if (alive.expired() || !done) return S_OK;
        if (SUCCEEDED(result)) {
          done(true, {});
        } else {
          done(false, u"清除缓存没有成功（" + Hex(result) + u"）。");
        }
        return S_OK;
      });
  // One answer is given per request: the handler's if clearing started, or the one queued below if
  // it did not.
  const HRESULT started = clearing->ClearBrowsingData(AllButCookies(), handler);
  handler->Release();
  if (FAILED(started)) fail(u"清除缓存没有成功（" + Hex(started) + u"）。");
}

void SystemBrowser::PostPageMessage(std::u16string_view json) {
  if (view_) view_->PostWebMessageAsJson(Wide(json).c_str());
}

void SystemBrowser::SetPlace(const RECT& place) {
  MoveWindow(host_, place.left, place.top, place.right - place.left, place.bottom - place.top,
             TRUE);
  // MoveWindow brings WM_SIZE just when the size changes, so the fitting is also done directly.
  FitToHost();
}

void SystemBrowser::SetVisible(bool visible) {
  visible_ = visible;
  // SW_SHOWNA shows the host without activating it, so showing the browser does not take the
  // focus.
  ShowWindow(host_, visible ? SW_SHOWNA : SW_HIDE);
  ShowView();
}

// The notice gets the focus whenever it stands in for the view. While the controller is still
// being made, the host window holds it.
void SystemBrowser::Focus() {
  if (unavailable_ || covered_) {
    notice_.Focus();
  } else if (controller_) {
    controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
  } else {
    SetFocus(host_);
  }
}

}  // namespace lv::win32
