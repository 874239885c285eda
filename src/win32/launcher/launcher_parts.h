// The launcher's controls made from its skin and the system's controls: the skinned buttons with
// their pictures, the four link buttons under the page, and the debug address box with its "GO".
#pragma once

#include <windows.h>

#include <array>
#include <string>
#include <string_view>

#include "core/launcher/link_address.h"
#include "win32/widgets/skinned_button.h"

namespace lv::win32 {

// A button's pictures: hover as normal, pressed as `down` (the normal one when equal).
SkinnedButtonSkins LauncherButtonSkins(std::string_view normal, std::string_view down, int scale);

// The four link buttons, left to right, at their places in `window`; their clicks post
// `first_command` + 0..3 in the order of LinkPageOfCommand. They take no Tab stop: they lie
// under the page, where neither the pointer nor Tab reaches them; assistive technology still
// finds them by name. Throws when one cannot be made.
using LinkButtons = std::array<HWND, 4>;
LinkButtons CreateLinkButtons(HWND window, int first_command, int scale,
                              const PaintBeneath& beneath);
// The link page of a link button's command, when `command` is one.
bool LinkPageOfCommand(int command, int first_command, lv::launcher::LinkPage& page);

// The debug address box and its button, hidden; Enter in the box posts `go_command` as the
// button's click does. Throws when they cannot be made.
struct DebugControls {
  HWND address_box = nullptr;
  HWND go_button = nullptr;
};
DebugControls CreateDebugControls(HWND window, int go_command, HFONT font,
                                  const std::u16string& address_text);
// A control's text as it stands.
std::u16string ControlText(HWND control);
inline constexpr RECT kAddressBoxPlace{128, 587, 128 + 329, 587 + 21};
inline constexpr RECT kGoButtonPlace{471, 585, 471 + 75, 585 + 25};

// The link buttons' places (the fourth panel is a pixel taller than its button).
inline constexpr std::array<RECT, 4> kLinkPlaces{{{490, 204, 490 + 128, 204 + 35},
                                                  {620, 204, 620 + 128, 204 + 35},
                                                  {750, 204, 750 + 128, 204 + 35},
                                                  {880, 204, 880 + 128, 204 + 36}}};

}  // namespace lv::win32
