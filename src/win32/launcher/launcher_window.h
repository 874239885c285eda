// The launcher in the Windows shell: a fixed-size, frameless window cut out along its skin by a
// window region (the same cut as the Qt launcher's, from the same pictures), moved by its
// artwork, with the skinned minimize and close buttons, the version label and the launcher's
// control server. It is the program's main window: destroying it ends the message loop.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/protocol/port_probe.h"
#include "win32/adapters/skin_pictures.h"

namespace lv::win32 {

class LauncherServer;

struct LauncherSettings {
  // The first port the control server tries.
  std::uint16_t server_port = lv::protocol::kLauncherPortStart;
};

class LauncherWindow {
 public:
  // Registers the window classes once per process; throws when it cannot.
  static void RegisterClasses(HINSTANCE instance);

  // Builds the window (hidden) and its controls, then starts the server. Throws when the
  // window or its skin cannot be made. COM must be initialised on this thread.
  LauncherWindow(HINSTANCE instance, const LauncherSettings& settings = {});
  ~LauncherWindow();
  LauncherWindow(const LauncherWindow&) = delete;
  LauncherWindow& operator=(const LauncherWindow&) = delete;

  // Centred on the work area, then shown as `show_command` asks.
  void Show(int show_command);
  HWND Handle() const { return window_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void CreateControls();
  void ApplyShape();
  // The window's own surface (key colour, pictures, version label) with the window's point
  // (left, top) at the origin of `dc`.
  void PaintSurface(HDC dc, int left, int top) const;
  void OnCommand(int command);
  // The close button and the window system's close: the server stops for good and the window
  // goes, which ends the loop.
  void Close();

  LauncherSettings settings_;
  HWND window_ = nullptr;
  SkinPicture background_;
  SkinPicture notice_;
  int scale_ = 1;
  // The logical pixels the pictures keep, as rectangles of the logic's cut.
  HRGN picture_shape_ = nullptr;
  HFONT font_ = nullptr;
  std::wstring version_text_;
  RECT version_place_{};
  HWND close_button_ = nullptr;
  HWND minimize_button_ = nullptr;
  // Where a "jumpto" address goes; the start-page browser takes it once the launcher has one.
  std::function<void(const std::u16string& address)> jump_to_;
  std::unique_ptr<LauncherServer> server_;
};

}  // namespace lv::win32
