#include "core/graphic_button_rules.h"

#include <gtest/gtest.h>

namespace lv::button {
namespace {

TEST(GraphicButtonRules, ReleaseAreaIsTheNormalPictureWithBothBoundsIncluded) {
  struct Case {
    int x, y;
    bool clicks;
  };
  const Case cases[] = {
      {0, 0, true},    {128, 35, true},         {128, 0, true},     {0, 35, true},
      {64, 17, true},  {-1, 10, false},         {129, 10, false},   {10, 36, false},
      {10, -1, false}, {-32768, -32768, false}, {32767, 10, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReleaseClicks(MouseButton::Left, true, c.x, c.y, 128, 35), c.clicks)
        << c.x << "," << c.y;
  }
}

TEST(GraphicButtonRules, OnlyTheLeftButtonWithAHandlerClicks) {
  EXPECT_FALSE(ReleaseClicks(MouseButton::Right, true, 5, 5, 128, 35));
  EXPECT_FALSE(ReleaseClicks(MouseButton::Middle, true, 5, 5, 128, 35));
  EXPECT_FALSE(ReleaseClicks(MouseButton::Left, false, 5, 5, 128, 35));
}

TEST(GraphicButtonRules, EmptyNormalPictureLeavesOnlyTheOrigin) {
  EXPECT_TRUE(ReleaseClicks(MouseButton::Left, true, 0, 0, 0, 0));
  EXPECT_FALSE(ReleaseClicks(MouseButton::Left, true, 1, 0, 0, 0));
  EXPECT_FALSE(ReleaseClicks(MouseButton::Left, true, 0, 1, 0, 0));
}

TEST(GraphicButtonRules, PictureForEachEvent) {
  EXPECT_EQ(PictureFor(Event::Paint), Picture::Normal);
  EXPECT_EQ(PictureFor(Event::Enter), Picture::Over);
  EXPECT_EQ(PictureFor(Event::Leave), Picture::Normal);
  EXPECT_EQ(PictureFor(Event::Press, MouseButton::Left), Picture::Down);
  EXPECT_EQ(PictureFor(Event::Press, MouseButton::Right), Picture::None);
  EXPECT_EQ(PictureFor(Event::Press, MouseButton::Middle), Picture::None);
  for (MouseButton b : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) {
    EXPECT_EQ(PictureFor(Event::Release, b), Picture::Over);
  }
}

}  // namespace
}  // namespace lv::button
