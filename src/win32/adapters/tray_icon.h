// The program's icon in the notification area of the taskbar, with its balloons. One window of
// ours owns it and receives its mouse messages; the icon itself decides nothing.
#pragma once

#include <windows.h>

#include <shellapi.h>
#include <string>
#include <string_view>

#include "core/protocol/control_protocol.h"

namespace lv::win32 {

class TrayIcon {
 public:
  // How long a balloon stays, where the system still asks (later systems keep their own time).
  static constexpr UINT kBalloonTimeoutMs = 10000;

  // Hidden at first. owner receives callback_message with the mouse message (WM_LBUTTONDBLCLK,
  // WM_RBUTTONUP, ...) in the low word of lParam. The picture is the program's icon resource
  // icon_id, in the size the system gives small icons.
  TrayIcon(HINSTANCE instance, HWND owner, UINT callback_message, WORD icon_id, std::wstring tip);
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // Adds or removes the icon. Gives false when the icon is to show but no notification area
  // took it (none is running).
  bool SetVisible(bool visible);
  // Whether the icon is to show, taken or not.
  bool Visible() const { return visible_; }
  // The notification area was made anew (the taskbar restarted): a shown icon is added again.
  // Gives whether the area took it.
  bool AddAgain();

  // A balloon from the icon with the kind's picture; nothing where the icon is not in the area.
  void ShowBalloon(std::u16string_view title, std::u16string_view text,
                   lv::protocol::BalloonIcon icon);

 private:
  NOTIFYICONDATAW Data() const;
  bool Add();

  HWND owner_;
  UINT callback_message_;
  HICON icon_;
  std::wstring tip_;
  bool visible_ = false;
  bool added_ = false;
};

}  // namespace lv::win32
