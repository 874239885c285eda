// Which painting of a skin picture a screen gets, and the launcher's shape from a surface painted
// with it. Every picture is also painted at twice its size (its name with "@2x"); a screen with
// more than one device pixel per logical pixel gets that one, drawn at the picture's own logical
// size, so that it stays sharp instead of being blown up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lv::skins {

// 1 or 2: the twin for any ratio above 1, the picture itself otherwise (a ratio that is not a
// number, or none known yet, included).
int PictureScaleFor(double device_pixel_ratio);

// The resource name of a picture's painting at that scale: "launcher/background" at 2 is
// "launcher/background@2x".
std::string PictureName(std::string_view name, int scale);

// The shape of a window of width x height logical pixels from its surface painted at `scale`
// device pixels a logical pixel: `cut` holds one byte a device pixel, row by row, non-zero where
// nothing stays over the key colour (see launcher/colour_key_cut.h). A logical pixel stays in the
// shape when any device pixel it covers is not cut, so the outline keeps the places it has at
// scale 1 and no kept pixel is cut away. The answer holds one byte a logical pixel, non-zero where
// the window is cut out. Empty when `cut` does not hold width x height x scale x scale bytes.
std::vector<std::uint8_t> LogicalCut(const std::vector<std::uint8_t>& cut, int width, int height,
                                     int scale);

struct ShapeRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const ShapeRect&, const ShapeRect&) = default;
};

// The pixels of a logical cut (as LogicalCut answers) that stay in the shape, as rectangles in
// the banded order a window system's region takes as it is: each row's runs of kept pixels left
// to right, and rows with the same runs as the row above joined into one taller band. Empty when
// `cut` does not hold width x height bytes.
std::vector<ShapeRect> KeptRectangles(const std::vector<std::uint8_t>& cut, int width, int height);

}  // namespace lv::skins
