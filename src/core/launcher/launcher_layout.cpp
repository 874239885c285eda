#include "core/launcher/launcher_layout.h"

#include <algorithm>
#include <utility>

namespace lv::launcher {

KeyedSurface LayLauncherPictures(PictureSpan background, PictureSpan notice, int scale) {
  scale = std::max(scale, 1);
  KeyedSurface surface(kLauncherWidth * scale, kLauncherHeight * scale);
  for (const auto& [picture, place] :
       {std::pair{background, kBackgroundPlace}, std::pair{notice, kNoticePlace}}) {
    // Cut off at the picture's place, as the window shows it.
    const int width = std::min(picture.width, place.width * scale);
    const int height = std::min(picture.height, place.height * scale);
    surface.Lay(picture.pixels, width, height, picture.stride, place.x * scale, place.y * scale);
  }
  return surface;
}

WindowOrigin CentredIn(LayoutRect area, int width, int height) {
  // An odd remainder leaves the extra pixel below and right of the window.
  return {area.x + (area.width - width) / 2, area.y + (area.height - height) / 2};
}

}  // namespace lv::launcher
