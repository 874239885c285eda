/*
 * Asks the X server in two round trips whether the compositing selection has an owner; a missing
 * connection or a failed reply counts as no.
 */
#include "adapters/x11_compositing.h"

#include <QGuiApplication>
#include <cstdlib>

#ifdef LV_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace lv {

bool X11CompositingManagerRunning() {
#ifdef LV_HAVE_XCB
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (c == nullptr) return false;
  static constexpr char kSelection[] = "_NET_WM_CM_S0";
  // The 1 asks for an existing atom only, so the question does not create the name. The length
  // leaves out the terminating zero: 14 - 1 = 13.
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof kSelection - 1, kSelection), nullptr);
  if (atom == nullptr) return false;
  const xcb_atom_t selection = atom->atom;
  std::free(atom);
  if (selection == XCB_ATOM_NONE) return false;  // never interned: nobody owns it
  xcb_get_selection_owner_reply_t* owner =
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
  const bool owned = owner != nullptr && owner->owner != XCB_WINDOW_NONE;
  // Null after a failed request, which free accepts.
  std::free(owner);
  return owned;
#else
  return false;
#endif
}

}  // namespace lv
