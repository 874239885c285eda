/*
 * Builds the launcher's skinned link buttons and its debug address controls, and maps link
 * commands back to pages. One index ties a link together: its entry in kLinks, its place in
 * kLinkPlaces and its command's distance from first_command. The address box is subclassed so that
 * Enter posts the same command as the GO button.
 */
#include "win32/launcher/launcher_parts.h"

#include <commctrl.h>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "core/skin_scale.h"
#include "win32/adapters/skin_pictures.h"
#include "win32/adapters/wide_text.h"

namespace lv::win32 {
namespace {

struct Link {
  lv::launcher::LinkPage page;
  const char* pictures;
  const wchar_t* name;
};
// The order is a contract: entry i is drawn at kLinkPlaces[i] and answers first_command + i.
// Moving an entry moves its button and changes its command.
constexpr Link kLinks[] = {
    {lv::launcher::LinkPage::kOfficialSite, "launcher/link1_", L"官方网站"},
    {lv::launcher::LinkPage::kTopUp, "launcher/link2_", L"充值"},
    {lv::launcher::LinkPage::kCustomerService, "launcher/link3_", L"客服中心"},
    {lv::launcher::LinkPage::kGameCentre, "launcher/link4_", L"游戏中心"},
};

constexpr UINT_PTR kEnterSubclass = 1;

// The single-line box takes Enter for itself (the dialog keys would otherwise make it the
// window's default command) and answers it as the button's click.
LRESULT CALLBACK AddressBoxProc(HWND box, UINT message, WPARAM wparam, LPARAM lparam,
                                UINT_PTR /*id*/, DWORD_PTR go_command) {
  switch (message) {
    case WM_GETDLGCODE:
      // Windows asks with the pressed key in wparam. Only Enter is claimed, so Tab still moves the
      // focus as in any dialog.
      if (wparam == VK_RETURN)
        return DefSubclassProc(box, message, wparam, lparam) | DLGC_WANTALLKEYS;
      break;
    case WM_KEYDOWN:
      if (wparam == VK_RETURN) {
        // Posted rather than sent, so the box has finished with the key before the window acts on
        // the command.
        PostMessageW(GetParent(box), WM_COMMAND, MAKEWPARAM(go_command, BN_CLICKED), 0);
        return 0;
      }
      break;
    case WM_CHAR:
      // The box would answer the line break with a beep.
      if (wparam == L'\r') return 0;
      break;
    // The subclass must be gone before the window is; the message still goes on to DefSubclassProc
    // below.
    case WM_NCDESTROY: RemoveWindowSubclass(box, AddressBoxProc, kEnterSubclass); break;
    default: break;
  }
  return DefSubclassProc(box, message, wparam, lparam);
}

HWND CreateControl(HWND window, const wchar_t* kind, const wchar_t* text, DWORD style,
                   DWORD ex_style, const RECT& place, int command, HFONT font) {
  // For a child window the menu argument carries the control's id, which comes back in WM_COMMAND.
  // WS_VISIBLE is left out, so the control starts hidden.
  HWND control = CreateWindowExW(
      ex_style, kind, text, WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS | style, place.left, place.top,
      place.right - place.left, place.bottom - place.top, window,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(command)),
      reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE)), nullptr);
  if (control == nullptr) throw std::runtime_error("the launcher's debug controls cannot be made");
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return control;
}

}  // namespace

SkinnedButtonSkins LauncherButtonSkins(std::string_view normal, std::string_view down, int scale) {
  const PicturePixels normal_pixels = LoadSkinPixels(lv::skins::PictureName(normal, scale));
  SkinnedButtonSkins skins{SkinPicture(normal_pixels), SkinPicture(normal_pixels), {}};
  // With equal names the pixels already loaded serve again and no second picture is read.
  skins.down = down == normal ? SkinPicture(normal_pixels)
                              : SkinPicture(LoadSkinPixels(lv::skins::PictureName(down, scale)));
  return skins;
}

LinkButtons CreateLinkButtons(HWND window, int first_command, int scale,
                              const PaintBeneath& beneath) {
  LinkButtons buttons{};
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const std::string pictures = kLinks[i].pictures;
    // Every button is 128 x 35, in the panel's top left.
    RECT place = kLinkPlaces[i];
    // Evens out the fourth place, which is 36 high: its bottom of 240 becomes 239, like the
    // others.
    place.bottom = place.top + 35;
    buttons[i] = CreateSkinnedButton(
        window, place, first_command + static_cast<int>(i), kLinks[i].name,
        LauncherButtonSkins(pictures + "normal", pictures + "down", scale), beneath);
    if (buttons[i] == nullptr)
      throw std::runtime_error("the launcher's link buttons cannot be made");
    // The style is read first so that its other bits survive. WS_CLIPSIBLINGS keeps a button from
    // painting over the page's panel, which covers the same area.
    const LONG_PTR style = GetWindowLongPtrW(buttons[i], GWL_STYLE);
    SetWindowLongPtrW(buttons[i], GWL_STYLE, (style & ~LONG_PTR{WS_TABSTOP}) | WS_CLIPSIBLINGS);
  }
  return buttons;
}

bool LinkPageOfCommand(int command, int first_command, lv::launcher::LinkPage& page) {
  const int index = command - first_command;
  // With first_command 100, command 102 gives index 2, the customer service page. 99 gives -1 and
  // 104 gives 4: both return false and leave `page` untouched.
  if (index < 0 || index >= static_cast<int>(std::size(kLinks))) return false;
  page = kLinks[index].page;
  return true;
}

DebugControls CreateDebugControls(HWND window, int go_command, HFONT font,
                                  const std::u16string& address_text) {
  DebugControls controls;
  controls.address_box = CreateControl(window, L"EDIT", Wide(address_text).c_str(), ES_AUTOHSCROLL,
                                       WS_EX_CLIENTEDGE, kAddressBoxPlace, 0, font);
  controls.go_button =
      CreateControl(window, L"BUTTON", L"GO", BS_PUSHBUTTON, 0, kGoButtonPlace, go_command, font);
  // The command travels as the subclass's reference data and reaches AddressBoxProc as its last
  // parameter.
  if (!SetWindowSubclass(controls.address_box, AddressBoxProc, kEnterSubclass,
                         static_cast<DWORD_PTR>(go_command)))
    throw std::runtime_error("the launcher's address box cannot take Enter");
  return controls;
}

std::u16string ControlText(HWND control) {
  // One more than the length, for the terminating null: "abc" needs 4 places, GetWindowTextW
  // returns 3, and the resize drops the null. An empty text or a failed read returns 0 and gives
  // an empty string.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return {text.begin(), text.end()};
}

}  // namespace lv::win32
