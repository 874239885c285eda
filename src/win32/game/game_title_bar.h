// The game window's skinned title bar as a child window of its own: the title-bar pictures, the
// page's title and the six skinned buttons. It tells its window everything by WM_COMMAND (the
// buttons' clicks, passed on); over its artwork and its title it lets the pointer through to
// the window (HTTRANSPARENT), whose hit test moves it, so it needs to know nothing of the
// window's modes.
#pragma once

#include <windows.h>

#include <string>

#include "core/game/game_window_geometry.h"
#include "win32/adapters/skin_pictures.h"

namespace lv::win32 {

// The WM_COMMAND ids of the title bar's buttons (not IDOK or IDCANCEL, which the dialog
// navigation sends for Enter and Esc).
enum TitleBarCommand : int {
  kCloseCommand = 201,
  kMaximizeCommand,
  kMinimizeCommand,
  kHideCommand,
  kRefreshCommand,
  kChangeServerCommand,
};

class GameTitleBar {
 public:
  // Registers the window class once per process; throws when it cannot.
  static void RegisterClasses(HINSTANCE instance);

  // A child of `window`, which receives the buttons' WM_COMMAND. Throws when the bar or its
  // pictures cannot be made. COM must be initialised on this thread.
  GameTitleBar(HINSTANCE instance, HWND window);
  ~GameTitleBar();
  GameTitleBar(const GameTitleBar&) = delete;
  GameTitleBar& operator=(const GameTitleBar&) = delete;

  // Places the bar in its window and its pieces in it, by the window's layout.
  void LayOut(const lv::game::Layout& layout);
  void SetTitle(const std::u16string& title);
  void SetVisible(bool visible);
  HWND Handle() const { return bar_; }
  // The buttons, left to right.
  HWND Button(TitleBarCommand command) const;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void CreateButtons();
  // The bar's own surface with the bar's point (left, top) at the origin of `dc`.
  void PaintSurface(HDC dc, int left, int top) const;
  // Whether a point of the bar (client coordinates) lies on a piece that has no part in moving
  // the window: the logo and the figure at the left end.
  bool OnLogo(POINT point) const;
  void MeasureTitle();

  HWND window_;
  HWND bar_ = nullptr;
  int scale_ = 1;
  SkinPicture texture_;
  SkinPicture figure_;
  SkinPicture logo_;
  SkinPicture strip_texture_;
  HFONT title_font_ = nullptr;
  std::wstring title_;
  RECT title_place_{};
  lv::game::Layout layout_;
  HWND buttons_[6] = {};
};

}  // namespace lv::win32
