#include "core/skin_scale.h"

#include <algorithm>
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

std::vector<ShapeRect> KeptRectangles(const std::vector<std::uint8_t>& cut, int width, int height) {
  std::vector<ShapeRect> rects;
  if (width <= 0 || height <= 0) return rects;
  const auto row_length = static_cast<std::size_t>(width);
  if (cut.size() != row_length * static_cast<std::size_t>(height)) return rects;
  std::size_t band_begin = 0;  // the current band's first rectangle in `rects`
  const std::uint8_t* band_row = nullptr;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = &cut[static_cast<std::size_t>(y) * row_length];
    // A row that cuts exactly where the band above does only makes that band taller.
    if (band_row != nullptr && std::equal(row, row + row_length, band_row)) {
      for (std::size_t i = band_begin; i < rects.size(); ++i) ++rects[i].height;
      continue;
    }
    band_begin = rects.size();
    band_row = row;
    for (int x = 0; x < width;) {
      if (row[x] != 0) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < width && row[x] == 0) ++x;
      rects.push_back({start, y, x - start, 1});
    }
  }
  return rects;
}

}  // namespace lv::skins
