// The launcher's pictures laid at their places, as both shells cut the window by them, and the
// window centred in an area.
#include "core/launcher/launcher_layout.h"

#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace lv::launcher {
namespace {

struct Picture {
  Picture(int w, int h, PremultipliedPixel fill)
      : width(w),
        height(h),
        pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}
  PictureSpan Span() { return {pixels.data(), width, height, static_cast<std::size_t>(width)}; }
  int width;
  int height;
  std::vector<PremultipliedPixel> pixels;
};

bool Cut(const KeyedSurface& surface, int x, int y) {
  return surface.Cut()[static_cast<std::size_t>(y) * static_cast<std::size_t>(surface.Width()) +
                       static_cast<std::size_t>(x)] != 0;
}

TEST(LauncherLayout, TheNoticeKeepsItsPlaceOverAClearBackgroundAndIsCutOffThere) {
  for (const int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    Picture background(kLauncherWidth * scale, kLauncherHeight * scale, 0);
    // Wider and taller than its place: what lies beyond it must not keep the window there.
    Picture notice((kNoticePlace.width + 20) * scale, (kNoticePlace.height + 20) * scale,
                   0xFF102030U);
    const KeyedSurface surface = LayLauncherPictures(background.Span(), notice.Span(), scale);
    ASSERT_EQ(surface.Width(), kLauncherWidth * scale);
    ASSERT_EQ(surface.Height(), kLauncherHeight * scale);
    const int left = kNoticePlace.x * scale;
    const int top = kNoticePlace.y * scale;
    const int right = left + kNoticePlace.width * scale;  // first column past the place
    const int bottom = top + kNoticePlace.height * scale;
    EXPECT_FALSE(Cut(surface, left, top));
    EXPECT_FALSE(Cut(surface, right - 1, bottom - 1));
    EXPECT_TRUE(Cut(surface, left - 1, top));
    EXPECT_TRUE(Cut(surface, right, top));
    EXPECT_TRUE(Cut(surface, left, bottom));
    EXPECT_TRUE(Cut(surface, 0, 0));
  }
}

TEST(LauncherLayout, AMissingPictureLeavesTheOtherOneAlone) {
  Picture background(kLauncherWidth, kLauncherHeight, 0xFFFFFFFFU);
  const KeyedSurface surface = LayLauncherPictures(background.Span(), {}, 1);
  EXPECT_FALSE(Cut(surface, 0, 0));
  EXPECT_FALSE(Cut(surface, kNoticePlace.x, kNoticePlace.y));
  const KeyedSurface nothing = LayLauncherPictures({}, {}, 1);
  EXPECT_TRUE(Cut(nothing, 0, 0));
}

TEST(LauncherLayout, TheWindowIsCentredInTheArea) {
  struct Case {
    LayoutRect area;
    WindowOrigin expected;
  };
  const Case cases[] = {
      {{0, 0, 1920, 1080}, {396, 229}},
      // A work area shrunk by a panel on the left and at the top.
      {{64, 30, 1856, 1050}, {64 + 364, 30 + 214}},
      // A monitor left of and above the primary one.
      {{-1920, -1080, 1920, 1080}, {-1920 + 396, -1080 + 229}},
      // Smaller than the window: it overhangs on both sides.
      {{0, 0, 1024, 600}, {-51, -10}},
  };
  for (const Case& c : cases) {
    const WindowOrigin origin = CentredIn(c.area, kLauncherWidth, kLauncherHeight);
    EXPECT_EQ(origin.x, c.expected.x) << c.area.x << "," << c.area.y;
    EXPECT_EQ(origin.y, c.expected.y) << c.area.x << "," << c.area.y;
  }
}

}  // namespace
}  // namespace lv::launcher
