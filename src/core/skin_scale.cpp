#include "core/skin_scale.h"

#include <cmath>

namespace lv::skins {

int PictureScaleFor(double device_pixel_ratio) {
  // Written so that a ratio that is not a number falls to the picture itself.
  return device_pixel_ratio > 1.0 ? 2 : 1;
}

std::string PictureName(std::string_view name, int scale) {
  std::string result(name);
  // Appended piece by piece: "@" + std::string trips GCC 12's restrict warning at -O3.
  if (scale > 1) {
    result += '@';
    result += std::to_string(scale);
    result += 'x';
  }
  return result;
}

std::vector<std::uint8_t> LogicalCut(const std::vector<std::uint8_t>& cut, int width, int height,
                                     int scale) {
  if (width <= 0 || height <= 0 || scale <= 0) return {};
  const auto device_width = static_cast<std::size_t>(width) * static_cast<std::size_t>(scale);
  const auto device_height = static_cast<std::size_t>(height) * static_cast<std::size_t>(scale);
  if (cut.size() != device_width * device_height) return {};
  const auto s = static_cast<std::size_t>(scale);
  std::vector<std::uint8_t> logical(
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 1);
  for (std::size_t dy = 0; dy < device_height; ++dy) {
    const std::uint8_t* row = &cut[dy * device_width];
    std::uint8_t* out = &logical[(dy / s) * static_cast<std::size_t>(width)];
    for (std::size_t dx = 0; dx < device_width; ++dx) {
      if (row[dx] == 0) out[dx / s] = 0;
    }
  }
  return logical;
}

}  // namespace lv::skins
