// Which pixels of a window that is cut out by a colour key stay, and what colour its pictures'
// soft edges show there. Where the window system draws the screen itself, a kept pixel shows
// the window's surface as it is: a picture edge blended with the key colour beneath it would
// show as a pink fringe, and a cut made by the exact key colour keeps every such pixel. So the
// cut follows the pictures' own coverage (alpha), and a kept edge pixel shows the picture's own
// colour at full strength, never a blend with the key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lv::launcher {

// A pixel as the pictures hold it: premultiplied 0xAARRGGBB (an opaque picture's 0xFFRRGGBB
// is the same thing).
using PremultipliedPixel = std::uint32_t;

// From this coverage on, a picture's pixel is more picture than what lies beneath: it stays.
inline constexpr std::uint8_t kKeptCoverage = 128;

constexpr bool CoverageStays(PremultipliedPixel pixel) { return (pixel >> 24) >= kKeptCoverage; }

// The colour a kept pixel shows: its own, un-premultiplied, opaque. A cut pixel (below
// kKeptCoverage) becomes 0, fully clear.
PremultipliedPixel KeptColour(PremultipliedPixel pixel);

// A surface of width x height pixels over the colour key, on which pictures are laid one over
// the other. Where something already stays beneath, a picture is drawn over it as it is (its
// soft edges blend with the artwork, not with the key); where nothing does, each of its pixels
// stays by its own coverage in its KeptColour, or is cleared.
class KeyedSurface {
 public:
  KeyedSurface(int width, int height);

  // Lays a picture of width x height pixels, rows `stride` pixels apart, with its top-left
  // corner at (left, top); changes its pixels as above. The parts outside the surface are left
  // alone.
  void Lay(PremultipliedPixel* pixels, int width, int height, std::size_t stride, int left,
           int top);
  // Keeps a rectangle whatever lies there (a child window that is never cut).
  void Keep(int left, int top, int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // One byte a pixel, row by row, non-zero where nothing stays and the window is cut out.
  const std::vector<std::uint8_t>& Cut() const { return cut_; }

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> cut_;
};

}  // namespace lv::launcher
