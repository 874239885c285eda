#include "win32/game/game_title_bar.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <windowsx.h>

#include "core/skin_scale.h"
#include "win32/adapters/exception_box.h"
#include "win32/adapters/owned_window.h"
#include "win32/adapters/painting.h"
#include "win32/adapters/wide_text.h"
#include "win32/widgets/skinned_button.h"

namespace lv::win32 {
namespace {

using lv::game::Rect;

constexpr wchar_t kClassName[] = L"LanternvaleGameTitleBar";
// The title keeps its place from the left end whatever the width.
constexpr POINT kTitlePlace{383, 9};
constexpr COLORREF kTitleColour = RGB(0xA0, 0xA0, 0xA0);
constexpr COLORREF kTitleBackground = RGB(255, 255, 255);
// Seven blanks until the first page gives its title.
constexpr wchar_t kNoTitle[] = L"       ";
// The logo pieces at the left end, which neither move the window nor toggle its mode.
constexpr RECT kFigurePlace{0, 0, 110, 45};
constexpr RECT kLogoPlace{74, 2, 74 + 101, 2 + 45};

struct ButtonSpec {
  TitleBarCommand command;
  const char* skin;
  RECT place;  // in the button strip
  const wchar_t* name;
};

// Left to right, the order Tab walks them.
constexpr ButtonSpec kButtons[] = {
    {kChangeServerCommand, "change_server", {0, 18, 81, 42}, L"换服"},
    {kRefreshCommand, "refresh", {85, 18, 166, 42}, L"刷新"},
    {kHideCommand, "hide", {170, 18, 251, 42}, L"隐藏到托盘"},
    {kMinimizeCommand, "minimize", {300, 2, 329, 26}, L"最小化"},
    {kMaximizeCommand, "maximize", {329, 2, 358, 26}, L"最大化"},
    {kCloseCommand, "close", {358, 2, 415, 26}, L"关闭"},
};

RECT RectOf(const Rect& r) { return {r.left, r.top, r.left + r.width, r.top + r.height}; }

SkinPicture NeededPicture(std::string_view name, int scale) {
  return SkinPicture(NeededSkinPixels(name, scale));
}

void Fill(HDC dc, const RECT& place, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &place, brush);
  DeleteObject(brush);
}

// A picture at its own logical size from the corner of `clip`, cut off at its edges.
void DrawClipped(HDC dc, const SkinPicture& picture, const RECT& clip, int scale) {
  const RECT target{clip.left, clip.top, clip.left + picture.Width() / scale,
                    clip.top + picture.Height() / scale};
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
  picture.Draw(dc, target);
  RestoreDC(dc, saved);
}

}  // namespace

void GameTitleBar::RegisterClasses(HINSTANCE instance) {
  RegisterWindowClass(instance, kClassName, WindowProc, "the title bar's");
  if (!RegisterSkinnedButtonClass(instance))
    throw std::runtime_error("the skinned button's window class cannot be registered");
}

GameTitleBar::GameTitleBar(HINSTANCE instance, HWND window) : window_(window), title_(kNoTitle) {
  // The pictures as painted for one device pixel a logical pixel, as the launcher's.
  scale_ = lv::skins::PictureScaleFor(1.0);
  texture_ = NeededPicture("game/title_texture", scale_);
  figure_ = NeededPicture("game/title_figure", scale_);
  logo_ = NeededPicture("game/title_logo", scale_);
  strip_texture_ = NeededPicture("game/buttons_texture", scale_);
  title_font_ = CreateFontW(-17, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                            DEFAULT_PITCH | FF_SWISS, L"Microsoft YaHei UI Light");
  bar_ = CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, L"",
                         WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                         window, nullptr, instance, this);
  if (bar_ == nullptr) throw std::runtime_error("the title bar cannot be made");
  try {
    CreateButtons();
  } catch (...) {
    DestroyWindow(bar_);
    throw;
  }
  MeasureTitle();
}

GameTitleBar::~GameTitleBar() {
  if (bar_ != nullptr) DestroyWindow(bar_);
  if (title_font_ != nullptr) DeleteObject(title_font_);
}

void GameTitleBar::CreateButtons() {
  const auto beneath = [this](HDC dc, int left, int top) { PaintSurface(dc, left, top); };
  for (std::size_t i = 0; i < std::size(kButtons); ++i) {
    const ButtonSpec& spec = kButtons[i];
    const std::string base = std::string("game/") + spec.skin;
    SkinnedButtonSkins skins{NeededPicture(base + "_normal", scale_),
                             NeededPicture(base + "_over", scale_),
                             NeededPicture(base + "_down", scale_)};
    buttons_[i] =
        CreateSkinnedButton(bar_, spec.place, spec.command, spec.name, std::move(skins), beneath);
    if (buttons_[i] == nullptr) throw std::runtime_error("the title bar's buttons cannot be made");
  }
}

HWND GameTitleBar::Button(TitleBarCommand command) const {
  for (std::size_t i = 0; i < std::size(kButtons); ++i)
    if (kButtons[i].command == command) return buttons_[i];
  return nullptr;
}

void GameTitleBar::LayOut(const lv::game::Layout& layout) {
  layout_ = layout;
  const RECT place = RectOf(layout.title_bar);
  SetWindowPos(bar_, nullptr, place.left, place.top, place.right - place.left,
               place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // The buttons stay at the right end with their strip.
  const int strip_left = layout.button_strip.left;
  for (std::size_t i = 0; i < std::size(kButtons); ++i)
    SetWindowPos(buttons_[i], nullptr, strip_left + kButtons[i].place.left,
                 layout.button_strip.top + kButtons[i].place.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(bar_, nullptr, FALSE);
}

void GameTitleBar::SetTitle(const std::u16string& title) {
  title_ = Wide(title);
  MeasureTitle();
  InvalidateRect(bar_, nullptr, FALSE);
}

void GameTitleBar::SetVisible(bool visible) { ShowWindow(bar_, visible ? SW_SHOWNA : SW_HIDE); }

void GameTitleBar::MeasureTitle() {
  SIZE extent{};
  if (HDC dc = GetDC(bar_)) {
    HGDIOBJ old = SelectObject(dc, title_font_);
    GetTextExtentPoint32W(dc, title_.c_str(), static_cast<int>(title_.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(bar_, dc);
  }
  title_place_ = {kTitlePlace.x, kTitlePlace.y, kTitlePlace.x + extent.cx,
                  kTitlePlace.y + extent.cy};
}

bool GameTitleBar::OnLogo(POINT point) const {
  return PtInRect(&kFigurePlace, point) != FALSE || PtInRect(&kLogoPlace, point) != FALSE;
}

void GameTitleBar::PaintSurface(HDC dc, int left, int top) const {
  const RECT whole =
      Offset(RectOf({0, 0, layout_.title_bar.width, layout_.title_bar.height}), -left, -top);
  Fill(dc, whole, RGB(0, 0, 0));
  // Bottom first: later pieces lie on top of earlier ones.
  texture_.Draw(dc, Offset(RectOf(layout_.title_image), -left, -top));
  const RECT title = Offset(title_place_, -left, -top);
  Fill(dc, title, kTitleBackground);
  HGDIOBJ old_font = SelectObject(dc, title_font_);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kTitleColour);
  TextOutW(dc, title.left, title.top, title_.c_str(), static_cast<int>(title_.size()));
  SelectObject(dc, old_font);
  DrawClipped(dc, figure_, Offset(kFigurePlace, -left, -top), scale_);
  DrawClipped(dc, logo_, Offset(kLogoPlace, -left, -top), scale_);
  const RECT strip = Offset(RectOf(layout_.button_strip), -left, -top);
  Fill(dc, strip, RGB(0, 0, 0));
  DrawClipped(dc, strip_texture_, strip, scale_);
}

LRESULT GameTitleBar::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_NCHITTEST: {
      POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      ScreenToClient(bar_, &point);
      // The artwork and the title belong to the window's own hit test, which moves it.
      return OnLogo(point) ? HTCLIENT : HTTRANSPARENT;
    }
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintThroughBuffer(bar_, [this](HDC dc) { PaintSurface(dc, 0, 0); }); return 0;
    case WM_COMMAND:
      // The buttons' clicks are the window's to act on.
      return SendMessageW(window_, message, wparam, lparam);
    default: break;
  }
  return DefWindowProcW(bar_, message, wparam, lparam);
}

LRESULT CALLBACK GameTitleBar::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return RouteToOwner<GameTitleBar, &GameTitleBar::bar_, &GameTitleBar::Handle>(window, message,
                                                                                wparam, lparam);
}

}  // namespace lv::win32
