/*
 * Shows a dark child panel with centred text and one push button, drawn with plain GDI. The
 * constructor makes both windows hidden; SetMessage stores the text and the button's action,
 * SetPlace sizes the panel and Show raises it. TextPlace is the one source of the layout: Paint
 * draws into its rectangle and PlaceButton hangs the button below it, so both follow a resize. A
 * click comes back from the button as WM_COMMAND to WindowProc, which runs the stored action.
 */
#include "win32/adapters/browser_notice.h"

#include <utility>

#include "win32/adapters/wide_text.h"

namespace lv::win32 {
namespace {

constexpr wchar_t kClassName[] = L"LanternvaleBrowserNotice";
constexpr int kButtonCommand = 1;
// The loading page's dark brown and its grey text.
constexpr COLORREF kPageColour = RGB(0x0e, 0x09, 0x05);
constexpr COLORREF kTextColour = RGB(0xcc, 0xcc, 0xcc);

// The static's initialiser runs on the first call only, so later panels reuse the class. The class
// starts with DefWindowProcW because the constructor puts the real procedure into each window
// afterwards.
void RegisterClassOnce() {
  static const bool registered = [] {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.lpszClassName = kClassName;
    return RegisterClassExW(&window_class) != 0;
  }();
  (void)registered;
}

}  // namespace

BrowserNotice::BrowserNotice(HWND parent) {
  RegisterClassOnce();
  // WS_CLIPCHILDREN keeps Paint's fill from drawing over the button, and WS_EX_CONTROLPARENT lets
  // dialog-style Tab navigation reach it. The size is provisional until SetPlace.
  window_ = CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, L"", WS_CHILD | WS_CLIPCHILDREN, 0, 0,
                            10, 10, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window_) return;
  // The pointer goes in before the procedure, so WindowProc finds its object from the first
  // message it gets.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BrowserNotice::WindowProc));
  button_ = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 220, 30,
                            window_, reinterpret_cast<HMENU>(kButtonCommand),
                            GetModuleHandleW(nullptr), nullptr);
  SendMessageW(button_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
               FALSE);
}

BrowserNotice::~BrowserNotice() {
  if (window_) {
    // With the pointer cleared, the messages that DestroyWindow sends go to DefWindowProcW and not
    // into an object that is being destroyed. The button is destroyed with its parent.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

void BrowserNotice::SetMessage(std::u16string message, std::u16string button,
                               std::function<void()> on_button) {
  message_ = Wide(message);
  on_button_ = std::move(on_button);
  SetWindowTextW(button_, Wide(button).c_str());
  // SW_SHOWNA shows the button without activating it, so a new message does not move the keyboard
  // focus.
  ShowWindow(button_, button.empty() ? SW_HIDE : SW_SHOWNA);
  PlaceButton();
  InvalidateRect(window_, nullptr, TRUE);
}

void BrowserNotice::SetPlace(const RECT& place) {
  MoveWindow(window_, place.left, place.top, place.right - place.left, place.bottom - place.top,
             TRUE);
}

void BrowserNotice::Show(bool shown) {
  // Raised above its siblings each time it is shown, so that it covers a page window in the same
  // place.
  if (shown) SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ShowWindow(window_, shown ? SW_SHOWNA : SW_HIDE);
}

// Also false while a parent window is hidden, because IsWindowVisible looks at the whole parent
// chain.
bool BrowserNotice::Shown() const { return IsWindowVisible(window_) != FALSE; }

void BrowserNotice::Focus() { SetFocus(IsWindowVisible(button_) ? button_ : window_); }

LRESULT CALLBACK BrowserNotice::WindowProc(HWND window, UINT message, WPARAM wparam,
                                           LPARAM lparam) {
  auto* self = reinterpret_cast<BrowserNotice*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case WM_PAINT: self->Paint(); return 0;
    // Reports the background as erased: Paint fills the whole client area itself, and a separate
    // erase would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: self->PlaceButton(); return 0;
    case WM_COMMAND:
      if (LOWORD(wparam) == kButtonCommand && HIWORD(wparam) == BN_CLICKED && self->on_button_) {
        // A copy: the action may set another message (and with it another action).
        auto action = self->on_button_;
        action();
      }
      return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
  }
}

// The message, centred in the page, above the button.
RECT BrowserNotice::TextPlace() const {
  RECT client;
  GetClientRect(window_, &client);
  // In an 800 by 600 panel the text is 500 wide, from x 150 to 650 and from y 230 to 320. A panel
  // 400 wide gets 380, which leaves 10 on each side.
  const int width = client.right - client.left < 520 ? client.right - client.left - 20 : 500;
  const int left = (client.right - client.left - width) / 2;
  const int top = (client.bottom - client.top) / 2 - 70;
  return {left, top, left + width, top + 90};
}

void BrowserNotice::PlaceButton() {
  const RECT text = TextPlace();
  const int centre = (text.left + text.right) / 2;
  // 110 is half the button's width of 220. For the 800 by 600 panel the centre is 400, so the
  // button stands at x 290, y 330.
  SetWindowPos(button_, nullptr, centre - 110, text.bottom + 10, 220, 30,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void BrowserNotice::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  RECT client;
  GetClientRect(window_, &client);
  HBRUSH page = CreateSolidBrush(kPageColour);
  FillRect(dc, &client, page);
  DeleteObject(page);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kTextColour);
  HGDIOBJ old_font = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  RECT place = TextPlace();
  DrawTextW(dc, message_.c_str(), static_cast<int>(message_.size()), &place,
            DT_CENTER | DT_WORDBREAK);
  // The old font goes back before EndPaint releases the device context. The stock font is the
  // system's and is not deleted, unlike the brush above.
  SelectObject(dc, old_font);
  EndPaint(window_, &paint);
}

}  // namespace lv::win32
