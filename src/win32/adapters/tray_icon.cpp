#include "win32/adapters/tray_icon.h"

#include <cstddef>
#include <shellapi.h>

#include "win32/adapters/wide_text.h"

namespace lv::win32 {
namespace {

constexpr UINT kIconId = 1;

DWORD InfoFlags(lv::protocol::BalloonIcon icon) {
  switch (icon) {
    case lv::protocol::BalloonIcon::kInfo: return NIIF_INFO;
    case lv::protocol::BalloonIcon::kWarning: return NIIF_WARNING;
    case lv::protocol::BalloonIcon::kError: return NIIF_ERROR;
    case lv::protocol::BalloonIcon::kNone: break;
  }
  return NIIF_NONE;
}

// The fields are fixed arrays; the texts given here are already cut to fit (the protocol's
// limits are the fields' sizes less the end), so this only guards the end.
template <std::size_t N>
void CopyInto(wchar_t (&field)[N], std::wstring_view text) {
  const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
  text.copy(field, n);
  field[n] = L'\0';
}

}  // namespace

TrayIcon::TrayIcon(HINSTANCE instance, HWND owner, UINT callback_message, WORD icon_id,
                   std::wstring tip)
    : owner_(owner),
      callback_message_(callback_message),
      icon_(static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(icon_id), IMAGE_ICON,
                                          GetSystemMetrics(SM_CXSMICON),
                                          GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR))),
      tip_(std::move(tip)) {}

TrayIcon::~TrayIcon() {
  SetVisible(false);
  if (icon_ != nullptr) DestroyIcon(icon_);
}

NOTIFYICONDATAW TrayIcon::Data() const {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = owner_;
  data.uID = kIconId;
  return data;
}

bool TrayIcon::Add() {
  NOTIFYICONDATAW data = Data();
  data.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
  data.uCallbackMessage = callback_message_;
  data.hIcon = icon_;
  CopyInto(data.szTip, tip_);
  added_ = Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
  return added_;
}

bool TrayIcon::SetVisible(bool visible) {
  if (visible == visible_) return !visible || added_;
  visible_ = visible;
  if (visible) return Add();
  if (added_) {
    NOTIFYICONDATAW data = Data();
    Shell_NotifyIconW(NIM_DELETE, &data);
    added_ = false;
  }
  return true;
}

bool TrayIcon::AddAgain() {
  if (!visible_) return true;
  // The old area is gone with everything it held; whatever it still holds goes first.
  NOTIFYICONDATAW data = Data();
  Shell_NotifyIconW(NIM_DELETE, &data);
  return Add();
}

void TrayIcon::ShowBalloon(std::u16string_view title, std::u16string_view text,
                           lv::protocol::BalloonIcon icon) {
  if (!added_) return;
  NOTIFYICONDATAW data = Data();
  data.uFlags = NIF_INFO;
  data.dwInfoFlags = InfoFlags(icon);
  data.uTimeout = kBalloonTimeoutMs;
  CopyInto(data.szInfoTitle, Wide(title));
  // An empty text would take the shown balloon away instead of showing one.
  CopyInto(data.szInfo, text.empty() ? std::wstring(L" ") : Wide(text));
  Shell_NotifyIconW(NIM_MODIFY, &data);
}

}  // namespace lv::win32
