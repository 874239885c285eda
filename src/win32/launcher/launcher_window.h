// The launcher in the Windows shell: a fixed-size, frameless window cut out along its skin by a
// window region (the same cut as the Qt launcher's, from the same pictures), moved by its
// artwork, with the start page in its browser, the skinned minimize, close, cache and link
// buttons, the version label, the debug address box and the launcher's control server. It is
// the program's main window: destroying it ends the message loop.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/protocol/port_probe.h"
#include "lanternvale/build_config.h"
#include "win32/adapters/browser.h"
#include "win32/adapters/input_filter.h"
#include "win32/adapters/skin_pictures.h"
#include "win32/launcher/launcher_parts.h"

namespace lv::win32 {

class LauncherPage;
class LauncherServer;

// What the launcher is started with: the build's values unless a test points it elsewhere.
struct LauncherSettings {
  // The sales channel; 0 starts the debug mode (address box and "GO").
  int channel = lv::config::kChannelId;
  // The start page's host (and port).
  std::string start_page_host{lv::config::kStartPageHost};
  // The first port the control server tries.
  std::uint16_t server_port = lv::protocol::kLauncherPortStart;
};

struct LauncherEvents {
  // The page handed over a game address; the launcher has already stopped its server, blanked
  // and stopped its browser, and hides itself as soon as this returns: the game window shows
  // first, so that the desktop never shows between the two.
  std::function<void(const std::u16string& game_address)> hand_off;
};

class LauncherWindow {
 public:
  // Registers the window classes once per process; throws when it cannot.
  static void RegisterClasses(HINSTANCE instance);

  // Installs the launcher's input filter into `filters`, builds the window (hidden) and its
  // controls with its browser from `browsers`, opens the first pages, ensures the desktop
  // shortcut, then starts the server. Throws when the window or its skin cannot be made. COM
  // must be initialised on this thread.
  LauncherWindow(HINSTANCE instance, InputFilterSlot& filters, const BrowserFactory& browsers,
                 LauncherEvents events, const LauncherSettings& settings = {});
  ~LauncherWindow();
  LauncherWindow(const LauncherWindow&) = delete;
  LauncherWindow& operator=(const LauncherWindow&) = delete;

  // Centred on the work area, then shown as `show_command` asks.
  void Show(int show_command);
  // The return from the game: shown where it was, the start page loaded anew.
  void ShowWithStartPage();
  HWND Handle() const { return window_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void CreateControls(const BrowserFactory& browsers);
  void OrderChildren();
  void ApplyShape();
  // The window's own surface (key colour, pictures, version label) with the window's point
  // (left, top) at the origin of `dc`.
  void PaintSurface(HDC dc, int left, int top) const;
  void OnCommand(int command);
  void LoadStartPage();
  void StartServer();
  void StopServer();
  void SetBusy(bool busy);
  // The close button and the window system's close: the server stops for good and the window
  // goes, which ends the loop.
  void Close();

  LauncherSettings settings_;
  LauncherEvents events_;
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
  HWND clear_cache_button_ = nullptr;
  LinkButtons link_buttons_{};
  DebugControls debug_{};
  // The cache is being cleared: the window takes no input and shows the hourglass.
  bool busy_ = false;
  std::unique_ptr<LauncherPage> page_;
  std::unique_ptr<LauncherServer> server_;
};

}  // namespace lv::win32
