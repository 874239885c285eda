// The launcher's fixed layout and the surface its two skin pictures make over the colour key:
// both shells lay the same pictures at the same places through here, so that both cut the
// window along the same outline.
#pragma once

#include <cstddef>

#include "core/launcher/colour_key_cut.h"

namespace lv::launcher {

inline constexpr int kLauncherWidth = 1127;
inline constexpr int kLauncherHeight = 621;

// A place in the window, in logical pixels.
struct LayoutRect {
  int x = 0, y = 0, width = 0, height = 0;
};

inline constexpr LayoutRect kBackgroundPlace{0, 0, kLauncherWidth, kLauncherHeight};
inline constexpr LayoutRect kNoticePlace{600, 573, 339, 37};

// A picture's premultiplied pixels as a shell holds them, rows `stride` pixels apart; the cut
// writes into them (see KeyedSurface::Lay). Null pixels stand for a picture that is missing.
struct PictureSpan {
  PremultipliedPixel* pixels = nullptr;
  int width = 0;
  int height = 0;
  std::size_t stride = 0;
};

// The background, then the notice over it, each painted at `scale` device pixels a logical
// pixel and cut off at its place, laid over the key on a surface of the window's device size.
KeyedSurface LayLauncherPictures(PictureSpan background, PictureSpan notice, int scale);

struct WindowOrigin {
  int x = 0;
  int y = 0;
};

// The top-left corner that centres a window of width x height in an area (a screen or its
// work area, which may lie at negative coordinates); a window larger than the area overhangs
// it on both sides.
WindowOrigin CentredIn(LayoutRect area, int width, int height);

}  // namespace lv::launcher
