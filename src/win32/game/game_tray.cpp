#include "win32/game/game_tray.h"

#include <chrono>
#include <commctrl.h>
#include <stdexcept>

#include "win32/adapters/exception_box.h"
#include "win32/adapters/program_settings.h"

namespace lv::win32 {
namespace {

constexpr wchar_t kClassName[] = L"LanternvaleGameTray";
// The icon's mouse messages, and the menu's 退出游戏 once the menu's loop is over.
constexpr UINT kIconMessage = WM_APP + 1;
constexpr UINT kExitMessage = WM_APP + 2;
// Posted at every show or hide of the game window: once the windows have settled (a return to
// the launcher hides one and shows another), F9 is held or let go.
constexpr UINT kSettledMessage = WM_APP + 3;
constexpr int kRestoreHotKey = 1;
constexpr UINT_PTR kWatchId = 1;
// The program's icon (lanternvale.rc).
constexpr WORD kProgramIcon = 1;

// A shown window of the program other than the tray's own and one about to be hidden.
struct WindowSearch {
  HWND own;
  HWND leaving;
  bool shown = false;
};

BOOL CALLBACK FindShownWindow(HWND window, LPARAM context) {
  auto& search = *reinterpret_cast<WindowSearch*>(context);
  if (window == search.own || window == search.leaving || !IsWindowVisible(window)) return TRUE;
  search.shown = true;
  return FALSE;
}

enum MenuCommand : UINT { kShowGame = 1, kMute, kMuteWhileHidden, kExitGame };

HWND CreateTrayWindow(HINSTANCE instance, WNDPROC procedure, void* self) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.lpszClassName = kClassName;
  if (RegisterClassExW(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    throw std::runtime_error("the tray's window class cannot be registered");
  // A top-level window, never shown: a message-only one would not hear of a taskbar that
  // restarts.
  HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                nullptr, instance, self);
  if (window == nullptr) throw std::runtime_error("the tray's window cannot be made");
  return window;
}

}  // namespace

GameTray::GameTray(HINSTANCE instance, HWND game_window, GameTrayEvents events)
    : game_window_(game_window),
      events_(std::move(events)),
      window_(CreateTrayWindow(instance, WindowProc, this)),
      taskbar_created_(RegisterWindowMessageW(L"TaskbarCreated")),
      icon_(instance, window_, kIconMessage, kProgramIcon, L"Lanternvale"),
      sound_choice_(LoadGameSoundChoice()) {
  // The taskbar's message reaches us also where the program runs with more rights than it.
  if (taskbar_created_ != 0)
    ChangeWindowMessageFilterEx(window_, taskbar_created_, MSGFLT_ALLOW, nullptr);
  // The game window's showing and hiding, for the sound and F9.
  watching_game_window_ =
      game_window_ != nullptr && SetWindowSubclass(game_window_, GameWindowWatch, kWatchId,
                                                   reinterpret_cast<DWORD_PTR>(this)) != FALSE;
}

GameTray::~GameTray() {
  if (watching_game_window_ && IsWindow(game_window_))
    RemoveWindowSubclass(game_window_, GameWindowWatch, kWatchId);
  if (restore_key_held_) UnregisterHotKey(window_, kRestoreHotKey);
  icon_.SetVisible(false);
  DestroyWindow(window_);
}

void GameTray::SetIconVisible(bool visible) { area_took_icon_ = icon_.SetVisible(visible); }

bool GameTray::PageMuted() const {
  return lv::game::GamePageMuted(sound_choice_, IsWindowVisible(game_window_) == FALSE);
}

// ---- hiding and bringing back ----

void GameTray::HideToTray() {
  if (!lv::game::ShouldHideToTray(IsWindowVisible(game_window_) != FALSE)) return;
  const lv::game::HideDecision decision = lv::game::DecideHide(
      DesktopNow(), icon_.Visible() ? lv::game::GameIcon::kShown : lv::game::GameIcon::kHidden);
  if (decision.way == lv::game::HideWay::kHideToTray) {
    // Held before the window goes, so that an F9 pressed as soon as it is gone finds it.
    UpdateRestoreKey(game_window_);
    ShowWindow(game_window_, SW_HIDE);
  } else {
    // Nothing to bring a hidden window back from: the taskbar keeps it.
    ShowWindow(game_window_, SW_MINIMIZE);
  }
  ShowBalloon(decision.balloon, lv::game::kHiddenBalloonTitle,
              lv::game::HiddenBalloonText(decision.way));
}

void GameTray::RestoreFromTray() {
  const lv::game::TrayRestore restore = lv::game::DecideRestoreFromTray(
      IsWindowVisible(game_window_) != FALSE, IsIconic(game_window_) != FALSE);
  // Shown as it was: the place and size it had, maximized if it was.
  if (restore.show) ShowWindow(game_window_, SW_SHOW);
  if (restore.set_maximized_state) ShowWindow(game_window_, SW_SHOWMAXIMIZED);
  if (!restore.show && !restore.set_maximized_state) return;
  SetForegroundWindow(game_window_);
  UpdateRestoreKey(nullptr);
  if (events_.restored) events_.restored();
}

void GameTray::OnGameWindowShownOrHidden() {
  if (events_.page_muted_changed) events_.page_muted_changed(PageMuted());
  PostMessageW(window_, kSettledMessage, 0, 0);
}

// ---- F9 ----

bool GameTray::AnyWindowShown(HWND leaving) const {
  WindowSearch search{window_, leaving};
  // The program's windows are this thread's top-level windows; the icon's and the balloons'
  // windows belong to the taskbar.
  EnumThreadWindows(GetCurrentThreadId(), FindShownWindow, reinterpret_cast<LPARAM>(&search));
  return search.shown;
}

void GameTray::UpdateRestoreKey(HWND leaving) {
  const bool hold = lv::game::KeepRestoreKey(game_running_, AnyWindowShown(leaving));
  if (hold == restore_key_held_) return;
  if (hold) {
    // Another program that holds F9 already keeps it; F9 then works only over our windows.
    restore_key_held_ = RegisterHotKey(window_, kRestoreHotKey, MOD_NOREPEAT, VK_F9) != FALSE;
  } else {
    UnregisterHotKey(window_, kRestoreHotKey);
    restore_key_held_ = false;
  }
}

// ---- balloons ----

lv::game::DesktopOffer GameTray::DesktopNow() const {
  // The taskbar has no other way for a balloon than its notification area.
  return {.tray_available = area_took_icon_, .notification_service = false};
}

void GameTray::ShowBalloon(lv::game::BalloonWay way, std::u16string_view title,
                           std::u16string_view text) {
  if (way == lv::game::BalloonWay::kTray) icon_.ShowBalloon(title, text, message_icon_);
}

void GameTray::ShowProtocolBalloon(const lv::protocol::BalloonRequest& balloon) {
  if (const auto icon = lv::protocol::BalloonIconFromKind(balloon.kind)) SetMessageIcon(*icon);
  // Back at the launcher the game's icon is hidden: no balloon.
  if (!icon_.Visible()) return;
  ShowBalloon(lv::game::DecideBalloonWay(DesktopNow(), lv::game::GameIcon::kShown), balloon.title,
              balloon.text);
}

// ---- the icon and its menu ----

void GameTray::OnIconMessage(UINT mouse_message) {
  switch (mouse_message) {
    case WM_LBUTTONDBLCLK:
      if (lv::game::ClickRestoresGame(lv::game::TrayHost::kNotificationArea,
                                      lv::game::TrayClick::kDouble))
        RestoreFromTray();
      break;
    case WM_RBUTTONUP: ShowMenu(); break;
    default: break;
  }
}

void GameTray::ShowMenu() {
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return;
  const auto ticked = [](bool on) { return MF_STRING | (on ? MF_CHECKED : MF_UNCHECKED); };
  AppendMenuW(menu, MF_STRING, kShowGame, L"显示游戏");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, ticked(sound_choice_.muted), kMute, L"静音");
  AppendMenuW(menu, ticked(sound_choice_.mute_while_hidden), kMuteWhileHidden, L"隐藏时静音");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, kExitGame, L"退出游戏");
  POINT at{};
  GetCursorPos(&at);
  // Without the foreground the menu would not close when the player clicks elsewhere, and
  // without a message after it the next click on the icon would find it still half open.
  SetForegroundWindow(window_);
  const UINT align = GetSystemMetrics(SM_MENUDROPALIGNMENT) != 0 ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
  const auto command =
      static_cast<UINT>(TrackPopupMenu(menu, align | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
                                       at.x, at.y, 0, window_, nullptr));
  PostMessageW(window_, WM_NULL, 0, 0);
  DestroyMenu(menu);
  OnMenuCommand(command);
}

void GameTray::OnMenuCommand(UINT command) {
  switch (command) {
    case kShowGame: RestoreFromTray(); break;
    case kMute:
    case kMuteWhileHidden:
      if (command == kMute)
        sound_choice_.muted = !sound_choice_.muted;
      else
        sound_choice_.mute_while_hidden = !sound_choice_.mute_while_hidden;
      // Kept for the next run where the folder can be written; this run has it anyway.
      SaveGameSoundChoice(sound_choice_);
      if (events_.page_muted_changed) events_.page_muted_changed(PageMuted());
      break;
    case kExitGame:
      // The exit flow's question runs a loop of its own, which must not run inside the menu's.
      PostMessageW(window_, kExitMessage, 0, 0);
      break;
    default: break;
  }
}

// ---- messages ----

LRESULT GameTray::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kIconMessage: OnIconMessage(LOWORD(lparam)); return 0;
    case kExitMessage:
      if (events_.exit_requested) events_.exit_requested();
      return 0;
    case kSettledMessage: UpdateRestoreKey(nullptr); return 0;
    case WM_HOTKEY:
      if (wparam == kRestoreHotKey) RestoreFromTray();
      return 0;
      return 0;
    default: break;
  }
  if (taskbar_created_ != 0 && message == taskbar_created_) {
    area_took_icon_ = icon_.AddAgain();
    return 0;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

LRESULT CALLBACK GameTray::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<GameTray*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<GameTray*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Until the constructor has the window, and after it is gone, nothing is ours to handle.
  if (self == nullptr || self->window_ != window)
    return DefWindowProcW(window, message, wparam, lparam);
  if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  try {
    return self->Handle(message, wparam, lparam);
  } catch (...) {
    // One message failed: say so, and the tray goes on.
    ShowExceptionBox(self->game_window_, CurrentExceptionText());
    return 0;
  }
}

LRESULT CALLBACK GameTray::GameWindowWatch(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                           UINT_PTR /*id*/, DWORD_PTR self) {
  auto* tray = reinterpret_cast<GameTray*>(self);
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(window, GameWindowWatch, kWatchId);
    tray->watching_game_window_ = false;
    return DefSubclassProc(window, message, wparam, lparam);
  }
  const LRESULT result = DefSubclassProc(window, message, wparam, lparam);
  if (message == WM_WINDOWPOSCHANGED) {
    const auto* place = reinterpret_cast<const WINDOWPOS*>(lparam);
    if ((place->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) != 0) {
      try {
        tray->OnGameWindowShownOrHidden();
      } catch (...) {
        ShowExceptionBox(window, CurrentExceptionText());
      }
    }
  }
  return result;
}

}  // namespace lv::win32
