/*
 * Checks the two rules of a picture button: whether releasing the mouse counts as a click, and
 * which picture an event calls for. They are separate functions, so the picture shown after a
 * release does not depend on whether it clicked.
 */
#include "core/graphic_button_rules.h"

#include <gtest/gtest.h>

namespace lv::button {
namespace {

// For a picture of 128 by 35, x may run from 0 to 128 and y from 0 to 35, one more column and row
// than the picture has pixels. Thus 128,35 clicks, while 129,10 and 10,36 do not.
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
    EXPECT_EQ(ReleaseClicks(MouseButton::kLeft, true, c.x, c.y, 128, 35), c.clicks)
        << c.x << "," << c.y;
  }
}

// The point 5,5 lies well inside, so each refusal comes from the button or the absent handler, not
// the position.
TEST(GraphicButtonRules, OnlyTheLeftButtonWithAHandlerClicks) {
  EXPECT_FALSE(ReleaseClicks(MouseButton::kRight, true, 5, 5, 128, 35));
  EXPECT_FALSE(ReleaseClicks(MouseButton::kMiddle, true, 5, 5, 128, 35));
  EXPECT_FALSE(ReleaseClicks(MouseButton::kLeft, false, 5, 5, 128, 35));
}

// With both sizes 0 the inclusive bounds shrink to the single point 0,0.
TEST(GraphicButtonRules, EmptyNormalPictureLeavesOnlyTheOrigin) {
  EXPECT_TRUE(ReleaseClicks(MouseButton::kLeft, true, 0, 0, 0, 0));
  EXPECT_FALSE(ReleaseClicks(MouseButton::kLeft, true, 1, 0, 0, 0));
  EXPECT_FALSE(ReleaseClicks(MouseButton::kLeft, true, 0, 1, 0, 0));
}

TEST(GraphicButtonRules, PictureForEachEvent) {
  EXPECT_EQ(PictureFor(Event::kPaint), Picture::kNormal);
  EXPECT_EQ(PictureFor(Event::kEnter), Picture::kOver);
  EXPECT_EQ(PictureFor(Event::kLeave), Picture::kNormal);
  EXPECT_EQ(PictureFor(Event::kPress, MouseButton::kLeft), Picture::kDown);
  EXPECT_EQ(PictureFor(Event::kPress, MouseButton::kRight), Picture::kNone);
  EXPECT_EQ(PictureFor(Event::kPress, MouseButton::kMiddle), Picture::kNone);
  // A press tells the buttons apart, but a release gives the over picture for all three.
  for (MouseButton b : {MouseButton::kLeft, MouseButton::kRight, MouseButton::kMiddle}) {
    EXPECT_EQ(PictureFor(Event::kRelease, b), Picture::kOver);
  }
}

}  // namespace
}  // namespace lv::button
