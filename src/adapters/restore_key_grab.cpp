/*
 * Turns the Qt key into an X11 keysym once, at construction, and listens to native events from
 * then on. SetHeld resolves the keysym to a keycode and root window and grabs or releases the key
 * there; the event filter then picks out events for that pair, swallows them and queues the
 * callback. Without XCB, SetHeld changes nothing and the filter lets everything through.
 */
#include "adapters/restore_key_grab.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <cstdlib>
#include <vector>

#ifdef LV_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace lv {
namespace {

#ifdef LV_HAVE_XCB
// Null without a QGuiApplication or on a platform other than X11; SetHeld then returns early.
xcb_connection_t* Connection() {
  auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return app ? app->connection() : nullptr;
}

// The keycode that carries keysym in the current keyboard map, or 0.
xcb_keycode_t KeycodeFor(xcb_connection_t* c, xcb_keysym_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  // Both ends count: keycodes 8 to 255 make 248.
  const int count = setup->max_keycode - setup->min_keycode + 1;
  xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
      c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
  if (!reply) return 0;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
  const int per = reply->keysyms_per_keycode;
  xcb_keycode_t found = 0;
  for (int k = 0; k < count && !found; ++k) {
    for (int i = 0; i < per; ++i) {
      // The reply is one flat table, per entries to a keycode: with min_keycode 8 and per 7, entry
      // 469 belongs to k = 67, keycode 75.
      if (syms[k * per + i] == keysym) {
        found = static_cast<xcb_keycode_t>(setup->min_keycode + k);
        break;
      }
    }
  }
  // The caller owns the reply, and syms points into it, so it is freed only after the search.
  std::free(reply);
  return found;
}

// The modifier mask that Num Lock sets in this keyboard map (usually Mod2), or 0.
uint16_t NumLockMask(xcb_connection_t* c) {
  const xcb_keycode_t num_lock = KeycodeFor(c, 0xFF7F);  // XK_Num_Lock
  if (!num_lock) return 0;
  xcb_get_modifier_mapping_reply_t* reply =
      xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
  if (!reply) return 0;
  const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
  const int per = reply->keycodes_per_modifier;
  uint16_t mask = 0;
  for (int modifier = 0; modifier < 8 && !mask; ++modifier) {
    for (int i = 0; i < per; ++i) {
      if (codes[modifier * per + i] == num_lock) {
        // The row number is the mask's bit: Mod2 is row 4, giving 0x10.
        mask = static_cast<uint16_t>(1u << modifier);
        break;
      }
    }
  }
  std::free(reply);
  return mask;
}

// The plain key only, under every state of the lock keys: Ctrl+F9, Shift+F9 and the like stay
// with the programs that use them.
std::vector<uint16_t> GrabModifiers(xcb_connection_t* c) {
  // X matches a grab's modifiers exactly, so each lock state needs its own grab: with Num Lock on
  // 0x10 these are 0, 0x02, 0x10 and 0x12.
  const uint16_t num = NumLockMask(c);
  std::vector<uint16_t> masks{0, XCB_MOD_MASK_LOCK};
  if (num) {
    masks.push_back(num);
    masks.push_back(static_cast<uint16_t>(num | XCB_MOD_MASK_LOCK));
  }
  return masks;
}
#endif

// F9 gives 0xFFBE + 8 = 0xFFC6; other keys give 0, which SetHeld takes as nothing to grab.
unsigned KeysymFor(int qt_key) {
  // Function keys F1 to F35 are consecutive in both tables.
  if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F35)
    return 0xFFBEu + static_cast<unsigned>(qt_key - Qt::Key_F1);
  return 0;
}

}  // namespace

RestoreKeyGrab::RestoreKeyGrab(int qt_key, std::function<void()> pressed, QObject* parent)
    : QObject(parent), pressed_(std::move(pressed)), keysym_(KeysymFor(qt_key)) {
  QCoreApplication::instance()->installNativeEventFilter(this);
}

RestoreKeyGrab::~RestoreKeyGrab() {
  SetHeld(false);
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

void RestoreKeyGrab::SetHeld(bool held) {
  if (held == held_) return;
#ifdef LV_HAVE_XCB
  xcb_connection_t* c = Connection();
  if (!c || !keysym_) return;
  // Looked up on first use and kept, so the release names the same keycode as the grab.
  if (!keycode_) {
    keycode_ = KeycodeFor(c, keysym_);
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  }
  if (!keycode_) return;
  for (const uint16_t modifiers : GrabModifiers(c)) {
    if (held) {
      xcb_grab_key(c, 1, root_, modifiers, static_cast<xcb_keycode_t>(keycode_),
                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    } else {
      xcb_ungrab_key(c, static_cast<xcb_keycode_t>(keycode_), root_, modifiers);
    }
  }
  // XCB only buffers the requests until a flush.
  xcb_flush(c);
  // Reached only after the requests went out, so Held() stays false when an early return was
  // taken.
  held_ = held;
#endif
}

bool RestoreKeyGrab::nativeEventFilter(const QByteArray& event_type, void* message, qintptr*) {
#ifdef LV_HAVE_XCB
  if (!held_ || event_type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit only marks events sent by another client.
  const uint8_t type = event->response_type & 0x7F;
  if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return false;
  const auto* key = static_cast<const xcb_key_press_event_t*>(message);
  if (key->event != root_ || key->detail != keycode_) return false;
  // Not from inside the event dispatch: the handler shows windows.
  if (type == XCB_KEY_PRESS)
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (pressed_) pressed_();
        },
        Qt::QueuedConnection);
  return true;
#else
  (void)event_type;
  (void)message;
  return false;
#endif
}

}  // namespace lv
