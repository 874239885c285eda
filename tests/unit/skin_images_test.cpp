// The committed skin pictures against the catalogue: size, colour type, bit depth, interlacing
// and transparency chunks read straight from the files, then the pixels where the windows rely
// on them (the launcher's cut-out, the on/off edges of the close-countdown pictures).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <png.h>
#include <set>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

namespace fs = std::filesystem;

// These stand for the PNG colour types 2, 6 and 3, in this order.
enum class Kind { kRgb, kRgba, kPalette };

// What the header of one picture must say. The name is the path below the images folder without
// its extension.
struct Entry {
  std::string name;
  std::uint32_t width, height;
  Kind kind;
  bool interlaced;
};

// Builds the full list that the tests share: 17 pictures written out, 8 for the links and 18 for
// the button states make 43, and the twins bring it to 86. Adding a picture here requires its
// twin, its file and its line in the resource list.
std::vector<Entry> Catalogue() {
  std::vector<Entry> all = {
      {"launcher/background", 1127, 621, Kind::kRgba, true},
      {"launcher/notice", 339, 37, Kind::kRgba, true},
      {"launcher/close", 31, 33, Kind::kRgba, true},
      {"launcher/minimize", 31, 33, Kind::kRgba, true},
      {"launcher/clear_cache", 88, 21, Kind::kRgba, true},
      {"game/title_texture", 1500, 45, Kind::kRgb, true},
      {"game/title_figure", 110, 45, Kind::kRgba, true},
      {"game/title_logo", 101, 41, Kind::kRgba, true},
      {"game/buttons_texture", 420, 45, Kind::kRgb, true},
      {"countdown/plaque", 280, 66, Kind::kPalette, false},
      {"countdown/arrow_up_left", 62, 43, Kind::kPalette, false},
      {"countdown/arrow_up_right", 45, 59, Kind::kPalette, false},
      {"countdown/arrow_down_right", 67, 43, Kind::kPalette, false},
      {"countdown/arrow_down_left", 49, 57, Kind::kPalette, false},
      {"countdown/close_normal", 35, 34, Kind::kRgba, false},
      {"countdown/close_over", 35, 34, Kind::kRgba, false},
      {"app/icon", 48, 48, Kind::kRgba, true},
  };
  for (int i = 1; i <= 4; ++i) {
    all.push_back({"launcher/link" + std::to_string(i) + "_normal", 128, 35, Kind::kRgb, true});
    all.push_back({"launcher/link" + std::to_string(i) + "_down", 128, 35, Kind::kRgb, true});
  }
  for (const char* state : {"normal", "over", "down"}) {
    const std::string s = state;
    all.push_back({"game/close_" + s, 57, 24, Kind::kRgba, true});
    all.push_back({"game/maximize_" + s, 29, 24, Kind::kRgb, true});
    all.push_back({"game/minimize_" + s, 29, 24, Kind::kRgba, true});
    all.push_back({"game/hide_" + s, 81, 24, Kind::kRgba, true});
    all.push_back({"game/refresh_" + s, 81, 24, Kind::kRgba, true});
    all.push_back({"game/change_server_" + s, 81, 24, Kind::kRgba, true});
  }
  // Every picture's twin for high-density screens: twice the size, the same kind.
  const std::size_t pictures = all.size();
  // The bound was taken before the loop, which would otherwise chase the list it is growing.
  for (std::size_t i = 0; i < pictures; ++i) {
    // This reference may dangle once push_back has moved the list, so it is read only to build the
    // new entry and bound afresh on each turn.
    const Entry& entry = all[i];
    all.push_back(
        {entry.name + "@2x", 2 * entry.width, 2 * entry.height, entry.kind, entry.interlaced});
  }
  return all;
}

// LV_SOURCE_DIR is set by the build, so the files are read from the source tree and not from
// compiled resources.
const fs::path kSkins = fs::path(LV_SOURCE_DIR) / "src" / "skins";

fs::path PathOf(const std::string& name) { return kSkins / "images" / (name + ".png"); }

// A file that cannot be opened gives an empty vector and no error of its own; the callers' checks
// on the content then fail.
std::vector<unsigned char> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// PNG stores its numbers with the highest byte first. Each byte is widened before the shift,
// because a value such as 0x89 shifted by 24 does not fit a signed int. The icon file uses the
// opposite order and has its own readers.
std::uint32_t BigEndian(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

// Only type and content are kept; length and CRC are checked while splitting and then dropped.
struct Chunk {
  std::string type;
  std::vector<unsigned char> data;
};

// Splits a PNG file into its chunks, failing the test on a bad signature, length or CRC.
std::vector<Chunk> Chunks(const std::vector<unsigned char>& bytes, const std::string& name) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<Chunk> chunks;
  // The length is tested first, or the comparison would read past the end of a short file.
  if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, bytes.begin())) {
    ADD_FAILURE() << name << ": not a PNG signature";
    return chunks;
  }
  std::size_t at = 8;
  // Twelve bytes is the smallest chunk: length, type and CRC at 4 bytes each, without data.
  while (at + 12 <= bytes.size()) {
    const std::uint32_t length = BigEndian(&bytes[at]);
    // Must come before the copy and the CRC below, which trust the length read from the file. The
    // chunks found so far are still returned.
    if (at + 12 + length > bytes.size()) {
      ADD_FAILURE() << name << ": chunk runs past the end of the file";
      return chunks;
    }
    Chunk chunk{std::string(bytes.begin() + static_cast<long>(at) + 4,
                            bytes.begin() + static_cast<long>(at) + 8),
                std::vector<unsigned char>(bytes.begin() + static_cast<long>(at) + 8,
                                           bytes.begin() + static_cast<long>(at + 8 + length))};
    // The CRC covers type and data but not the length field. For the header chunk at 8 with 13
    // bytes of data it runs over 17 bytes from 12, is stored at 29, and the next chunk starts at
    // 33.
    const uLong crc = crc32(0L, &bytes[at + 4], static_cast<uInt>(4 + length));
    // A wrong CRC is reported, but the chunk is kept and the reading goes on.
    EXPECT_EQ(crc, BigEndian(&bytes[at + 8 + length])) << name << ": CRC of " << chunk.type;
    at += 12 + length;
    chunks.push_back(std::move(chunk));
  }
  EXPECT_EQ(at, bytes.size()) << name << ": bytes after the last chunk";
  return chunks;
}

// The default, 0 by 0 with no pixels, is also what a failed decode returns.
struct Rgba {
  std::uint32_t width = 0, height = 0;
  std::vector<unsigned char> pixels;  // 4 bytes a pixel, palette and tRNS expanded
  const unsigned char* At(std::uint32_t x, std::uint32_t y) const {
    // Rows follow each other without padding: x 1, y 2 in a picture 10 wide starts at byte 84.
    // Nothing is checked here, so callers must stay within width and height.
    return &pixels[4 * (y * width + x)];
  }
};

// Decodes with libpng's simplified interface, which does the expansion to RGBA for all three
// kinds. A failure is recorded and gives an empty picture, so callers check the size before they
// touch pixels.
Rgba Decode(const std::string& name) {
  Rgba out;
  png_image image{};
  // libpng refuses the structure if the version is not set before reading starts.
  image.version = PNG_IMAGE_VERSION;
  const std::string path = PathOf(name).string();
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    ADD_FAILURE() << name << ": " << image.message;
    return out;
  }
  // Has to be set between the two read calls: the size computed below and the layout of the pixels
  // both depend on it.
  image.format = PNG_FORMAT_RGBA;
  out.width = image.width;
  out.height = image.height;
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows, which At relies on.
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    ADD_FAILURE() << name << ": " << image.message;
    // Drops a partly decoded picture, so that failure looks the same on both paths.
    out = {};
  }
  png_image_free(&image);
  return out;
}

// Reads the raw chunks instead of decoding, since decoding to RGBA would hide the colour type, the
// interlacing and the palette. A missing file or broken structure ends the test; a wrong value is
// noted and the next picture is still checked.
TEST(SkinImages, EveryPictureMatchesItsCatalogueEntry) {
  for (const Entry& entry : Catalogue()) {
    SCOPED_TRACE(entry.name);
    const auto bytes = ReadBytes(PathOf(entry.name));
    ASSERT_FALSE(bytes.empty()) << "missing";
    const auto chunks = Chunks(bytes, entry.name);
    ASSERT_FALSE(chunks.empty());
    ASSERT_EQ(chunks.front().type, "IHDR");
    // The fixed header layout: width at 0, height at 4, bit depth at 8, colour type at 9 and
    // interlace method at 12. The size check covers all these reads.
    ASSERT_EQ(chunks.front().data.size(), 13u);
    const unsigned char* ihdr = chunks.front().data.data();
    EXPECT_EQ(BigEndian(ihdr), entry.width);
    EXPECT_EQ(BigEndian(ihdr + 4), entry.height);
    EXPECT_EQ(ihdr[8], 8) << "bit depth";
    const int colour_type = entry.kind == Kind::kRgb ? 2 : entry.kind == Kind::kRgba ? 6 : 3;
    EXPECT_EQ(ihdr[9], colour_type) << "colour type";
    EXPECT_EQ(ihdr[12], entry.interlaced ? 1 : 0) << "interlace method";
    EXPECT_EQ(chunks.back().type, "IEND");

    const auto find = [&chunks](const char* type) {
      return std::find_if(chunks.begin(), chunks.end(),
                          [type](const Chunk& c) { return c.type == type; });
    };
    const auto trns = find("tRNS");
    if (entry.kind == Kind::kPalette) {
      const auto plte = find("PLTE");
      ASSERT_NE(plte, chunks.end());
      ASSERT_EQ(plte->data.size() % 3, 0u);
      ASSERT_NE(trns, chunks.end()) << "palette pictures carry a transparency table";
      // The transparency table may be shorter than the palette but not longer.
      EXPECT_LE(trns->data.size(), plte->data.size() / 3);
      for (unsigned char alpha : trns->data)
        EXPECT_TRUE(alpha == 0 || alpha == 255) << "partial alpha in tRNS";
      // No opaque entry may be the close-countdown window's key colour, or it would punch a hole.
      for (std::size_t i = 0; i < plte->data.size() / 3; ++i) {
        // Entries beyond the end of the transparency table are opaque: with 10 colours and a table
        // of 3, entries 3 to 9 are.
        const bool opaque = i >= trns->data.size() || trns->data[i] == 255;
        // The key is pure blue, 0, 0, 255. A transparent entry may have that colour, as it is cut
        // out anyway.
        const bool blue =
            plte->data[3 * i] == 0 && plte->data[3 * i + 1] == 0 && plte->data[3 * i + 2] == 255;
        EXPECT_FALSE(opaque && blue) << "opaque palette entry " << i << " is the key colour";
      }
    } else {
      EXPECT_EQ(trns, chunks.end())
          << "truecolour pictures carry their transparency in alpha, if at all";
    }
  }
}

TEST(SkinImages, FolderAndResourceListHoldExactlyTheCatalogue) {
  // Comparing whole sets finds both a listed picture without a file and a file that is not listed.
  std::set<std::string> expected, found;
  for (const Entry& entry : Catalogue()) expected.insert(entry.name);
  for (const auto& file : fs::recursive_directory_iterator(kSkins / "images")) {
    if (!file.is_regular_file()) continue;
    const fs::path relative = fs::relative(file.path(), kSkins / "images");
    if (relative == fs::path("app") / "icon.ico") continue;  // the Windows icon file, checked below
    ASSERT_EQ(relative.extension(), ".png") << relative;
    // Rebuilds the catalogue form of the name, such as launcher/close. generic_string keeps the
    // forward slash on Windows too.
    found.insert(relative.parent_path().generic_string() + "/" + relative.stem().string());
  }
  EXPECT_EQ(found, expected);

  const auto qrc_bytes = ReadBytes(kSkins / "skins.qrc");
  const std::string qrc(qrc_bytes.begin(), qrc_bytes.end());
  // The resource list is searched as plain text, so prefix, alias and path must be spelled and
  // spaced exactly like this.
  EXPECT_NE(qrc.find("<qresource prefix=\"/skins\">"), std::string::npos);
  for (const std::string& name : expected)
    EXPECT_NE(qrc.find("<file alias=\"" + name + ".png\">images/" + name + ".png</file>"),
              std::string::npos)
        << name;
}

// Checks the cut-out, the key colour and the opaque areas of one version of the background.
// Positions below are in logical pixels and are multiplied by scale. A failed assertion leaves
// only this helper, so the other scale is still checked.
void CheckLauncherBackground(const std::string& name, std::uint32_t scale) {
  const Rgba image = Decode(name);
  // Also stops here after a failed decode, before the shares and areas are worked out from no
  // pixels.
  ASSERT_EQ(image.width, 1127u * scale);
  std::size_t clear = 0, partial = 0;
  for (std::uint32_t y = 0; y < image.height; ++y) {
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const unsigned char* p = image.At(x, y);
      // Fully clear pixels are meant to show the key, so they are counted and left out of the test
      // below.
      if (p[3] == 0) {
        ++clear;
        continue;
      }
      if (p[3] < 255) ++partial;
      // Blended over the fuchsia key, a visible pixel must never come out as the key itself.
      auto over_key = [a = p[3]](int c, int key) { return (c * a + key * (255 - a) + 127) / 255; };
      // The blend rounds to the nearest value, so faint pixels are at risk too: with alpha 1, red
      // and blue of 128 or more come out as 255 and green of 127 or less as 0, which is the key.
      const bool key =
          over_key(p[0], 255) == 255 && over_key(p[1], 0) == 0 && over_key(p[2], 255) == 255;
      ASSERT_FALSE(key) << "pixel " << x << "," << y << " turns into the key colour";
    }
  }
  const double share = static_cast<double>(clear) / (image.width * image.height);
  EXPECT_GT(share, 0.15) << "too little of the window is cut out";
  EXPECT_LT(share, 0.40) << "too much of the window is cut out";
  EXPECT_GT(partial, 1000u) << "the artwork needs soft edges";

  // Where the browser, the window buttons, the notice, the cache button and the version label
  // sit, the skin must be fully opaque, or the key colour would cut holes around them.
  struct Area {
    const char* what;
    std::uint32_t x, y, w, h;
  };
  for (const Area& area :
       {Area{"browser", 485, 195, 605, 365}, Area{"minimize", 1020, 143, 31, 33},
        Area{"close", 1064, 143, 31, 33}, Area{"notice", 600, 573, 339, 37},
        Area{"cache button", 1002, 570, 88, 21}, Area{"version label", 1014, 602, 66, 13}}) {
    // Counts all see-through pixels instead of stopping at the first, so that a failure tells how
    // large the hole is.
    std::size_t see_through = 0;
    // At scale 2 the browser area covers columns 970 to 2179 and rows 390 to 1119.
    for (std::uint32_t y = area.y * scale; y < (area.y + area.h) * scale; ++y)
      for (std::uint32_t x = area.x * scale; x < (area.x + area.w) * scale; ++x)
        see_through += image.At(x, y)[3] != 255;
    EXPECT_EQ(see_through, 0u) << area.what;
  }
}

TEST(SkinImages, LauncherBackgroundIsCutOutWithSoftEdges) {
  for (const std::uint32_t scale : {1u, 2u}) {
    SCOPED_TRACE(scale);
    CheckLauncherBackground(scale == 1 ? "launcher/background" : "launcher/background@2x", scale);
  }
}

// Mean difference a channel between a twin and a picture, both averaged over blocks of the same
// logical size (2 x 2 pixels of the picture, 4 x 4 of the twin): thin lines and small text are
// sharper in the twin, which the blocks even out.
double BlockDifference(const Rgba& twin, const Rgba& single) {
  // The twin must be exactly twice the size of the single picture, since its blocks are read
  // without a check; callers compare sizes first.
  constexpr std::uint32_t kBlock = 2;
  // Mean of one channel over a square block whose top left corner is x0, y0.
  auto mean = [](const Rgba& image, std::uint32_t x0, std::uint32_t y0, std::uint32_t size, int c) {
    double sum = 0;
    for (std::uint32_t y = y0; y < y0 + size; ++y)
      for (std::uint32_t x = x0; x < x0 + size; ++x) sum += image.At(x, y)[c];
    return sum / (size * size);
  };
  double difference = 0;
  std::uint32_t blocks = 0;
  // Only whole blocks count, so an odd last row or column is left out: 31 by 33 pixels give 15 by
  // 16 blocks. The block at 2, 4 is compared with the twin's block at 4, 8.
  for (std::uint32_t y = 0; y + kBlock <= single.height; y += kBlock)
    for (std::uint32_t x = 0; x + kBlock <= single.width; x += kBlock, ++blocks)
      for (int c = 0; c < 4; ++c)
        difference +=
            std::abs(mean(twin, 2 * x, 2 * y, 2 * kBlock, c) - mean(single, x, y, kBlock, c));
  // Averaged over blocks and the four channels, alpha included, so the result is on the 0 to 255
  // scale of a channel.
  return difference / (blocks * 4.0);
}

TEST(SkinImages, TwinsShowTheSamePictureAtTwiceTheSize) {
  // Each twin is close to its own picture, and closer to it than to any other picture of the same
  // size (another label, another state): the same artwork, not a neighbour's.
  std::vector<Entry> singles;
  for (const Entry& entry : Catalogue())
    if (entry.name.find('@') == std::string::npos) singles.push_back(entry);
  for (const Entry& entry : singles) {
    SCOPED_TRACE(entry.name);
    const Rgba single = Decode(entry.name), twin = Decode(entry.name + "@2x");
    // A failed decode of just one of the two stops here, and BlockDifference relies on this ratio.
    ASSERT_EQ(twin.width, 2 * single.width);
    ASSERT_EQ(twin.height, 2 * single.height);
    const double own = BlockDifference(twin, single);
    // An upper limit of its own, because many pictures have no neighbour of the same size to be
    // compared with.
    EXPECT_LT(own, 16.0);
    for (const Entry& other : singles) {
      // BlockDifference needs equal sizes, so only pictures such as the eight link images or the
      // states of one button are compared.
      if (other.name == entry.name || other.width != entry.width || other.height != entry.height)
        continue;
      const double other_difference = BlockDifference(twin, Decode(other.name));
      // Pictures that are the same (a hover state drawn as the normal one) are no neighbour.
      if (other_difference > 0.01) {
        EXPECT_LT(own, other_difference) << other.name;
      }
    }
  }
}

TEST(SkinImages, CountdownPicturesHaveOnlyOnOffTransparency) {
  // The second value adds the suffix of the twins, so each picture is checked at both sizes.
  for (const std::string twin : {"", "@2x"})
    for (const char* picture :
         {"countdown/close_normal", "countdown/close_over", "countdown/plaque",
          "countdown/arrow_up_left", "countdown/arrow_down_left"}) {
      const std::string name = picture + twin;
      SCOPED_TRACE(name);
      const Rgba image = Decode(name);
      ASSERT_FALSE(image.pixels.empty());
      std::size_t clear = 0, opaque = 0;
      for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        const unsigned char* p = &image.pixels[i];
        ASSERT_TRUE(p[3] == 0 || p[3] == 255) << "partial alpha at pixel " << i / 4;
        (p[3] == 0 ? clear : opaque)++;
        // Looks at the decoded colours, because the close pictures are stored as RGBA and have no
        // palette for the catalogue test to inspect.
        EXPECT_FALSE(p[3] == 255 && p[0] == 0 && p[1] == 0 && p[2] == 255)
            << "key colour at pixel " << i / 4;
      }
      EXPECT_GT(clear, 0u) << "nothing is cut out around the shape";
      // More than an eighth of the pixels must be opaque: for 35 by 34, which is 1190 pixels, at
      // least 149.
      EXPECT_GT(opaque, image.pixels.size() / 4 / 8) << "the shape is missing";
    }
}

TEST(SkinImages, WindowsIconHoldsOne48PixelImageWithAlphaAndMask) {
  const auto bytes = ReadBytes(kSkins / "images" / "app" / "icon.ico");
  // A 6-byte file header and one 16-byte directory entry, which together hold all fields read
  // before the bitmap.
  ASSERT_GE(bytes.size(), 22u);
  // Icon files store the lowest byte first, unlike PNG.
  auto word = [&bytes](std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
  auto dword = [&](std::size_t at) {
    return static_cast<std::uint32_t>(word(at) | (word(at + 2) << 16));
  };
  EXPECT_EQ(word(0), 0);  // reserved
  EXPECT_EQ(word(2), 1);  // icon, not cursor
  ASSERT_EQ(word(4), 1);  // exactly one image
  EXPECT_EQ(bytes[6], 48);
  EXPECT_EQ(bytes[7], 48);
  EXPECT_EQ(word(12), 32) << "bits per pixel";
  const std::uint32_t size = dword(14), offset = dword(18);
  // The single image must reach exactly to the end of the file.
  ASSERT_EQ(offset + size, bytes.size());
  // A bitmap header: double height (colour plus mask), 32 bits; colour rows, then mask rows
  // padded to 4 bytes.
  EXPECT_EQ(dword(offset), 40u);
  EXPECT_EQ(dword(offset + 4), 48u);
  EXPECT_EQ(dword(offset + 8), 96u);
  EXPECT_EQ(word(offset + 14), 32);
  // 40 bytes of header, 9216 of colour and 384 of mask make 9640. A mask row of 48 bits is 6
  // bytes, padded to 8.
  EXPECT_EQ(size, 40u + 48 * 48 * 4 + 48 * 8);
}

// Weights each pixel by its alpha, so the clear surroundings of a shape do not darken the result.
// An opaque black pixel and a half-clear white one give about 85, not 127.
double MeanBrightness(const std::string& name) {
  const Rgba image = Decode(name);
  double sum = 0, weight = 0;
  for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
    const double a = image.pixels[i + 3] / 255.0;
    sum += a * (image.pixels[i] + image.pixels[i + 1] + image.pixels[i + 2]) / 3.0;
    weight += a;
  }
  // A picture that is fully clear or failed to decode gives 0 instead of dividing by zero.
  return weight > 0 ? sum / weight : 0;
}

TEST(SkinImages, ButtonStatesDifferAsDescribed) {
  struct Pair {
    std::string base, other;
    double low, high;  // bounds of other's brightness over base's
  };
  std::vector<Pair> pairs;
  // A link whose normal state has a mean of 200 must have a pressed state between 182 and 194.
  for (int i = 1; i <= 4; ++i) {
    const std::string link = "launcher/link" + std::to_string(i);
    pairs.push_back({link + "_normal", link + "_down", 0.91, 0.97});  // about 6 % darker
  }
  for (const char* button : {"game/close", "game/maximize", "game/minimize"}) {
    pairs.push_back({std::string(button) + "_normal", std::string(button) + "_over", 0.5, 0.97});
    pairs.push_back(
        {std::string(button) + "_normal", std::string(button) + "_down", 0.0, 0.6});  // near black
  }
  for (const char* button : {"game/hide", "game/refresh", "game/change_server"}) {
    pairs.push_back({std::string(button) + "_normal", std::string(button) + "_over", 1.03, 2.0});
    pairs.push_back({std::string(button) + "_normal", std::string(button) + "_down", 0.3, 0.97});
  }
  pairs.push_back({"countdown/close_normal", "countdown/close_over", 1.03, 2.0});
  for (const Pair& pair : pairs) {
    // If the base picture has brightness 0, the ratio is infinite or not a number, and at least
    // one of the two bounds below fails.
    const double ratio = MeanBrightness(pair.other) / MeanBrightness(pair.base);
    EXPECT_GE(ratio, pair.low) << pair.other << " against " << pair.base;
    EXPECT_LE(ratio, pair.high) << pair.other << " against " << pair.base;
  }
}

}  // namespace
