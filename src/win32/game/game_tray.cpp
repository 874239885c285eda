#include "win32/game/game_tray.h"

#include <shellapi.h>
#include <string>

#include "win32/adapters/wide_text.h"

namespace lv::win32 {
namespace {

constexpr wchar_t kClassName[] = L"LanternvaleGameTray";
constexpr UINT kIconMessage = WM_APP + 20;
constexpr UINT kIconId = 1;
// The program icon's resource id (lanternvale.rc).
constexpr WORD kProgramIcon = 1;

DWORD InfoFlags(lv::protocol::BalloonIcon icon) {
  switch (icon) {
    case lv::protocol::BalloonIcon::kInfo: return NIIF_INFO;
    case lv::protocol::BalloonIcon::kWarning: return NIIF_WARNING;
    case lv::protocol::BalloonIcon::kError: return NIIF_ERROR;
    case lv::protocol::BalloonIcon::kNone: break;
  }
  return NIIF_NONE;
}

template <std::size_t N>
void CopyInto(wchar_t (&target)[N], const std::wstring& text) {
  const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
  text.copy(target, n);
  target[n] = L'\0';
}

}  // namespace

GameTray::GameTray(HINSTANCE instance, HWND game_window, GameTrayEvents events)
    : instance_(instance), game_window_(game_window), events_(std::move(events)) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = instance_;
  window_class.lpszClassName = kClassName;
  RegisterClassExW(&window_class);
  messages_ =
      CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance_, nullptr);
  if (messages_ != nullptr)
    SetWindowLongPtrW(messages_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  muted_ = PageMuted();
}

GameTray::~GameTray() {
  SetIconVisible(false);
  if (messages_ != nullptr) DestroyWindow(messages_);
}

void GameTray::SetIconVisible(bool visible) {
  if (visible == icon_visible_ || messages_ == nullptr) return;
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = messages_;
  data.uID = kIconId;
  // Marked first: an icon the system can no longer remove does not hold anything up.
  icon_visible_ = visible;
  if (visible) {
    data.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
    data.uCallbackMessage = kIconMessage;
    data.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(kProgramIcon));
    CopyInto(data.szTip, L"Lanternvale");
    Shell_NotifyIconW(NIM_ADD, &data);
  } else {
    Shell_NotifyIconW(NIM_DELETE, &data);
  }
}

void GameTray::HideToTray() {
  if (!lv::game::ShouldHideToTray(IsWindowVisible(game_window_) != FALSE)) return;
  ShowWindow(game_window_, SW_HIDE);
  TellMuted();
  ShowBalloon(Wide(lv::game::kHiddenBalloonTitle).c_str(),
              Wide(lv::game::kHiddenBalloonText).c_str());
}

void GameTray::RestoreFromTray() {
  const lv::game::TrayRestore restore = lv::game::DecideRestoreFromTray(
      IsWindowVisible(game_window_) != FALSE, IsIconic(game_window_) != FALSE);
  if (restore.show) ShowWindow(game_window_, SW_SHOW);
  if (restore.set_maximized_state) ShowWindow(game_window_, SW_SHOWMAXIMIZED);
  TellMuted();
  if (events_.restored) events_.restored();
}

bool GameTray::PageMuted() const {
  return lv::game::GamePageMuted(sound_choice_, IsWindowVisible(game_window_) == FALSE);
}

void GameTray::TellMuted() {
  const bool muted = PageMuted();
  if (muted == muted_) return;
  muted_ = muted;
  if (events_.page_muted_changed) events_.page_muted_changed(muted);
}

void GameTray::SetMessageIcon(lv::protocol::BalloonIcon icon) { message_icon_ = icon; }

void GameTray::ShowProtocolBalloon(const lv::protocol::BalloonRequest& balloon) {
  if (const auto icon = lv::protocol::BalloonIconFromKind(balloon.kind)) message_icon_ = *icon;
  ShowBalloon(Wide(balloon.title).c_str(), Wide(balloon.text).c_str());
}

void GameTray::ShowBalloon(const wchar_t* title, const wchar_t* text) {
  if (!icon_visible_) return;
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = messages_;
  data.uID = kIconId;
  data.uFlags = NIF_INFO;
  data.dwInfoFlags = InfoFlags(message_icon_);
  CopyInto(data.szInfoTitle, title);
  CopyInto(data.szInfo, text);
  Shell_NotifyIconW(NIM_MODIFY, &data);
}

LRESULT CALLBACK GameTray::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<GameTray*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self != nullptr && message == kIconMessage && LOWORD(lparam) == WM_LBUTTONDBLCLK) {
    self->RestoreFromTray();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace lv::win32
