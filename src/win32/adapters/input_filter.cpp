/*
 * Turns Windows messages into the shared input record. InputEventOf reads a queued message and
 * hands keys to InputEventOfBrowserKey, which also serves the keys that the browser reports
 * itself. Nothing is stored between calls; only the Ctrl key is looked up from outside the
 * arguments.
 */
#include "win32/adapters/input_filter.h"

namespace lv::win32 {

namespace {

// Letter keys have their capital's character code as virtual key, so 'N' matches with or without
// Shift.
lv::Key KeyOf(UINT virtual_key) {
  switch (virtual_key) {
    case 'N': return lv::Key::kN;
    case VK_F5: return lv::Key::kF5;
    case VK_F9: return lv::Key::kF9;
    case VK_F11: return lv::Key::kF11;
    case VK_RETURN: return lv::Key::kReturn;
    case VK_ESCAPE: return lv::Key::kEscape;
    case VK_BACK: return lv::Key::kBack;
    case VK_LEFT: return lv::Key::kLeft;
    case VK_RIGHT: return lv::Key::kRight;
    default: return lv::Key::kOther;
  }
}

// Presses, double clicks and the context menu request count; a right button's release does not.
bool IsRightButtonMessage(UINT message) {
  switch (message) {
    case WM_CONTEXTMENU:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: return true;
    default: return false;
  }
}

}  // namespace

lv::InputEvent InputEventOfBrowserKey(UINT virtual_key, bool repeat, bool released) {
  lv::InputEvent event;
  event.kind = released ? lv::InputKind::kKeyUp : lv::InputKind::kKeyDown;
  event.key = KeyOf(virtual_key);
  event.auto_repeat = repeat;
  event.released = released;
  // GetKeyState sets the high bit of its 16-bit result for a key that is down, which makes it
  // negative. It reflects the messages this thread has taken so far, not the keyboard at this
  // instant.
  event.ctrl_down = GetKeyState(VK_CONTROL) < 0;
  event.target_in_browser = true;
  return event;
}

lv::InputEvent InputEventOf(const MSG& message, HWND browser_host) {
  lv::InputEvent event;
  // IsChild accepts descendants at any depth but not the host itself, hence the separate
  // comparison.
  const bool in_browser =
      browser_host != nullptr && message.hwnd != nullptr &&
      (message.hwnd == browser_host || IsChild(browser_host, message.hwnd) != FALSE);
  switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      const bool released = message.message == WM_KEYUP || message.message == WM_SYSKEYUP;
      // Bit 30: the key was down before this message (a held key's repeat).
      const bool repeat = !released && (message.lParam & (LPARAM{1} << 30)) != 0;
      event = InputEventOfBrowserKey(static_cast<UINT>(message.wParam), repeat, released);
      // The shared helper marks its keys as the browser's; a queued key may belong to any window,
      // so the window test replaces that mark.
      event.target_in_browser = in_browser;
      return event;
    }
    case WM_SYSCOMMAND: event.kind = lv::InputKind::kWindowCommand; return event;
    default: break;
  }
  if (IsRightButtonMessage(message.message)) {
    event.kind = lv::InputKind::kRightButton;
    event.target_in_browser = in_browser;
  }
  return event;
}

}  // namespace lv::win32
