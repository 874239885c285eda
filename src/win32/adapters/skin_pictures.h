// The skin pictures the program carries in its resources (the same PNG files as the Qt shell's),
// decoded by the system's imaging component into premultiplied pixels, and drawn from device-
// independent bitmaps with their own transparency.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/launcher/colour_key_cut.h"

namespace lv::win32 {

// Premultiplied 0xAARRGGBB, row by row without gaps: the layout of a 32-bit top-down DIB.
struct PicturePixels {
  int width = 0;
  int height = 0;
  std::vector<lv::launcher::PremultipliedPixel> pixels;
  bool Empty() const { return width <= 0 || height <= 0; }
};

// The resource that carries a picture: "launcher/close@2x" is LAUNCHER_CLOSE_2X.
std::wstring PictureResourceName(std::string_view name);

// The picture of that name from the program's resources; empty when it is missing or cannot be
// decoded. The calling thread must have initialised COM.
PicturePixels LoadSkinPixels(std::string_view name);
// The picture of that name painted for `scale` (core/skin_scale.h); throws, naming it, when it is
// missing or cannot be decoded.
PicturePixels NeededSkinPixels(std::string_view name, int scale);

// A picture ready to draw: a DIB section holding the pixels. Empty pictures draw nothing.
class SkinPicture {
 public:
  SkinPicture() = default;
  explicit SkinPicture(const PicturePixels& pixels);
  ~SkinPicture();
  SkinPicture(SkinPicture&& other) noexcept;
  SkinPicture& operator=(SkinPicture&& other) noexcept;
  SkinPicture(const SkinPicture&) = delete;
  SkinPicture& operator=(const SkinPicture&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return bitmap_ == nullptr; }
  // Stretched over the rectangle, blended over what is there by its own alpha.
  void Draw(HDC dc, const RECT& target) const;

 private:
  HBITMAP bitmap_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace lv::win32
