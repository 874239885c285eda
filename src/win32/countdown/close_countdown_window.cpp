#include "win32/countdown/close_countdown_window.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/game/close_countdown.h"
#include "core/launcher/colour_key_cut.h"
#include "core/skin_scale.h"
#include "win32/adapters/exception_box.h"
#include "win32/adapters/owned_window.h"
#include "win32/adapters/painting.h"
#include "win32/adapters/wide_text.h"
#include "win32/adapters/window_region.h"
#include "win32/widgets/colour_panel.h"
#include "win32/widgets/skinned_button.h"

namespace lv::win32 {
namespace {

constexpr wchar_t kClassName[] = L"LanternvaleCountdown";
// Blue is this window's colour key: blue parts are see-through.
constexpr COLORREF kKeyColour = RGB(0, 0, 255);
constexpr COLORREF kLabelColour = RGB(0, 255, 0);
constexpr UINT_PTR kCountdownTimer = 1;
constexpr int kCloseCommand = 101;

struct PictureSpec {
  const char* name;
  RECT place;  // the picture's control: the picture is cut off at its edges
};
constexpr PictureSpec kPictures[] = {
    {"countdown/plaque", {32, 32, 32 + 281, 32 + 73}},
    {"countdown/arrow_up_left", {6, 8, 6 + 73, 8 + 57}},
    {"countdown/arrow_up_right", {293, 9, 293 + 51, 9 + 57}},
    {"countdown/arrow_down_right", {271, 78, 271 + 66, 78 + 41}},
    {"countdown/arrow_down_left", {6, 62, 6 + 73, 62 + 57}},
};
constexpr RECT kMessagePlace{141, 78, 141 + 120, 78 + 16};
constexpr RECT kSecondsPlace{128, 77, 128 + 7, 77 + 16};
constexpr wchar_t kMessageText[] = L"秒之后自动关闭。";
constexpr RECT kClosePanelPlace{20, 20, 20 + 34, 20 + 34};
// One pixel wider than its panel: the pictures show squeezed.
constexpr RECT kCloseButtonPlace{0, 0, 35, 34};

int WidthOf(const RECT& rect) { return static_cast<int>(rect.right - rect.left); }
int HeightOf(const RECT& rect) { return static_cast<int>(rect.bottom - rect.top); }

}  // namespace

CloseCountdownWindow::CloseCountdownWindow(HINSTANCE instance) {
  RegisterWindowClass(instance, kClassName, WindowProc, "the countdown window's");
  if (!RegisterColourPanelClass(instance) || !RegisterSkinnedButtonClass(instance))
    throw std::runtime_error("the countdown window's controls cannot be registered");
  window_ = CreateWindowExW(WS_EX_TOPMOST, kClassName, L"Form3", WS_POPUP | WS_CLIPCHILDREN, 0, 0,
                            kClientWidth, kClientHeight, nullptr, nullptr, instance, this);
  if (window_ == nullptr) throw std::runtime_error("the countdown window cannot be made");
  try {
    CreateControls();
  } catch (...) {
    DestroyWindow(window_);
    throw;
  }
}

CloseCountdownWindow::~CloseCountdownWindow() {
  if (window_ != nullptr) DestroyWindow(window_);
  if (label_font_ != nullptr) DeleteObject(label_font_);
}

void CloseCountdownWindow::CreateControls() {
  const int scale = lv::skins::PictureScaleFor(1.0);
  // The shape: whatever stays of the pictures over the key colour, and the controls whole.
  lv::launcher::KeyedSurface surface(kClientWidth * scale, kClientHeight * scale);
  for (std::size_t i = 0; i < std::size(kPictures); ++i) {
    const RECT& place = kPictures[i].place;
    PicturePixels pixels = NeededSkinPixels(kPictures[i].name, scale);
    surface.Lay(pixels.pixels.data(), std::min(pixels.width, WidthOf(place) * scale),
                std::min(pixels.height, HeightOf(place) * scale),
                static_cast<std::size_t>(pixels.width), static_cast<int>(place.left) * scale,
                static_cast<int>(place.top) * scale);
    pictures_[i] = SkinPicture(pixels);
  }
  for (const RECT& kept : {kClosePanelPlace, kMessagePlace, kSecondsPlace})
    surface.Keep(static_cast<int>(kept.left) * scale, static_cast<int>(kept.top) * scale,
                 WidthOf(kept) * scale, HeightOf(kept) * scale);
  HRGN shape = RegionOfRectangles(lv::skins::KeptRectangles(
      lv::skins::LogicalCut(surface.Cut(), kClientWidth, kClientHeight, scale), kClientWidth,
      kClientHeight));
  // The system owns the region from here on.
  if (SetWindowRgn(window_, shape, FALSE) == 0) DeleteObject(shape);

  label_font_ =
      CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Tahoma");

  HWND panel = CreateColourPanel(window_, kClosePanelPlace, kKeyColour);
  if (panel == nullptr) throw std::runtime_error("the countdown window's panel cannot be made");
  const PicturePixels normal = NeededSkinPixels("countdown/close_normal", scale);
  SkinnedButtonSkins skins{SkinPicture(normal),
                           SkinPicture(NeededSkinPixels("countdown/close_over", scale)),
                           SkinPicture(normal)};
  const auto beneath = [this](HDC dc, int left, int top) {
    PaintSurface(dc, left + kClosePanelPlace.left, top + kClosePanelPlace.top);
  };
  if (CreateSkinnedButton(panel, kCloseButtonPlace, kCloseCommand, L"关闭", std::move(skins),
                          beneath) == nullptr)
    throw std::runtime_error("the countdown window's button cannot be made");
}

void CloseCountdownWindow::PaintSurface(HDC dc, int left, int top) const {
  const RECT whole = Offset({0, 0, kClientWidth, kClientHeight}, -left, -top);
  HBRUSH key = CreateSolidBrush(kKeyColour);
  FillRect(dc, &whole, key);
  DeleteObject(key);
  const int scale = lv::skins::PictureScaleFor(1.0);
  for (std::size_t i = 0; i < std::size(kPictures); ++i) {
    const RECT clip = Offset(kPictures[i].place, -left, -top);
    const SkinPicture& picture = pictures_[i];
    const RECT target{clip.left, clip.top, clip.left + picture.Width() / scale,
                      clip.top + picture.Height() / scale};
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
    picture.Draw(dc, target);
    RestoreDC(dc, saved);
  }
  HGDIOBJ old_font = SelectObject(dc, label_font_);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kLabelColour);
  RECT message = Offset(kMessagePlace, -left, -top);
  DrawTextW(dc, kMessageText, -1, &message, DT_LEFT | DT_TOP | DT_SINGLELINE);
  RECT seconds = Offset(kSecondsPlace, -left, -top);
  DrawTextW(dc, seconds_text_.c_str(), static_cast<int>(seconds_text_.size()), &seconds,
            DT_LEFT | DT_TOP | DT_SINGLELINE);
  SelectObject(dc, old_font);
}

void CloseCountdownWindow::OnCountdownTick() {
  const lv::game::CountdownTick tick = lv::game::CloseTipTick(seconds_left_);
  if (tick.end_process) {
    // Through the loop's end and start-up's one teardown, with exit code 0.
    KillTimer(window_, kCountdownTimer);
    PostQuitMessage(0);
    return;
  }
  seconds_text_ = WideFromUtf8(tick.label);
  InvalidateRect(window_, &kSecondsPlace, FALSE);
}

LRESULT CloseCountdownWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
      PaintThroughBuffer(window_, [this](HDC dc) { PaintSurface(dc, 0, 0); });
      return 0;
    case WM_COMMAND:
      // The close button ends the program at once, through the loop's end.
      if (LOWORD(wparam) == kCloseCommand && HIWORD(wparam) == BN_CLICKED) PostQuitMessage(0);
      return 0;
    case WM_TIMER:
      if (wparam == kCountdownTimer) OnCountdownTick();
      return 0;
    default: break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

LRESULT CALLBACK CloseCountdownWindow::WindowProc(HWND window, UINT message, WPARAM wparam,
                                                  LPARAM lparam) {
  return RouteToOwner<CloseCountdownWindow, &CloseCountdownWindow::window_,
                      &CloseCountdownWindow::Handle>(window, message, wparam, lparam);
}

}  // namespace lv::win32
