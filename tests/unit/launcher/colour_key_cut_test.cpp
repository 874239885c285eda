// The launcher's cut by its pictures' coverage: what stays, and that nothing that stays shows
// the key colour (the old cut, by the exact key colour after blending, kept a pink fringe).
#include "core/launcher/colour_key_cut.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace lv::launcher {
namespace {

constexpr std::uint32_t kKey = 0xFFFF00FFU;

constexpr std::uint32_t Premultiplied(std::uint32_t alpha, std::uint32_t r, std::uint32_t g,
                                      std::uint32_t b) {
  return (alpha << 24) | ((r * alpha / 255) << 16) | ((g * alpha / 255) << 8) | (b * alpha / 255);
}

int Channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFFU); }

// What a pixel of the surface shows on a screen without a compositor: the surface is the key
// colour with the pictures drawn over it.
std::uint32_t OverKey(std::uint32_t pixel) {
  const std::uint32_t inverse = 255 - (pixel >> 24);
  std::uint32_t shown = 0xFF000000U;
  for (const int shift : {16, 8, 0}) {
    const auto value = static_cast<std::uint32_t>(Channel(pixel, shift)) +
                       (static_cast<std::uint32_t>(Channel(kKey, shift)) * inverse + 127) / 255;
    shown |= value << shift;
  }
  return shown;
}

// Tinted by the key colour: red and blue well above green.
bool NearKey(std::uint32_t shown) {
  return std::min(Channel(shown, 16), Channel(shown, 0)) - Channel(shown, 8) > 60;
}

// The edge of a pale figure fading out: solid, then ever less cover, then clear.
const std::uint32_t kEdge[] = {
    Premultiplied(255, 230, 235, 240), Premultiplied(200, 230, 235, 240),
    Premultiplied(128, 230, 235, 240), Premultiplied(127, 230, 235, 240),
    Premultiplied(60, 230, 235, 240),  Premultiplied(0, 0, 0, 0),
};

TEST(ColourKeyCut, TheFadingEdgeOfAPictureStaysByItsCoverageInItsOwnColour) {
  std::vector<std::uint32_t> picture(std::begin(kEdge), std::end(kEdge));
  // The fault: over the key colour every pixel but the clear one differs from the key, so a
  // cut by the exact key colour kept the faint ones, which show nearly as the key itself.
  EXPECT_TRUE(NearKey(OverKey(kEdge[4])));
  EXPECT_NE(OverKey(kEdge[4]), kKey);

  KeyedSurface surface(6, 1);
  surface.Lay(picture.data(), 6, 1, 6, 0, 0);
  EXPECT_EQ(surface.Cut(), (std::vector<std::uint8_t>{0, 0, 0, 1, 1, 1}));
  for (std::size_t x = 0; x < picture.size(); ++x) {
    if (surface.Cut()[x] != 0) {
      EXPECT_EQ(picture[x], 0U) << x;  // cleared: nothing of it shows anywhere
      continue;
    }
    // Opaque in the picture's own colour: the key beneath never blends in.
    EXPECT_EQ(picture[x] >> 24, 255U) << x;
    EXPECT_EQ(OverKey(picture[x]), picture[x]) << x;
    EXPECT_FALSE(NearKey(OverKey(picture[x]))) << x;
    for (const int shift : {16, 8, 0})
      EXPECT_NEAR(Channel(picture[x], shift), Channel(Premultiplied(255, 230, 235, 240), shift), 2)
          << x;
  }
}

TEST(ColourKeyCut, KeptColourUndoesTheAlphaAndClearsWhatIsCut) {
  struct Case {
    std::uint32_t pixel;
    std::uint32_t kept;
  };
  const Case cases[] = {
      {0xFF102030U, 0xFF102030U},  // opaque: as it is
      {0x80808080U, 0xFFFFFFFFU},  // half white
      {0xC8644B32U, 0xFF806040U},  // 200: 100, 75, 50
      {0x80000000U, 0xFF000000U},  // half black stays black
      {0x7FFFFFFFU, 0U},           // just below half: cut
      {0x00000000U, 0U},           // clear
      {0x80FF0000U, 0xFFFF0000U},  // a channel above the alpha
  };
  for (const Case& c : cases) EXPECT_EQ(KeptColour(c.pixel), c.kept) << std::hex << c.pixel;
}

TEST(ColourKeyCut, APictureOverKeptArtworkKeepsItsSoftEdgesAndIsCutOnlyOverTheKey) {
  // A background: its left half solid, its right half clear. Text laid across both.
  std::vector<std::uint32_t> background = {0xFF101820U, 0xFF101820U, 0U, 0U};
  const std::uint32_t faint = Premultiplied(60, 200, 210, 220);
  const std::uint32_t strong = Premultiplied(180, 200, 210, 220);
  std::vector<std::uint32_t> text = {faint, strong, faint, strong};
  KeyedSurface surface(4, 1);
  surface.Lay(background.data(), 4, 1, 4, 0, 0);
  surface.Lay(text.data(), 4, 1, 4, 0, 0);
  // Over the artwork the text blends with it as drawn; over the key it is cut by its cover.
  EXPECT_EQ(text[0], faint);
  EXPECT_EQ(text[1], strong);
  EXPECT_EQ(text[2], 0U);
  EXPECT_EQ(text[3], KeptColour(strong));
  EXPECT_EQ(surface.Cut(), (std::vector<std::uint8_t>{0, 0, 1, 0}));
}

TEST(ColourKeyCut, PicturesAreCutToTheSurfaceAndKeptRectanglesStayWhole) {
  // A 2 x 2 solid picture hanging over the surface's right and bottom edges, and a picture
  // left of it entirely outside: neither writes outside the surface or its own rows.
  std::vector<std::uint32_t> solid(4, 0xFF202020U);
  std::vector<std::uint32_t> outside(4, 0xFF202020U);
  KeyedSurface surface(3, 3);
  surface.Lay(solid.data(), 2, 2, 2, 2, 2);
  surface.Lay(outside.data(), 2, 2, 2, -5, 0);
  EXPECT_EQ(surface.Cut(), (std::vector<std::uint8_t>{1, 1, 1, 1, 1, 1, 1, 1, 0}));
  // A child window's rectangle, also partly outside.
  surface.Keep(-1, 0, 2, 2);
  EXPECT_EQ(surface.Cut(), (std::vector<std::uint8_t>{0, 1, 1, 0, 1, 1, 1, 1, 0}));
  // A faint pixel under a kept rectangle blends with what the window draws there.
  std::vector<std::uint32_t> faint = {Premultiplied(10, 255, 255, 255)};
  surface.Lay(faint.data(), 1, 1, 1, 0, 0);
  EXPECT_EQ(faint[0], Premultiplied(10, 255, 255, 255));
}

}  // namespace
}  // namespace lv::launcher
