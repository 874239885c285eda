#include "win32/widgets/skinned_button.h"

#include <memory>
#include <oleacc.h>
#include <utility>
#include <windowsx.h>

#include "core/graphic_button_rules.h"
#include "win32/adapters/exception_box.h"

namespace lv::win32 {
namespace {

using lv::button::Event;
using lv::button::MouseButton;
using lv::button::Picture;

constexpr wchar_t kClassName[] = L"LanternvaleSkinnedButton";

struct ButtonState {
  SkinnedButtonSkins skins;
  PaintBeneath paint_beneath;
  int command = 0;
  bool tracking_leave = false;
};

// The state of the button being made, until its window takes it at WM_NCCREATE: a window that
// fails later frees it at WM_NCDESTROY, one that never got that far leaves it here.
thread_local ButtonState* adopting = nullptr;

ButtonState* StateOf(HWND window) {
  return reinterpret_cast<ButtonState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

const SkinPicture& PictureOf(const ButtonState& state, Picture picture) {
  switch (picture) {
    case Picture::kOver: return state.skins.over;
    case Picture::kDown: return state.skins.down;
    case Picture::kNormal:
    case Picture::kNone: break;
  }
  return state.skins.normal;
}

// What the parent gives the button room for: a button wider or taller than its parent shows its
// whole picture squeezed into that part.
RECT VisiblePart(HWND window) {
  RECT own{};
  GetClientRect(window, &own);
  HWND parent = GetParent(window);
  RECT room{};
  if (parent == nullptr || !GetClientRect(parent, &room)) return own;
  MapWindowPoints(parent, window, reinterpret_cast<POINT*>(&room), 2);
  RECT visible{};
  IntersectRect(&visible, &own, &room);
  return visible;
}

// Draws the surface beneath, then the picture, through one off-screen bitmap (no flicker).
void Draw(HWND window, HDC dc, const ButtonState& state, Picture picture) {
  RECT client{};
  GetClientRect(window, &client);
  const int width = client.right;
  const int height = client.bottom;
  if (width <= 0 || height <= 0) return;
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP surface = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ old = SelectObject(memory, surface);
  if (state.paint_beneath) {
    POINT origin{0, 0};
    MapWindowPoints(window, GetParent(window), &origin, 1);
    state.paint_beneath(memory, origin.x, origin.y);
  }
  PictureOf(state, picture).Draw(memory, VisiblePart(window));
  if (GetFocus() == window) {
    // Only a button reached by Tab or clicked has the focus: show the keyboard where it is.
    RECT focus = VisiblePart(window);
    DrawFocusRect(memory, &focus);
  }
  BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteObject(surface);
  DeleteDC(memory);
}

// An event's picture drawn at once; kNone leaves what shows.
void DrawFor(HWND window, const ButtonState& state, Picture picture) {
  if (picture == Picture::kNone) return;
  HDC dc = GetDC(window);
  if (dc == nullptr) return;
  Draw(window, dc, state, picture);
  ReleaseDC(window, dc);
}

void Click(HWND window, const ButtonState& state) {
  // Posted: the parent may destroy the button in its handler, which must not happen while the
  // button is still in its own.
  PostMessageW(GetParent(window), WM_COMMAND, MAKEWPARAM(state.command, BN_CLICKED),
               reinterpret_cast<LPARAM>(window));
}

void Press(HWND window, ButtonState& state, MouseButton button) {
  SetCapture(window);
  DrawFor(window, state, lv::button::PictureFor(Event::kPress, button));
}

void Release(HWND window, ButtonState& state, MouseButton button, LPARAM at) {
  if (GetCapture() == window) ReleaseCapture();
  DrawFor(window, state, lv::button::PictureFor(Event::kRelease, button));
  // Signed: a release left of or above the button, with the mouse captured, is negative.
  if (lv::button::ReleaseClicks(button, state.command != 0, GET_X_LPARAM(at), GET_Y_LPARAM(at),
                                state.skins.normal.Width(), state.skins.normal.Height()))
    Click(window, state);
}

LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam, ButtonState& state) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      Draw(window, dc, state, lv::button::PictureFor(Event::kPaint));
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEMOVE:
      if (!state.tracking_leave) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window, 0};
        state.tracking_leave = TrackMouseEvent(&track) != FALSE;
        DrawFor(window, state, lv::button::PictureFor(Event::kEnter));
      }
      return 0;
    case WM_MOUSELEAVE:
      state.tracking_leave = false;
      DrawFor(window, state, lv::button::PictureFor(Event::kLeave));
      return 0;
    case WM_LBUTTONDOWN: Press(window, state, MouseButton::kLeft); return 0;
    case WM_RBUTTONDOWN: Press(window, state, MouseButton::kRight); return 0;
    case WM_MBUTTONDOWN: Press(window, state, MouseButton::kMiddle); return 0;
    case WM_LBUTTONUP: Release(window, state, MouseButton::kLeft, lparam); return 0;
    case WM_RBUTTONUP: Release(window, state, MouseButton::kRight, lparam); return 0;
    case WM_MBUTTONUP: Release(window, state, MouseButton::kMiddle, lparam); return 0;
    case WM_GETDLGCODE:
      // Space and Enter are the button's own, not the dialog navigation's.
      if (lparam != 0) {
        const MSG* key = reinterpret_cast<const MSG*>(lparam);
        if (key->message == WM_KEYDOWN && (key->wParam == VK_SPACE || key->wParam == VK_RETURN))
          return DLGC_WANTMESSAGE;
      }
      return DLGC_BUTTON;
    case WM_KEYDOWN:
      // A key held down clicks once.
      if ((wparam == VK_SPACE || wparam == VK_RETURN) && (lparam & (1L << 30)) == 0 &&
          state.command != 0)
        Click(window, state);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(window, nullptr, FALSE); return 0;
    case WM_GETOBJECT:
      // Screen readers see a push button named by the window text.
      if (static_cast<LONG>(lparam) == static_cast<LONG>(OBJID_CLIENT)) {
        IAccessible* accessible = nullptr;
        // The id from the interface's declaration, not oleacc's data object: the shell link ids
        // of the uuid library carry a second definition of it.
        if (SUCCEEDED(CreateStdAccessibleProxyW(window, L"Button", OBJID_CLIENT,
                                                __uuidof(IAccessible),
                                                reinterpret_cast<void**>(&accessible)))) {
          const LRESULT result = LresultFromObject(__uuidof(IAccessible), wparam, accessible);
          accessible->Release();
          return result;
        }
      }
      break;
    default: break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    SetWindowLongPtrW(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(std::exchange(adopting, nullptr)));
    return DefWindowProcW(window, message, wparam, lparam);
  }
  ButtonState* state = StateOf(window);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    delete state;
    return DefWindowProcW(window, message, wparam, lparam);
  }
  if (state == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  try {
    return Handle(window, message, wparam, lparam, *state);
  } catch (...) {
    // One message failed: say so, and the button goes on.
    ShowExceptionBox(window, CurrentExceptionText());
    return 0;
  }
}

}  // namespace

bool RegisterSkinnedButtonClass(HINSTANCE instance) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = ButtonProc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
  window_class.lpszClassName = kClassName;
  return RegisterClassExW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CreateSkinnedButton(HWND parent, const RECT& place, int command, const wchar_t* name,
                         SkinnedButtonSkins skins, PaintBeneath paint_beneath) {
  auto state = std::make_unique<ButtonState>();
  ButtonState* raw = state.get();
  state->skins = std::move(skins);
  state->paint_beneath = std::move(paint_beneath);
  state->command = command;
  adopting = raw;
  HWND button = CreateWindowExW(
      0, kClassName, name, WS_CHILD | WS_VISIBLE | WS_TABSTOP, place.left, place.top,
      place.right - place.left, place.bottom - place.top, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(command)),
      reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
  // Taken by the window (which frees it at WM_NCDESTROY) unless it is still waiting here.
  if (std::exchange(adopting, nullptr) != raw) state.release();
  return button;
}

}  // namespace lv::win32
