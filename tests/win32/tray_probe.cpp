// A window test's stand-in for the game window: a plain window that owns the shell's real
// GameTray, so that the tray can be tried under Wine on its own. Keys in the window: H hides it
// to the tray, B asks for a balloon with the warning icon. Every event of the tray is a line in the
// file LV_TRAY_PROBE_LOG; the menu's 退出游戏 ends the probe with exit code 0. Built for the tests
// only, never shipped.
//
// `tray_probe click single|double|right` is the player's mouse on the docked icon instead: this
// Wine places an icon docked in an X tray nowhere on its own screen, so a real click on it finds
// another window; the click's messages are posted to the notification area's icon window (the
// visible window of the area's process that is neither the area nor a tooltip, or its innermost
// child), which hands them to the tray as a click would.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "win32/game/game_tray.h"

namespace {

std::FILE* log_file = nullptr;
std::unique_ptr<lv::win32::GameTray> tray;

void Log(const char* line) {
  if (log_file == nullptr) return;
  std::fputs(line, log_file);
  std::fputc('\n', log_file);
  std::fflush(log_file);
}

void LogHeld(const char* what) {
  Log((std::string(what) + " held " + (tray->RestoreKeyHeld() ? "1" : "0")).c_str());
}

LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_KEYUP:
      // On the release: a window hidden on the press would never hear of it, and the key would
      // stay down for the next press.
      if (!tray) break;
      if (wparam == 'H') {
        tray->HideToTray();
        LogHeld("hidden");
      } else if (wparam == 'B') {
        tray->ShowProtocolBalloon({u"服务器消息", u"第一行\n第二行", 2});
        Log("balloon asked");
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      FillRect(dc, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      EndPaint(window, &paint);
      return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

struct IconSearch {
  DWORD area_process = 0;
  HWND found = nullptr;
};

BOOL CALLBACK FindIconWindow(HWND window, LPARAM context) {
  auto& search = *reinterpret_cast<IconSearch*>(context);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (process != search.area_process || !IsWindowVisible(window) ||
      std::wstring(name) == L"Shell_TrayWnd" || std::wstring(name) == L"tooltips_class32")
    return TRUE;
  // Docked, the icon's window is the innermost of the windows that stand for the X tray.
  while (HWND child = GetWindow(window, GW_CHILD)) window = child;
  search.found = window;
  return FALSE;
}

HWND DockedIconWindow() {
  IconSearch search;
  HWND area = FindWindowW(L"Shell_TrayWnd", nullptr);
  if (area == nullptr) return nullptr;
  GetWindowThreadProcessId(area, &search.area_process);
  EnumWindows(FindIconWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

int Click(const std::wstring& how) {
  HWND icon = DockedIconWindow();
  if (icon == nullptr) {
    Log("click: no icon window");
    return 1;
  }
  const LPARAM at = MAKELPARAM(4, 4);
  PostMessageW(icon, WM_MOUSEMOVE, 0, at);
  if (how == L"right") {
    PostMessageW(icon, WM_RBUTTONDOWN, MK_RBUTTON, at);
    PostMessageW(icon, WM_RBUTTONUP, 0, at);
  } else {
    PostMessageW(icon, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(icon, WM_LBUTTONUP, 0, at);
    if (how == L"double") {
      PostMessageW(icon, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
      PostMessageW(icon, WM_LBUTTONUP, 0, at);
    }
  }
  Log("clicked");
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  if (const wchar_t* path = _wgetenv(L"LV_TRAY_PROBE_LOG")) log_file = _wfopen(path, L"a");
  int arguments = 0;
  wchar_t** argument = CommandLineToArgvW(GetCommandLineW(), &arguments);
  if (arguments == 3 && std::wstring(argument[1]) == L"click") return Click(argument[2]);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = ProbeProc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
  window_class.lpszClassName = L"LanternvaleTrayProbe";
  RegisterClassExW(&window_class);
  HWND game =
      CreateWindowExW(WS_EX_APPWINDOW, L"LanternvaleTrayProbe", L"Tray probe", WS_OVERLAPPEDWINDOW,
                      300, 200, 480, 320, nullptr, nullptr, instance, nullptr);
  tray = std::make_unique<lv::win32::GameTray>(
      instance, game,
      lv::win32::GameTrayEvents{
          .exit_requested =
              [game] {
                Log("exit requested");
                DestroyWindow(game);
              },
          .page_muted_changed = [](bool muted) { Log(muted ? "muted 1" : "muted 0"); },
          .restored = [] { LogHeld("restored"); }});
  const lv::game::GameSoundChoice choice = tray->SoundChoice();
  Log((std::string("choice ") + (choice.muted ? "1 " : "0 ") +
       (choice.mute_while_hidden ? "1" : "0"))
          .c_str());
  ShowWindow(game, SW_SHOW);
  tray->SetGameRunning(true);
  tray->SetIconVisible(true);
  Log("ready");
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  tray.reset();
  Log("ended");
  if (log_file != nullptr) std::fclose(log_file);
  return 0;
}
