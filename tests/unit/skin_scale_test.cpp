#include "core/skin_scale.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace lv::skins {
namespace {

TEST(SkinScale, ScreensAboveOneDevicePixelGetTheTwinPaintedAtTwiceTheSize) {
  struct Case {
    double ratio;
    int scale;
  };
  const Case cases[] = {
      {1.0, 1}, {1.25, 2}, {1.5, 2},  {2.0, 2},
      {3.0, 2}, {0.0, 1},  {-2.0, 1}, {std::numeric_limits<double>::quiet_NaN(), 1}};
  for (const Case& c : cases) EXPECT_EQ(PictureScaleFor(c.ratio), c.scale) << c.ratio;
  EXPECT_EQ(PictureName("launcher/background", 1), "launcher/background");
  EXPECT_EQ(PictureName("launcher/background", 2), "launcher/background@2x");
}

// "x" is cut (the key colour), "." is drawn.
std::vector<std::uint8_t> Cut(const char* rows) {
  std::vector<std::uint8_t> cut;
  for (const char* p = rows; *p != '\0'; ++p) cut.push_back(*p == 'x' ? 1 : 0);
  return cut;
}

TEST(SkinScale, ALogicalPixelStaysWhenAnyOfItsDevicePixelsIsDrawn) {
  // 3 x 2 logical pixels at scale 2: the first has one drawn device pixel in its corner, the
  // second is all key colour, the third all drawn; in the second row only the middle one is drawn.
  const auto logical = LogicalCut(Cut("xxxx.."
                                      "x.xx.."
                                      "xx..xx"
                                      "xx..xx"),
                                  3, 2, 2);
  EXPECT_EQ(logical, Cut(".x."
                         "x.x"));
  // At scale 1 the cut is the surface itself.
  EXPECT_EQ(LogicalCut(Cut("x..x"), 2, 2, 1), Cut("x..x"));
}

TEST(SkinScale, KeptPixelsBecomeBandedRectangles) {
  // 5 x 6: rows 0 and 1 cut alike (one band of two rectangles, two rows tall), row 2 keeps
  // everything, row 3 nothing, rows 4 and 5 keep the last pixel only.
  const auto rects = KeptRectangles(Cut("..x.."
                                        "..x.."
                                        "....."
                                        "xxxxx"
                                        "xxxx."
                                        "xxxx."),
                                    5, 6);
  const std::vector<ShapeRect> expected = {{0, 0, 2, 2}, {3, 0, 2, 2}, {0, 2, 5, 1}, {4, 4, 1, 2}};
  EXPECT_EQ(rects, expected);
  // A band below one with other runs starts afresh, even where its runs overlap the ones above.
  EXPECT_EQ(KeptRectangles(Cut(".x"
                               ".."),
                           2, 2),
            (std::vector<ShapeRect>{{0, 0, 1, 1}, {0, 1, 2, 1}}));
}

TEST(SkinScale, ASurfaceOfTheWrongSizeGivesNoShape) {
  EXPECT_TRUE(LogicalCut(Cut("xxx"), 1, 1, 2).empty());
  EXPECT_TRUE(LogicalCut(Cut("x"), 0, 1, 1).empty());
  EXPECT_TRUE(LogicalCut(Cut("x"), 1, 1, 0).empty());
  EXPECT_TRUE(KeptRectangles(Cut("xxx"), 2, 2).empty());
  EXPECT_TRUE(KeptRectangles(Cut(""), 0, 0).empty());
}

}  // namespace
}  // namespace lv::skins
