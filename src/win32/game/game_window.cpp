#include "win32/game/game_window.h"

#include <stdexcept>
#include <utility>
#include <windowsx.h>

#include "core/game/game_page_rules.h"
#include "core/page/page_access.h"
#include "lanternvale/build_config.h"
#include "win32/adapters/exception_box.h"
#include "win32/adapters/owned_window.h"
#include "win32/game/game_server.h"
#include "win32/game/game_title_bar.h"
#include "win32/game/game_tray.h"
#include "win32/game/game_window_frame.h"
#include "win32/widgets/colour_panel.h"

namespace lv::win32 {
namespace {

using lv::game::ModeRequest;

constexpr wchar_t kClassName[] = L"LanternvaleGame";
// The browser's panel shows where the page does not (a page smaller than its panel).
constexpr COLORREF kPanelColour = RGB(0x80, 0x00, 0x80);
// The browser's size before the first layout, as the window was drawn.
constexpr lv::game::Size kFirstBrowserSize{911, 560};

lv::game::Size WorkArea() {
  RECT area{};
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0))
    area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return {area.right - area.left, area.bottom - area.top};
}

lv::game::Size SizeOf(HWND window) {
  RECT outer{};
  GetWindowRect(window, &outer);
  return {outer.right - outer.left, outer.bottom - outer.top};
}

}  // namespace

void GameWindow::RegisterClasses(HINSTANCE instance) {
  // Double clicks on the title bar while nothing moves the window (the maximized mode).
  RegisterWindowClass(instance, kClassName, WindowProc, "the game window's",
                      {.style = CS_DBLCLKS,
                       .program_icon = true,
                       .background = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))});
  if (!RegisterColourPanelClass(instance))
    throw std::runtime_error("the panel's window class cannot be registered");
  GameTitleBar::RegisterClasses(instance);
}

GameWindow::GameWindow(HINSTANCE instance, InputFilterSlot& filters, const BrowserFactory& browsers,
                       GameWindowEvents events, const GameWindowSettings& settings)
    : filters_(filters), events_(std::move(events)), settings_(settings) {
  // Measured once: a later change of the desktop is not picked up.
  work_area_ = WorkArea();
  const lv::game::Size normal = lv::game::NormalSize(work_area_, scale_);
  // Centred on the screen for its first showing; StartGame places it by the window mode.
  const int left = (GetSystemMetrics(SM_CXSCREEN) - normal.width) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - normal.height) / 2;
  // Frameless, without owner and with a taskbar button of its own beside the launcher's; a
  // system menu and minimize box so that the taskbar can minimize and restore it.
  window_ = CreateWindowExW(WS_EX_APPWINDOW | WS_EX_CONTROLPARENT, kClassName, L"Lanternvale",
                            WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, left, top,
                            normal.width, normal.height, nullptr, nullptr, instance, this);
  if (window_ == nullptr) throw std::runtime_error("the game window cannot be made");
  try {
    CreateControls(instance, browsers);
    tray_ = std::make_unique<GameTray>(
        instance, window_,
        GameTrayEvents{.exit_requested = [this] { OnCloseClicked(); },
                       .page_muted_changed = [this](bool muted) { browser_->SetMuted(muted); },
                       .restored = [this] { browser_->Focus(); }});
    browser_->SetMuted(tray_->PageMuted());
    server_ = std::make_unique<GameServer>(window_, kBalloonMessage, kBalloonTimer, *tray_,
                                           settings_.server_port);
    LayOutChildren();
    SetBrowserGrowth(lv::game::kBrowserGrowthAfterResize);
  } catch (...) {
    DestroyWindow(window_);
    throw;
  }
}

GameWindow::~GameWindow() {
  // The server's threads end before anything else of the window goes; the browser and the
  // tray icon go before their window.
  server_.reset();
  tray_.reset();
  browser_.reset();
  if (window_ != nullptr) DestroyWindow(window_);
}

void GameWindow::CreateControls(HINSTANCE instance, const BrowserFactory& browsers) {
  title_bar_ = std::make_unique<GameTitleBar>(instance, window_);
  browser_panel_ = CreateColourPanel(window_, {0, 0, 0, 0}, kPanelColour);
  if (browser_panel_ == nullptr) throw std::runtime_error("the browser's panel cannot be made");
  WireBrowserEvents();
  PageInterfaceWiring wiring;
  wiring.window = lv::page::Window::kGame;
  wiring.hosts = BuildPublisherHosts(lv::config::kStartPageHost);
  wiring.granted_game_origin = [this] { return granted_origin_; };
  wiring.client_count = [this]() -> std::size_t { return server_ ? server_->ClientCount() : 0; };
  wiring.show_tip = [this](lv::protocol::BalloonRequest balloon) {
    if (server_) server_->Offer(std::move(balloon));
  };
  page_interface_ = std::make_unique<PageInterface>(std::move(wiring));
  browser_ = browsers(browser_panel_, browser_events_);
  if (!browser_) throw std::runtime_error("the game window has no browser");
  const lv::game::Point at = lv::game::kBrowserOffset;
  browser_->SetPlace({at.x, at.y, at.x + kFirstBrowserSize.width, at.y + kFirstBrowserSize.height});
  browser_->SetVisible(true);
}

void GameWindow::WireBrowserEvents() {
  browser_events_.document_loaded = [this] { OnDocumentLoaded(); };
  browser_events_.full_screen_requested = [this](bool on) {
    OnFullScreenEvent(on ? lv::game::FullScreenEvent::kPageEnters
                         : lv::game::FullScreenEvent::kPageLeaves);
  };
  browser_events_.page_message = [this](const std::u16string& sender,
                                        const std::u16string& message) {
    page_interface_->OnPageMessage(*browser_, sender, message);
  };
  browser_events_.key_pressed = [this](UINT virtual_key, bool repeat, bool released) {
    return !ending_ && DecideInput(InputEventOfBrowserKey(virtual_key, repeat, released));
  };
}

// ---- layout and window modes ----

void GameWindow::LayOutChildren() {
  if (!title_bar_ || browser_panel_ == nullptr) return;  // still being made
  RECT client{};
  GetClientRect(window_, &client);
  if (full_screen_ != lv::game::FullScreen::kOff) {
    // The page alone, over the whole screen.
    title_bar_->SetVisible(false);
    SetWindowPos(browser_panel_, nullptr, 0, 0, client.right, client.bottom,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (browser_) browser_->SetPlace({0, 0, client.right, client.bottom});
    return;
  }
  const lv::game::Layout layout = lv::game::ComputeLayout({client.right, client.bottom});
  title_bar_->LayOut(layout);
  title_bar_->SetVisible(true);
  const lv::game::Rect& panel = layout.browser_panel;
  SetWindowPos(browser_panel_, nullptr, panel.left, panel.top, panel.width, panel.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void GameWindow::SetBrowserGrowth(int growth) {
  if (!browser_ || full_screen_ != lv::game::FullScreen::kOff) return;
  RECT panel{};
  GetClientRect(browser_panel_, &panel);
  const lv::game::Size size = lv::game::BrowserSize({panel.right, panel.bottom}, growth);
  const lv::game::Point at = lv::game::kBrowserOffset;
  browser_->SetPlace({at.x, at.y, at.x + size.width, at.y + size.height});
}

void GameWindow::SetWindowSize(int width, int height) {
  SetWindowPos(window_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void GameWindow::ApplyWindowMode(ModeRequest request) {
  const lv::game::ModePlan plan = lv::game::PlanWindowMode(request, maximized_, work_area_, scale_);
  if (plan.change != lv::game::ModeChange::kNone) {
    maximized_ = plan.maximized;
    // Width first, then height, each a size change of its own.
    SetWindowSize(plan.size.width, SizeOf(window_).height);
    SetWindowSize(SizeOf(window_).width, plan.size.height);
    const lv::game::Point origin = lv::game::PlannedOrigin(plan, work_area_, SizeOf(window_));
    SetWindowPos(window_, nullptr, origin.x, origin.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  SetBrowserGrowth(lv::game::kBrowserGrowthAfterModeChange);
}

RECT GameWindow::TitleBarOnScreen() const {
  RECT place{};
  if (title_bar_ && IsWindowVisible(title_bar_->Handle()))
    GetWindowRect(title_bar_->Handle(), &place);
  return place;
}

void GameWindow::OnTitleBarDoubleClick(POINT screen) {
  const RECT bar = TitleBarOnScreen();
  if (PtInRect(&bar, screen) != FALSE) ApplyWindowMode(ModeRequest::kToggle);
}

// ---- full screen ----

void GameWindow::OnFullScreenEvent(lv::game::FullScreenEvent event) {
  const lv::game::FullScreenDecision decision = lv::game::DecideFullScreen(full_screen_, event);
  full_screen_ = decision.next;
  switch (decision.step) {
    case lv::game::FullScreenStep::kEnter:
      full_screen_place_.Cover(window_);
      LayOutChildren();
      break;
    case lv::game::FullScreenStep::kLeave:
      full_screen_place_.GiveBack(window_);
      LayOutChildren();
      SetBrowserGrowth(lv::game::kBrowserGrowthAfterResize);
      break;
    case lv::game::FullScreenStep::kAskPageToLeave:
      // The browser answers with the page's leave, which gives the window back.
      browser_->LeavePageFullScreen();
      break;
    case lv::game::FullScreenStep::kNone: break;
  }
}

// ---- the game page ----

void GameWindow::Show() {
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
  UpdateWindow(window_);
}

void GameWindow::StartGame(int channel, const std::u16string& address, bool by_publisher_page) {
  // In place of the launcher's application-wide filter, for the rest of the run.
  filters_.Install([this](const MSG& message) { return FilterMessage(message); });
  channel_ = channel;
  granted_origin_ = by_publisher_page ? lv::page::OriginOf(address) : std::nullopt;
  browser_->Open(address);
  tray_->SetGameRunning(true);
  ApplyWindowMode(lv::game::AddressRequestsMaximized(address) ? ModeRequest::kMaximized
                                                              : ModeRequest::kNormal);
  tray_->SetIconVisible(true);
  server_->Start();  // a second hand-off finds it running and leaves it as it is
}

void GameWindow::OnDocumentLoaded() {
  if (ending_ || !tray_->GameRunning()) return;
  browser_->SetVisible(true);
  // The page has the keyboard; a hidden or inactive window gives it at its next activation
  // rather than taking the keyboard from the window in front.
  if (GetForegroundWindow() == window_)
    browser_->Focus();
  else
    last_focus_ = nullptr;
  browser_->RunScript(u"if (document.body) document.body.style.borderWidth = '';");
  browser_->RequestDocumentTitle([this](const std::u16string& title) {
    if (title_bar_) title_bar_->SetTitle(title);
  });
}

void GameWindow::RefreshGame() {
  if (lv::game::ShouldRefreshOnKey(browser_->CurrentAddress())) browser_->Reload();
}

void GameWindow::OnChangeServerClicked() {
  browser_->Blank();
  ShowWindow(window_, SW_HIDE);
  tray_->SetIconVisible(false);
  if (events_.change_server) events_.change_server();
}

void GameWindow::OnCommand(int command) {
  switch (command) {
    case kCloseCommand: OnCloseClicked(); break;
    case kMaximizeCommand: ApplyWindowMode(ModeRequest::kToggle); break;
    case kMinimizeCommand: ShowWindow(window_, SW_MINIMIZE); break;
    case kHideCommand: tray_->HideToTray(); break;
    // The button reloads whatever shows, the blank page too.
    case kRefreshCommand: browser_->Reload(); break;
    case kChangeServerCommand: OnChangeServerClicked(); break;
    default: break;
  }
}

}  // namespace lv::win32
