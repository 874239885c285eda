// Watches the X server from outside the program: every top-level window's map, unmap and
// destruction, and its paints (the DAMAGE extension), one timestamped line each, so that the
// benchmark can tell when a window reached the screen and when it was first painted.
//
// Usage: x_watch   (runs until killed; lines go to standard output, flushed each)
// Line format: "<CLOCK_MONOTONIC ns> <event> <window id> <width>x<height> <name>" with event
// one of map, unmap, destroy, damage; name is the window's WM_NAME at the time of the map
// ("-" when it has none). A "ready" line follows once the root is watched.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <xcb/damage.h>
#include <xcb/xcb.h>

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Own(T* reply) {
  return Reply<T>(reply, &std::free);
}

long long Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

struct Watched {
  xcb_damage_damage_t damage = 0;
  int width = 0;
  int height = 0;
  std::string name = "-";
};

std::string WindowName(xcb_connection_t* c, xcb_window_t window) {
  auto reply = Own(xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
      nullptr));
  if (!reply || xcb_get_property_value_length(reply.get()) <= 0) return "-";
  std::string name(static_cast<const char*>(xcb_get_property_value(reply.get())),
                   static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
  for (char& ch : name) {
    if (ch == ' ' || ch == '\n') ch = '_';
  }
  return name;
}

void Print(const char* event, xcb_window_t window, const Watched& w) {
  std::printf("%lld %s 0x%x %dx%d %s\n", Now(), event, window, w.width, w.height, w.name.c_str());
  std::fflush(stdout);
}

}  // namespace

int main() {
  int screen_number = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screen_number);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "x_watch: cannot connect to the X server\n");
    return 1;
  }
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_damage_id);
  if (ext == nullptr || !ext->present) {
    std::fprintf(stderr, "x_watch: the X server has no DAMAGE extension\n");
    return 1;
  }
  free(xcb_damage_query_version_reply(
      c, xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr));
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screen_number; ++i) xcb_screen_next(&it);
  const xcb_window_t root = it.data->root;
  const uint32_t root_mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &root_mask);
  xcb_flush(c);
  std::map<xcb_window_t, Watched> windows;
  std::printf("%lld ready 0x%x 0x0 -\n", Now(), root);
  std::fflush(stdout);

  while (xcb_generic_event_t* raw = xcb_wait_for_event(c)) {
    const uint8_t type = raw->response_type & 0x7f;
    if (type == XCB_CREATE_NOTIFY) {
      auto* e = reinterpret_cast<xcb_create_notify_event_t*>(raw);
      if (e->parent == root) {
        Watched& w = windows[e->window];
        w.width = e->width;
        w.height = e->height;
        w.damage = xcb_generate_id(c);
        // Each paint after the last report is reported once (the damage is cleared each time).
        xcb_damage_create(c, w.damage, e->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        xcb_flush(c);
      }
    } else if (type == XCB_CONFIGURE_NOTIFY) {
      auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(raw);
      if (auto found = windows.find(e->window); found != windows.end()) {
        found->second.width = e->width;
        found->second.height = e->height;
      }
    } else if (type == XCB_MAP_NOTIFY) {
      auto* e = reinterpret_cast<xcb_map_notify_event_t*>(raw);
      if (auto found = windows.find(e->window); found != windows.end()) {
        found->second.name = WindowName(c, e->window);
        Print("map", e->window, found->second);
      }
    } else if (type == XCB_UNMAP_NOTIFY) {
      auto* e = reinterpret_cast<xcb_unmap_notify_event_t*>(raw);
      if (auto found = windows.find(e->window); found != windows.end())
        Print("unmap", e->window, found->second);
    } else if (type == XCB_DESTROY_NOTIFY) {
      auto* e = reinterpret_cast<xcb_destroy_notify_event_t*>(raw);
      if (auto found = windows.find(e->window); found != windows.end()) {
        Print("destroy", e->window, found->second);
        windows.erase(found);
      }
    } else if (type == ext->first_event + XCB_DAMAGE_NOTIFY) {
      auto* e = reinterpret_cast<xcb_damage_notify_event_t*>(raw);
      if (auto found = windows.find(e->drawable); found != windows.end()) {
        Print("damage", e->drawable, found->second);
        xcb_damage_subtract(c, e->damage, XCB_NONE, XCB_NONE);
        xcb_flush(c);
      }
    }
    std::free(raw);
  }
  return 0;
}
