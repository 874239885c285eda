// Waits until an X session is ready for a test: a window manager that has announced itself and
// its work area, a Wayland compositor's X window manager (xwm: it publishes no work area), or a
// tray host that owns the tray selection. Asks the X server directly, so it sees what a program
// started next would see.
//
// Usage: x_ready wm|xwm|tray [SECONDS]   (10 seconds by default)
// Exits 0 once ready; on timeout prints what it waited for and what it saw last, and exits 1.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <xcb/xcb.h>

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Own(T* reply) {
  return Reply<T>(reply, &std::free);
}

xcb_atom_t Atom(xcb_connection_t* c, const std::string& name) {
  auto reply = Own(xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The window a WINDOW property names, or XCB_WINDOW_NONE.
xcb_window_t WindowProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
  auto reply = Own(xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, property, XCB_ATOM_WINDOW, 0, 1), nullptr));
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
    return XCB_WINDOW_NONE;
  xcb_window_t value;
  std::memcpy(&value, xcb_get_property_value(reply.get()), sizeof value);
  return value;
}

bool Exists(xcb_connection_t* c, xcb_window_t window) {
  return Own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr)) !=
         nullptr;
}

std::string Hex(xcb_window_t window) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", window);
  return text;
}

// A window manager is ready when the root names its check window and that window, alive,
// names itself (a manager that died leaves the root's property behind).
bool WindowManagerReady(xcb_connection_t* c, xcb_window_t root, bool work_area_too,
                        std::string& seen) {
  static const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
  const xcb_window_t named = WindowProperty(c, root, check);
  if (named == XCB_WINDOW_NONE) {
    seen = "no _NET_SUPPORTING_WM_CHECK on the root window";
    return false;
  }
  if (!Exists(c, named)) {
    seen = "the root's _NET_SUPPORTING_WM_CHECK names " + Hex(named) + ", which does not exist";
    return false;
  }
  const xcb_window_t self = WindowProperty(c, named, check);
  if (self != named) {
    seen = "the check window " + Hex(named) + " names " + Hex(self) + " instead of itself";
    return false;
  }
  if (!work_area_too) {
    seen = "check window " + Hex(named);
    return true;
  }
  // The manager publishes its work area after the check window; a program started before it
  // would size itself by the whole screen.
  static const xcb_atom_t work_area = Atom(c, "_NET_WORKAREA");
  auto area = Own(xcb_get_property_reply(
      c, xcb_get_property(c, 0, root, work_area, XCB_ATOM_CARDINAL, 0, 4), nullptr));
  if (!area || xcb_get_property_value_length(area.get()) < 16) {
    seen = "check window " + Hex(named) + ", no _NET_WORKAREA on the root window yet";
    return false;
  }
  seen = "check window " + Hex(named) + " and a work area";
  return true;
}

// A tray host is ready when the tray selection of the screen has a live owner.
bool TrayReady(xcb_connection_t* c, int screen, std::string& seen) {
  const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
  static const xcb_atom_t selection = Atom(c, name);
  auto reply =
      Own(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
  const xcb_window_t owner = reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
  if (owner == XCB_WINDOW_NONE) {
    seen = "no owner of the selection " + name;
    return false;
  }
  if (!Exists(c, owner)) {
    seen = "the owner " + Hex(owner) + " of " + name + " does not exist";
    return false;
  }
  seen = name + " owned by " + Hex(owner);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc >= 2 ? argv[1] : "";
  if ((what != "wm" && what != "xwm" && what != "tray") || argc > 3) {
    std::fprintf(stderr, "usage: x_ready wm|xwm|tray [SECONDS]\n");
    return 2;
  }
  const double seconds = argc == 3 ? std::atof(argv[2]) : 10.0;
  int screen_number = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screen_number);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "x_ready: cannot connect to the X server\n");
    return 1;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screen_number; ++i) xcb_screen_next(&it);
  const xcb_window_t root = it.data->root;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  std::string seen;
  for (;;) {
    const bool ready = what == "tray" ? TrayReady(c, screen_number, seen)
                                      : WindowManagerReady(c, root, what == "wm", seen);
    if (ready) break;
    if (std::chrono::steady_clock::now() > deadline) {
      std::fprintf(stderr, "x_ready: timed out after %.1f s waiting for the %s; saw: %s\n", seconds,
                   what == "tray" ? "tray host" : "window manager", seen.c_str());
      xcb_disconnect(c);
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  xcb_disconnect(c);
  return 0;
}
