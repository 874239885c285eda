#include "win32/launcher/launcher_window.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>
#include <windowsx.h>

#include "core/launcher/colour_key_cut.h"
#include "core/launcher/launcher_hit_test.h"
#include "core/launcher/launcher_input_rules.h"
#include "core/launcher/launcher_layout.h"
#include "core/launcher/start_page.h"
#include "core/protocol/server_debug_lines.h"
#include "core/skin_scale.h"
#include "platform/code_page.h"
#include "win32/adapters/exception_box.h"
#include "win32/adapters/owned_window.h"
#include "win32/adapters/painting.h"
#include "win32/adapters/wide_text.h"
#include "win32/adapters/window_region.h"
#include "win32/launcher/launcher_page.h"
#include "win32/launcher/launcher_server.h"
#include "win32/launcher/launcher_side_actions.h"

namespace lv::win32 {
namespace {

using lv::launcher::kLauncherHeight;
using lv::launcher::kLauncherWidth;
using lv::launcher::LauncherHit;
using lv::launcher::LayoutRect;

constexpr wchar_t kClassName[] = L"LanternvaleLauncher";
constexpr UINT kJumpMessage = WM_APP + 1;
constexpr UINT_PTR kServerTimer = 1;
// Not IDOK or IDCANCEL: the dialog navigation sends those for Enter and Esc.
constexpr int kCloseCommand = 101;
constexpr int kMinimizeCommand = 102;
constexpr int kClearCacheCommand = 103;
constexpr int kGoCommand = 104;
// The four link buttons: 110 to 113.
constexpr int kFirstLinkCommand = 110;
constexpr RECT kClosePlace{1064, 143, 1064 + 31, 143 + 33};
constexpr RECT kMinimizePlace{1020, 143, 1020 + 31, 143 + 33};
constexpr RECT kClearCachePlace{1002, 570, 1002 + 88, 570 + 21};
constexpr POINT kVersionPlace{1014, 602};
constexpr COLORREF kVersionColour = RGB(128, 128, 128);
// The window's own surface: the key colour, wherever the shape keeps no picture.
constexpr COLORREF kKeyColour = RGB(255, 0, 255);

RECT RectOf(LayoutRect place) {
  return {place.x, place.y, place.x + place.width, place.y + place.height};
}

lv::launcher::PictureSpan SpanOf(PicturePixels& picture) {
  return {picture.pixels.data(), picture.width, picture.height,
          static_cast<std::size_t>(picture.width)};
}

LRESULT HitTestAnswer(LauncherHit hit) {
  switch (hit) {
    case LauncherHit::kBottomRight: return HTBOTTOMRIGHT;
    case LauncherHit::kRight: return HTRIGHT;
    case LauncherHit::kBottom: return HTBOTTOM;
    case LauncherHit::kTitleBar: return HTCAPTION;
    case LauncherHit::kOutside: break;
  }
  return HTNOWHERE;
}

}  // namespace

void LauncherWindow::RegisterClasses(HINSTANCE instance) {
  RegisterWindowClass(instance, kClassName, WindowProc, "the launcher's", {.program_icon = true});
  if (!RegisterSkinnedButtonClass(instance))
    throw std::runtime_error("the skinned button's window class cannot be registered");
  LauncherPage::RegisterClasses(instance);
}

LauncherWindow::LauncherWindow(HINSTANCE instance, InputFilterSlot& filters,
                               const BrowserFactory& browsers, LauncherEvents events,
                               const LauncherSettings& settings)
    : settings_(settings), events_(std::move(events)) {
  // The launcher's filter, until the first hand-off installs the game window's.
  filters.Install([this](const MSG& message) {
    return lv::launcher::LauncherFilterHandles(
        InputEventOf(message, page_ ? page_->Host() : nullptr));
  });
  // Frameless, fixed size; a system menu and minimize box so that the taskbar can minimize and
  // restore it.
  window_ = CreateWindowExW(WS_EX_APPWINDOW | WS_EX_CONTROLPARENT, kClassName, L"Lanternvale",
                            WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, 0, 0,
                            kLauncherWidth, kLauncherHeight, nullptr, nullptr, instance, this);
  if (window_ == nullptr) throw std::runtime_error("the launcher window cannot be made");
  try {
    CreateControls(browsers);
    // The blank page first: once it is there it becomes the loading page.
    page_->OpenFirstBlankPage();
    LoadStartPage();
    EnsureDesktopShortcuts();
    ApplyShape();
    // Last: the server's "jumpto" steers a browser that already has its first pages.
    server_ = std::make_unique<LauncherServer>(window_, kJumpMessage, kServerTimer,
                                               settings_.server_port);
    StartServer();
  } catch (...) {
    filters.Install(nullptr);
    server_.reset();
    page_.reset();
    DestroyWindow(window_);
    throw;
  }
}

LauncherWindow::~LauncherWindow() {
  // The server's threads end before anything else of the window goes.
  server_.reset();
  page_.reset();
  if (window_ != nullptr) DestroyWindow(window_);
  if (picture_shape_ != nullptr) DeleteObject(picture_shape_);
  if (font_ != nullptr) DeleteObject(font_);
}

void LauncherWindow::CreateControls(const BrowserFactory& browsers) {
  // The pictures as painted for one device pixel a logical pixel: the program does not yet tell
  // the system it draws for denser screens, which scales the whole window instead.
  scale_ = lv::skins::PictureScaleFor(1.0);
  PicturePixels background = NeededSkinPixels("launcher/background", scale_);
  PicturePixels notice = NeededSkinPixels("launcher/notice", scale_);
  // Over the key colour the pictures show as the cut keeps them: no soft edge blends with it.
  const lv::launcher::KeyedSurface surface =
      lv::launcher::LayLauncherPictures(SpanOf(background), SpanOf(notice), scale_);
  picture_shape_ = RegionOfRectangles(lv::skins::KeptRectangles(
      lv::skins::LogicalCut(surface.Cut(), kLauncherWidth, kLauncherHeight, scale_), kLauncherWidth,
      kLauncherHeight));
  background_ = SkinPicture(background);
  notice_ = SkinPicture(notice);

  font_ =
      CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Tahoma");
  version_text_ = WideFromUtf8(lv::config::kVersionLabel);
  SIZE extent{};
  if (HDC dc = GetDC(window_)) {
    HGDIOBJ old = SelectObject(dc, font_);
    GetTextExtentPoint32W(dc, version_text_.c_str(), static_cast<int>(version_text_.size()),
                          &extent);
    SelectObject(dc, old);
    ReleaseDC(window_, dc);
  }
  version_place_ = {kVersionPlace.x, kVersionPlace.y, kVersionPlace.x + extent.cx,
                    kVersionPlace.y + extent.cy};

  const auto beneath = [this](HDC dc, int left, int top) { PaintSurface(dc, left, top); };
  debug_ = CreateDebugControls(window_, kGoCommand, font_,
                               u"client://loadgame|http://" +
                                   lv::codepage::FromUtf8(settings_.start_page_host) +
                                   u"/game/play.html?server=1");
  link_buttons_ = CreateLinkButtons(window_, kFirstLinkCommand, scale_, beneath);
  close_button_ =
      CreateSkinnedButton(window_, kClosePlace, kCloseCommand, L"关闭",
                          LauncherButtonSkins("launcher/close", "launcher/close", scale_), beneath);
  page_ = std::make_unique<LauncherPage>(
      window_, browsers, settings_.channel, settings_.start_page_host,
      LauncherPage::WindowSteps{
          .stop_server = [this] { StopServer(); },
          .hide_launcher = [this] { ShowWindow(window_, SW_HIDE); },
          .hand_off =
              [this](const std::u16string& game_address, bool by_publisher_page) {
                if (events_.hand_off) {
                  events_.hand_off(game_address, by_publisher_page);
                }
              },
          .set_address_box =
              [this](const std::u16string& text) {
                SetWindowTextW(debug_.address_box, Wide(text).c_str());
              },
          .client_count = [this]() -> std::size_t {
            return server_ ? server_->ClientCount() : 0;
          }});
  minimize_button_ = CreateSkinnedButton(
      window_, kMinimizePlace, kMinimizeCommand, L"最小化",
      LauncherButtonSkins("launcher/minimize", "launcher/minimize", scale_), beneath);
  clear_cache_button_ = CreateSkinnedButton(
      window_, kClearCachePlace, kClearCacheCommand, L"清除缓存",
      LauncherButtonSkins("launcher/clear_cache", "launcher/clear_cache", scale_), beneath);
  if (minimize_button_ == nullptr || close_button_ == nullptr || clear_cache_button_ == nullptr)
    throw std::runtime_error("the launcher's buttons cannot be made");
  OrderChildren();
}

void LauncherWindow::OrderChildren() {
  // Tab: the start page (which has the keyboard first: the player picks a server there), then
  // the window's own buttons and the debug address box, as the Qt launcher's ring has them. The
  // order of the child windows is also their stacking: the page lies over the link buttons.
  HWND previous = HWND_TOP;
  for (HWND child :
       {page_->Host(), minimize_button_, close_button_, clear_cache_button_, debug_.address_box,
        debug_.go_button, link_buttons_[0], link_buttons_[1], link_buttons_[2], link_buttons_[3]}) {
    SetWindowPos(child, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = child;
  }
}

void LauncherWindow::ApplyShape() {
  // The pictures' shape, and whole: the child windows and the label, drawn over whatever lies
  // beneath them.
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(shape, picture_shape_, nullptr, RGN_COPY);
  std::vector<RECT> kept_places{kClosePlace, kMinimizePlace, kClearCachePlace, version_place_,
                                LauncherPage::kPanelPlace};
  kept_places.insert(kept_places.end(), kLinkPlaces.begin(), kLinkPlaces.end());
  if (IsWindowVisible(debug_.address_box)) {
    kept_places.push_back(kAddressBoxPlace);
    kept_places.push_back(kGoButtonPlace);
  }
  for (const RECT& kept : kept_places) {
    HRGN piece = CreateRectRgnIndirect(&kept);
    CombineRgn(shape, shape, piece, RGN_OR);
    DeleteObject(piece);
  }
  // The system owns the region from here on.
  if (SetWindowRgn(window_, shape, TRUE) == 0) DeleteObject(shape);
}

void LauncherWindow::PaintSurface(HDC dc, int left, int top) const {
  const RECT whole = Offset({0, 0, kLauncherWidth, kLauncherHeight}, -left, -top);
  HBRUSH key = CreateSolidBrush(kKeyColour);
  FillRect(dc, &whole, key);
  DeleteObject(key);
  // Each picture at its logical size, cut off at its place.
  const auto draw = [&](const SkinPicture& picture, LayoutRect place) {
    const RECT clip = Offset(RectOf(place), -left, -top);
    const RECT target{clip.left, clip.top, clip.left + picture.Width() / scale_,
                      clip.top + picture.Height() / scale_};
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
    picture.Draw(dc, target);
    RestoreDC(dc, saved);
  };
  draw(background_, lv::launcher::kBackgroundPlace);
  // The label lies between the two pictures, as the Qt launcher stacks them.
  HGDIOBJ old_font = SelectObject(dc, font_);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kVersionColour);
  TextOutW(dc, version_place_.left - left, version_place_.top - top, version_text_.c_str(),
           static_cast<int>(version_text_.size()));
  SelectObject(dc, old_font);
  draw(notice_, lv::launcher::kNoticePlace);
}

void LauncherWindow::Show(int show_command) {
  RECT area{};
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0))
    area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  const lv::launcher::WindowOrigin origin =
      lv::launcher::CentredIn({area.left, area.top, area.right - area.left, area.bottom - area.top},
                              kLauncherWidth, kLauncherHeight);
  SetWindowPos(window_, nullptr, origin.x, origin.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(window_, show_command);
  UpdateWindow(window_);
  page_->PageBrowser().Focus();
}

void LauncherWindow::ShowWithStartPage() {
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
  LoadStartPage();
  page_->PageBrowser().Focus();
}

void LauncherWindow::LoadStartPage() {
  page_->LoadStartPage();
  if (!lv::launcher::IsDebugChannel(settings_.channel)) return;
  ShowWindow(debug_.address_box, SW_SHOWNA);
  ShowWindow(debug_.go_button, SW_SHOWNA);
  ApplyShape();
}

void LauncherWindow::StartServer() {
  // Also when the server was running already.
  if (server_->Start())
    SetWindowTextW(debug_.address_box, Wide(lv::protocol::kServerStartStatus).c_str());
}

void LauncherWindow::StopServer() {
  if (server_) server_->Stop();
}

void LauncherWindow::SetBusy(bool busy) {
  busy_ = busy;
  EnableWindow(window_, busy ? FALSE : TRUE);
  SetCursor(LoadCursorW(nullptr, busy ? MAKEINTRESOURCEW(32514) /* IDC_WAIT */
                                      : MAKEINTRESOURCEW(32512) /* IDC_ARROW */));
}

void LauncherWindow::OnCommand(int command) {
  switch (command) {
    case kCloseCommand: Close(); break;
    case kMinimizeCommand: ShowWindow(window_, SW_MINIMIZE); break;
    case kClearCacheCommand:
      ConfirmAndClearCache(window_, page_->PageBrowser(), [this](bool busy) { SetBusy(busy); });
      break;
    case kGoCommand: page_->OpenTyped(ControlText(debug_.address_box)); break;
    default: {
      lv::launcher::LinkPage link{};
      if (LinkPageOfCommand(command, kFirstLinkCommand, link)) OpenLinkPage(link);
      break;
    }
  }
}

void LauncherWindow::Close() {
  if (server_) server_->StopForGood();
  DestroyWindow(window_);
}

LRESULT LauncherWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_NCHITTEST: {
      RECT outer{};
      GetWindowRect(window_, &outer);
      // Signed: a window on a monitor left of or above the primary one has negative points.
      const LRESULT answer = HitTestAnswer(lv::launcher::LauncherHitTest(
          {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}, outer.left, outer.top,
          outer.right - outer.left, outer.bottom - outer.top));
      if (answer != HTNOWHERE) return answer;
      break;
    }
    case WM_GETMINMAXINFO: {
      // The sizing strips show their cursors, but the size never changes.
      auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
      limits->ptMinTrackSize = limits->ptMaxTrackSize = {kLauncherWidth, kLauncherHeight};
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SETCURSOR:
      if (busy_) {
        SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32514) /* IDC_WAIT */));
        return TRUE;
      }
      break;
    case WM_CTLCOLORBTN:
      // The push button's corners in the system's colour, not in the key colour.
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_PAINT:
      PaintThroughBuffer(window_, [this](HDC dc) { PaintSurface(dc, 0, 0); });
      return 0;
    case WM_COMMAND:
      if (HIWORD(wparam) == BN_CLICKED) OnCommand(LOWORD(wparam));
      return 0;
    case WM_CLOSE: Close(); return 0;
    case WM_TIMER:
      if (wparam == kServerTimer && server_) server_->OnLifetimeEnded();
      return 0;
    case kJumpMessage:
      if (server_)
        server_->DeliverJumps([this](const std::u16string& address) { page_->Open(address); });
      return 0;
    case WM_DESTROY:
      window_ = nullptr;
      PostQuitMessage(0);
      return 0;
    default: break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

LRESULT CALLBACK LauncherWindow::WindowProc(HWND window, UINT message, WPARAM wparam,
                                            LPARAM lparam) {
  return RouteToOwner<LauncherWindow, &LauncherWindow::window_, &LauncherWindow::Handle>(
      window, message, wparam, lparam);
}

}  // namespace lv::win32
