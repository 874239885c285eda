/*
 * Hosts the start page's browser in a child panel and turns its events into launcher steps. Each
 * address the browser heads for or reaches is put to the core's rules; RunPageSteps binds the
 * actions those rules may call to this browser and to the window's callbacks. A hand-off can run
 * when a navigation starts, and is then remembered so that its arrival does not repeat it. The
 * start page waits in waiting_ until the first blank page is there. The panel must exist before
 * the browser, and the browser goes before the panel.
 */
#include "win32/launcher/launcher_page.h"

#include <cstdint>
#include <ctime>
#include <stdexcept>
#include <utility>

#include "core/launcher/launcher_input_rules.h"
#include "core/launcher/page_handoff.h"
#include "core/launcher/start_page.h"
#include "core/page/outside_address.h"
#include "core/page/typed_address.h"
#include "core/random_generator.h"
#include "platform/code_page.h"
#include "platform/debug_output.h"
#include "win32/adapters/input_filter.h"

namespace lv::win32 {
namespace {

constexpr wchar_t kPanelClass[] = L"LanternvaleLauncherPage";
// The browser's size in the panel: its right 25 and bottom 35 pixels are cut off.
constexpr RECT kBrowserPlace{0, 0, 630, 400};

}  // namespace

void LauncherPage::RegisterClasses(HINSTANCE instance) {
  WNDCLASSEXW panel_class{};
  panel_class.cbSize = sizeof panel_class;
  panel_class.lpfnWndProc = PanelProc;
  panel_class.hInstance = instance;
  panel_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
  panel_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  panel_class.lpszClassName = kPanelClass;
  // A class that already exists counts as registered, so a second call does not throw.
  if (RegisterClassExW(&panel_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    throw std::runtime_error("the launcher page's window class cannot be registered");
}

LauncherPage::LauncherPage(HWND window, const BrowserFactory& browsers, int channel,
                           std::string_view start_page_host, WindowSteps steps)
    : channel_(channel),
      host_bytes_(lv::codepage::ToGbk(lv::codepage::FromUtf8(start_page_host))),
      start_page_host_(start_page_host),
      steps_(std::move(steps)) {
  // A tab stop that hands the keyboard to the page: the Tab ring starts there.
  panel_ = CreateWindowExW(
      0, kPanelClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
      kPanelPlace.left, kPanelPlace.top, kPanelPlace.right - kPanelPlace.left,
      kPanelPlace.bottom - kPanelPlace.top, window, nullptr,
      reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE)), this);
  if (panel_ == nullptr) throw std::runtime_error("the launcher's browser panel cannot be made");
  events_.navigation_starting = [this](const NavigationStart& navigation) {
    return OnNavigationStarting(navigation);
  };
  events_.address_reached = [this](const std::u16string& address) { OnAddressReached(address); };
  // The load's result is ignored: a failed load releases the waiting page too, which would
  // otherwise never open.
  events_.load_finished = [this](bool /*ok*/) { OpenWaitingPage(); };
  // After the first hand-off this answers false for every key, since the launcher's filter no
  // longer applies.
  events_.key_pressed = [this](UINT virtual_key, bool repeat, bool released) {
    return launcher_filter_installed_ && lv::launcher::LauncherFilterHandles(
                                             InputEventOfBrowserKey(virtual_key, repeat, released));
  };
  events_.page_message = [this](const std::u16string& sender, const std::u16string& message) {
    page_interface_->OnPageMessage(*browser_, sender, message);
  };
  PageInterfaceWiring wiring;
  wiring.window = lv::page::Window::kLauncher;
  wiring.hosts = BuildPublisherHosts(start_page_host_);
  wiring.client_count = steps_.client_count;
  // The address and the document that asked for it are noted before Open, because the navigation
  // that Open starts may come back to OnNavigationStarting, which looks them up.
  wiring.jump_to = [this](const std::u16string& address, const std::u16string& handing_document) {
    jump_address_ = address;
    jump_document_ = handing_document;
    Open(address);
  };
  // Made before the browser, whose page_message event dereferences this pointer.
  page_interface_ = std::make_unique<PageInterface>(std::move(wiring));
  browser_ = browsers(panel_, events_);
  // The launcher's filter swallows right clicks over its page; this browser's input never
  // passes the filter, so its own menu is switched off for as long as the filter is installed.
  browser_->SetContextMenus(false);
  browser_->SetPlace(kBrowserPlace);
  browser_->SetVisible(true);
}

LauncherPage::~LauncherPage() {
  // The browser goes first, while the panel it was made in and the events it reports to still
  // exist.
  browser_.reset();
  if (panel_ != nullptr) {
    // Messages sent during DestroyWindow then find a null owner in PanelProc, not an object half
    // destroyed.
    SetWindowLongPtrW(panel_, GWLP_USERDATA, 0);
    DestroyWindow(panel_);
  }
}

void LauncherPage::OpenFirstBlankPage() { browser_->Blank(); }

void LauncherPage::LoadStartPage() {
  std::u16string address = u"about:blank";
  if (!lv::launcher::IsDebugChannel(channel_)) {
    address = lv::codepage::FromUtf8(lv::launcher::NextStartPageAddress(
        lv::ThreadRandom(), static_cast<std::int64_t>(std::time(nullptr)), start_page_host_,
        channel_));
  }
  if (!first_blank_page_) {
    Open(address);
    return;
  }
  // The first blank page is on its way: a blank page asked for now is that one.
  if (!lv::page::IsBlankPage(address)) waiting_ = std::move(address);
}

void LauncherPage::OpenTyped(std::u16string_view text) {
  if (const auto address = lv::page::OpenedTypedAddress(text)) Open(*address);
}

void LauncherPage::Open(std::u16string_view address) {
  if (lv::page::IsBlankPage(address))
    browser_->Blank();
  else
    browser_->Open(address);
}

void LauncherPage::OpenWaitingPage() {
  if (!waiting_) return;
  // waiting_ is emptied before Open: both the end of a load and a reached address lead here, and
  // whichever comes second must find nothing left to open.
  const std::u16string address = std::move(*waiting_);
  waiting_.reset();
  Open(address);
}

// True only when the hand-off has been run here and the navigation can be cancelled; every other
// navigation gets false and is judged in OnAddressReached.
bool LauncherPage::OnNavigationStarting(const NavigationStart& navigation) {
  // Only a hand-off is decided before the page loads: the rest waits for the page to be there.
  if (lv::launcher::DecideAddressReached(navigation.address, first_blank_page_, host_bytes_)
          .action != lv::launcher::NavigationAction::kHandOff)
    return false;
  handed_off_at_start_ = navigation.address;
  std::u16string handing_document;
  // Only the top-level navigation to the very address of the last jump inherits its document.
  // After a jump to A from document D, a top-level start of A passes D on; a frame going to A, or
  // a start of B, passes an empty string.
  if (navigation.top_level && navigation.address == jump_address_) {
    handing_document = jump_document_;
  }
  // One jump counts for one hand-off at most: the pair is dropped even when it did not match.
  // Navigations that hand off nothing returned earlier and leave it in place.
  jump_address_.clear();
  jump_document_.clear();
  RunPageSteps(navigation.address, handing_document);
  return navigation.cancellable;
}

void LauncherPage::OnAddressReached(const std::u16string& address) {
  // An empty optional equals no address, so without an earlier hand-off the steps run. The mark is
  // used up by one match; a later visit to the same address is judged afresh.
  if (handed_off_at_start_ == address) {
    handed_off_at_start_.reset();
    return;
  }
  RunPageSteps(address);
  // Once the first blank page has become the loading page, the start page follows.
  if (!first_blank_page_) OpenWaitingPage();
}

void LauncherPage::RunPageSteps(const std::u16string& address,
                                const std::u16string& handing_document) {
  // The page's address before the hand-off blanks it.
  const std::u16string page_address = browser_->CurrentAddress();
  lv::launcher::LauncherPageSteps steps;
  steps.run_script = [this](std::u16string_view script) { browser_->RunScript(script); };
  steps.stop_server = steps_.stop_server;
  steps.navigate = [this](std::u16string_view target) { Open(target); };
  steps.stop_browser = [this] { browser_->Stop(); };
  // Captures the local page_address and the handing_document parameter by reference, so it must
  // not be called after RunPageSteps has returned.
  steps.start_game = [&](const std::u16string& game_address) {
    // From here the page's keys are no longer answered by the launcher's rules, and its context
    // menu comes back, as it was off only for the launcher's filter.
    launcher_filter_installed_ = false;
    browser_->SetContextMenus(true);
    // The first field tells whether a jump's document is known: an empty handing_document makes it
    // false, and page_address goes along in either case.
    const lv::page::Caller handing{!handing_document.empty(), handing_document, page_address};
    const bool by_publisher_page =
        lv::page::GrantedGameOrigin(handing, game_address, BuildPublisherHosts(start_page_host_))
            .has_value();
    steps_.hand_off(game_address, by_publisher_page);
  };
  steps.hide_launcher = steps_.hide_launcher;
  steps.current_address = [this] { return browser_->CurrentAddress(); };
  steps.set_address_box = steps_.set_address_box;
  steps.write_line = [](const std::u16string& line) { lv::DebugOutput(line); };
  // The core picks which of the steps run, and in what order; the lambdas above only carry them
  // out.
  lv::launcher::OnAddressReached(address, first_blank_page_, host_bytes_, steps);
}

LRESULT CALLBACK LauncherPage::PanelProc(HWND panel, UINT message, WPARAM wparam, LPARAM lparam) {
  // The constructor's `this` arrives with WM_NCCREATE and is kept in the window's user data, where
  // each later message finds it.
  if (message == WM_NCCREATE) {
    SetWindowLongPtrW(
        panel, GWLP_USERDATA,
        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams));
  }
  auto* self = reinterpret_cast<LauncherPage*>(GetWindowLongPtrW(panel, GWLP_USERDATA));
  // The panel exists before browser_ is made, so focus arriving in between takes the default path.
  if (message == WM_SETFOCUS && self != nullptr && self->browser_) {
    self->browser_->Focus();
    return 0;
  }
  return DefWindowProcW(panel, message, wparam, lparam);
}

}  // namespace lv::win32
