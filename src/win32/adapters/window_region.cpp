#include "win32/adapters/window_region.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace lv::win32 {

HRGN RegionOfRectangles(const std::vector<lv::skins::ShapeRect>& rects) {
  if (rects.empty()) return CreateRectRgn(0, 0, 0, 0);
  // One block: the header, then the rectangles, already in the banded order a region keeps.
  std::vector<unsigned char> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  RGNDATAHEADER header{};
  header.dwSize = sizeof header;
  header.iType = RDH_RECTANGLES;
  header.nCount = static_cast<DWORD>(rects.size());
  header.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
  RECT bounds{rects.front().x, rects.front().y, rects.front().x, rects.front().y};
  std::vector<RECT> out;
  out.reserve(rects.size());
  for (const lv::skins::ShapeRect& r : rects) {
    const RECT rect{r.x, r.y, r.x + r.width, r.y + r.height};
    out.push_back(rect);
    bounds.left = std::min(bounds.left, rect.left);
    bounds.top = std::min(bounds.top, rect.top);
    bounds.right = std::max(bounds.right, rect.right);
    bounds.bottom = std::max(bounds.bottom, rect.bottom);
  }
  header.rcBound = bounds;
  std::memcpy(data.data(), &header, sizeof header);
  std::memcpy(data.data() + sizeof header, out.data(), out.size() * sizeof(RECT));
  HRGN region = ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()),
                                reinterpret_cast<const RGNDATA*>(data.data()));
  // Too many rectangles for one call on some systems: build it a rectangle at a time.
  if (region == nullptr) {
    region = CreateRectRgn(0, 0, 0, 0);
    for (const RECT& rect : out) {
      HRGN piece = CreateRectRgnIndirect(&rect);
      CombineRgn(region, region, piece, RGN_OR);
      DeleteObject(piece);
    }
  }
  return region;
}

}  // namespace lv::win32
