// The skinned button as a child window of its own: three pictures (normal, hover, pressed)
// chosen by the shared button rules (core/graphic_button_rules.h), a click posted to its parent
// as WM_COMMAND (BN_CLICKED), Space and Enter while it has the keyboard focus, and its window
// text as the name screen readers announce.
#pragma once

#include <windows.h>

#include <functional>

#include "win32/adapters/skin_pictures.h"

namespace lv::win32 {

// Paints what lies beneath the button (its parent's own surface) into `dc`, whose origin is the
// button's top-left corner at `left`, `top` of the parent.
using PaintBeneath = std::function<void(HDC dc, int left, int top)>;

struct SkinnedButtonSkins {
  SkinPicture normal;
  SkinPicture over;
  SkinPicture down;
};

// Registers the window class once per process; true when it is registered.
bool RegisterSkinnedButtonClass(HINSTANCE instance);

// A visible, tab-stop child of `parent` at `place`; `command` is the WM_COMMAND id its clicks
// post to the parent (0: no handler, a release only redraws). `name` is the accessible name.
// Null when the window cannot be made. The button owns its pictures.
HWND CreateSkinnedButton(HWND parent, const RECT& place, int command, const wchar_t* name,
                         SkinnedButtonSkins skins, PaintBeneath paint_beneath);

}  // namespace lv::win32
