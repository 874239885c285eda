// A window's shape as the system takes it: a region made of the kept rectangles that the
// logic works out (core/skin_scale.h).
#pragma once

#include <windows.h>

#include <vector>

#include "core/skin_scale.h"

namespace lv::win32 {

// A new region of those rectangles (the caller owns it); an empty region for none.
HRGN RegionOfRectangles(const std::vector<lv::skins::ShapeRect>& rects);

}  // namespace lv::win32
