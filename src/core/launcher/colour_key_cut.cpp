/*
 * Tracks which surface pixels are still cut out while pictures are laid in order, bottom first.
 * Lay rewrites the caller's pixels through KeptColour and clears the cut mark wherever one stays;
 * Keep clears marks for a whole rectangle. Marks only go from 1 to 0, so the order of Lay calls
 * decides which soft edges blend and which are hardened.
 */
#include "core/launcher/colour_key_cut.h"

#include <algorithm>

namespace lv::launcher {

PremultipliedPixel KeptColour(PremultipliedPixel pixel) {
  const std::uint32_t alpha = pixel >> 24;
  if (alpha < kKeptCoverage) return 0;
  if (alpha == 255) return pixel;
  // Rounded to the nearest: the picture's own colour as it was before its alpha was applied.
  const auto channel = [&](int shift) {
    const std::uint32_t value = (pixel >> shift) & 0xFFU;
    // With alpha 128, a stored 64 becomes (16320 + 64) / 128 = 128. The cap at 255 stops a channel
    // larger than its alpha from spilling into the neighbouring one.
    return std::min<std::uint32_t>(255, (value * 255 + alpha / 2) / alpha) << shift;
  };
  return 0xFF000000U | channel(16) | channel(8) | channel(0);
}

KeyedSurface::KeyedSurface(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      cut_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 1) {}

void KeyedSurface::Lay(PremultipliedPixel* pixels, int width, int height, std::size_t stride,
                       int left, int top) {
  if (pixels == nullptr) return;
  // The bounds are in picture coordinates: with left = -5 the loop starts at picture column 5,
  // which lands on surface column 0.
  const int x_begin = std::max(0, -left);
  const int x_end = std::min(width, width_ - left);
  const int y_begin = std::max(0, -top);
  const int y_end = std::min(height, height_ - top);
  for (int y = y_begin; y < y_end; ++y) {
    PremultipliedPixel* row = pixels + static_cast<std::size_t>(y) * stride;
    std::uint8_t* cut = &cut_[static_cast<std::size_t>(top + y) * static_cast<std::size_t>(width_)];
    for (int x = x_begin; x < x_end; ++x) {
      std::uint8_t& beneath_cut = cut[left + x];
      // Over artwork that stays, the picture blends with that artwork: no key to fear.
      if (beneath_cut == 0) continue;
      row[x] = KeptColour(row[x]);
      // KeptColour has left alpha at either 0 or 255 here, so this matches its own threshold.
      if (CoverageStays(row[x])) beneath_cut = 0;
    }
  }
}

void KeyedSurface::Keep(int left, int top, int width, int height) {
  const int x_begin = std::max(0, left);
  const int x_end = std::min(width_, left + std::max(width, 0));
  const int y_begin = std::max(0, top);
  const int y_end = std::min(height_, top + std::max(height, 0));
  for (int y = y_begin; y < y_end; ++y) {
    std::uint8_t* row = &cut_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)];
    // A rectangle wholly off one side gives x_end below x_begin; the max turns that into an empty
    // range.
    std::fill(row + x_begin, row + std::max(x_begin, x_end), std::uint8_t{0});
  }
}

}  // namespace lv::launcher
