/*
 * Encodes a QImage as an 8-bit PNG in one of three pixel layouts. WritePng first turns the picture
 * into rows of bytes, then opens the file and hands the rows to WriteAll, which makes the libpng
 * calls that can fail by jumping. For the palette layout it counts the opaque colours, lets
 * MedianCut reduce them to a table and maps each opaque pixel to an entry through Nearest. Errors
 * travel back as text, and an empty string means success.
 */
#include "png_writer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <png.h>
#include <vector>

namespace skin_painter {
namespace {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// MedianCut keeps at least one colour in each box, which its averaging relies on to avoid dividing
// by zero.
struct Box {
  std::vector<std::pair<unsigned, unsigned>> colours;  // packed 0xRRGGBB, pixel count
};

// Channel 0 is red, 1 green and 2 blue: for 0x123456, channel 1 shifts by 8 and gives 0x34.
int Channel(unsigned packed, int channel) {
  return static_cast<int>((packed >> (16 - 8 * channel)) & 0xFF);
}

// Median cut over the opaque colours: deterministic, because the colours are kept sorted and
// every tie is broken by the order of the channels.
std::vector<Rgb> MedianCut(const std::map<unsigned, unsigned>& histogram, std::size_t max_colours) {
  std::vector<Box> boxes(1);
  boxes[0].colours.assign(histogram.begin(), histogram.end());
  // Reached when the picture has no opaque pixel.
  if (boxes[0].colours.empty()) return {};
  while (boxes.size() < max_colours) {
    // Split the box with the widest channel range (weighted by its pixel count's magnitude).
    int best = -1;
    long best_score = 0;
    int best_channel = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      // A box with one colour cannot be split.
      if (boxes[i].colours.size() < 2) continue;
      for (int c = 0; c < 3; ++c) {
        int lo = 255, hi = 0;
        for (const auto& [packed, count] : boxes[i].colours) {
          lo = std::min(lo, Channel(packed, c));
          hi = std::max(hi, Channel(packed, c));
        }
        // The second term counts distinct colours, not pixels, and is capped below 4096 so that it
        // only decides between equal ranges. A range of 10 with 2 colours scores 40962 and beats a
        // range of 9 with 4095 colours, at 40959.
        long score = static_cast<long>(hi - lo) * 4096 +
                     static_cast<long>(std::min<std::size_t>(boxes[i].colours.size(), 4095));
        // The strict comparison keeps the earliest box and lowest channel on a tie, so the result
        // is repeatable.
        if (score > best_score) {
          best_score = score;
          best = static_cast<int>(i);
          best_channel = c;
        }
      }
    }
    // Every box is down to one colour, so the palette holds the picture's opaque colours exactly.
    if (best < 0) break;
    auto colours = std::move(boxes[best].colours);
    std::stable_sort(colours.begin(), colours.end(), [best_channel](const auto& a, const auto& b) {
      return Channel(a.first, best_channel) < Channel(b.first, best_channel);
    });
    unsigned long total = 0;
    for (const auto& entry : colours) total += entry.second;
    unsigned long running = 0;
    std::size_t split = 1;
    // Cuts where the running pixel count reaches half the total. Stopping before the last colour
    // leaves the upper box non-empty: counts 1, 1, 5 give split 2, while 5, 1, 1 give split 1.
    for (std::size_t i = 0; i + 1 < colours.size(); ++i) {
      running += colours[i].second;
      split = i + 1;
      if (running * 2 >= total) break;
    }
    Box upper;
    upper.colours.assign(colours.begin() + static_cast<long>(split), colours.end());
    colours.resize(split);
    boxes[best].colours = std::move(colours);
    boxes.push_back(std::move(upper));
  }
  std::vector<Rgb> palette;
  for (const Box& box : boxes) {
    unsigned long sum[3] = {0, 0, 0}, total = 0;
    for (const auto& [packed, count] : box.colours) {
      for (int c = 0; c < 3; ++c) sum[c] += static_cast<unsigned long>(Channel(packed, c)) * count;
      total += count;
    }
    // Average weighted by pixel count, with half the total added to round to nearest: values 10
    // and 13, one pixel each, give (23 + 1) / 2 = 12.
    palette.push_back({static_cast<int>((sum[0] + total / 2) / total),
                       static_cast<int>((sum[1] + total / 2) / total),
                       static_cast<int>((sum[2] + total / 2) / total)});
  }
  return palette;
}

// Searches from entry first onwards and returns the lowest index on a tie. Green differences weigh
// most and blue least. The largest distance is 9 * 255 * 255 = 585225, well under the starting
// value.
std::size_t Nearest(const std::vector<Rgb>& palette, std::size_t first, int r, int g, int b) {
  std::size_t best = first;
  int best_distance = 1 << 30;
  for (std::size_t i = first; i < palette.size(); ++i) {
    const int dr = palette[i].r - r, dg = palette[i].g - g, db = palette[i].b - b;
    const int distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    if (distance < best_distance) {
      best_distance = distance;
      best = i;
    }
  }
  return best;
}

// Releases whatever was acquired, on every return path of WritePng. The write struct goes before
// the file it writes to.
struct PngFile {
  std::FILE* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngFile() {
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    if (file) std::fclose(file);
  }
};

struct Header {
  png_uint_32 width, height;
  int colour_type, interlace;
};

// Kept apart so that libpng's longjmp never crosses an object with a destructor.
bool WriteAll(PngFile& out, const Header& header, const std::vector<png_color>& palette,
              const std::vector<png_byte>& transparency, png_bytep* rows) {
  // A libpng error in any call below jumps back here with a non-zero value. The caller's PngFile
  // then does the cleanup.
  if (setjmp(png_jmpbuf(out.png))) return false;
  png_init_io(out.png, out.file);
  png_set_compression_level(out.png, 9);
  png_set_IHDR(out.png, out.info, header.width, header.height, 8, header.colour_type,
               header.interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!palette.empty())
    png_set_PLTE(out.png, out.info, palette.data(), static_cast<int>(palette.size()));
  if (!transparency.empty())
    png_set_tRNS(out.png, out.info, transparency.data(), static_cast<int>(transparency.size()),
                 nullptr);
  png_write_info(out.png, out.info);
  png_write_image(out.png, rows);  // runs the Adam7 passes itself when interlaced
  png_write_end(out.png, out.info);
  return true;
}

}  // namespace

// The target folder must already exist. Opening truncates an existing file, so a failure during
// writing can leave an incomplete one.
QString WritePng(const QImage& source, const QString& path, PngKind kind, bool interlaced) {
  // This format fixes the byte order as red, green, blue, alpha on every platform, with colour not
  // premultiplied; the indexing of p below depends on both.
  const QImage image = source.convertToFormat(QImage::Format_RGBA8888);
  const int width = image.width(), height = image.height();
  int colour_type = PNG_COLOR_TYPE_RGB;
  int channels = 3;
  std::vector<png_color> palette_entries;
  std::vector<png_byte> transparency;
  std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(height));

  if (kind == PngKind::kPalette) {
    colour_type = PNG_COLOR_TYPE_PALETTE;
    channels = 1;
    std::map<unsigned, unsigned> histogram;
    bool any_transparent = false;
    for (int y = 0; y < height; ++y) {
      const uchar* line = image.constScanLine(y);
      for (int x = 0; x < width; ++x) {
        const uchar* p = line + 4 * x;
        // Palette pictures have on-or-off transparency: alpha 127 becomes clear, 128 opaque. Clear
        // pixels stay out of the histogram so that their hidden colours take no palette entries.
        if (p[3] < 128) {
          any_transparent = true;
          continue;
        }
        ++histogram[(unsigned{p[0]} << 16) | (unsigned{p[1]} << 8) | p[2]];
      }
    }
    // One entry is held back for clear pixels, keeping the table within the 256 that a byte index
    // can address.
    std::vector<Rgb> palette = MedianCut(histogram, any_transparent ? 255 : 256);
    const std::size_t first_opaque = any_transparent ? 1 : 0;
    if (any_transparent) {
      // Moves the opaque colours up by one, matching first_opaque. Nearest has to skip this entry,
      // or an opaque black pixel could match it and turn clear.
      palette.insert(palette.begin(), Rgb{0, 0, 0});
      transparency.push_back(0);  // only entry 0 is listed; every later entry is opaque
    }
    for (const Rgb& c : palette)
      palette_entries.push_back(
          {static_cast<png_byte>(c.r), static_cast<png_byte>(c.g), static_cast<png_byte>(c.b)});
    for (int y = 0; y < height; ++y) {
      const uchar* line = image.constScanLine(y);
      auto& row = rows[static_cast<std::size_t>(y)];
      row.resize(static_cast<std::size_t>(width));
      for (int x = 0; x < width; ++x) {
        const uchar* p = line + 4 * x;
        row[static_cast<std::size_t>(x)] =
            p[3] < 128 ? 0
                       : static_cast<png_byte>(Nearest(palette, first_opaque, p[0], p[1], p[2]));
      }
    }
  } else {
    if (kind == PngKind::kRgba) {
      colour_type = PNG_COLOR_TYPE_RGB_ALPHA;
      channels = 4;
    }
    for (int y = 0; y < height; ++y) {
      const uchar* line = image.constScanLine(y);
      auto& row = rows[static_cast<std::size_t>(y)];
      row.resize(static_cast<std::size_t>(width * channels));
      for (int x = 0; x < width; ++x) {
        const uchar* p = line + 4 * x;
        png_byte* out = row.data() + x * channels;
        // The blend rounds to nearest: value 200 at alpha 128 gives (25600 + 127) / 255 = 100, and
        // alpha 255 leaves the value unchanged.
        if (kind == PngKind::kRgb) {
          // Flatten onto black, as the windows behind these pictures are.
          for (int c = 0; c < 3; ++c) out[c] = static_cast<png_byte>((p[c] * p[3] + 127) / 255);
        } else if (p[3] == 0) {
          out[0] = out[1] = out[2] = out[3] = 0;  // no stray colour under fully clear pixels
        } else {
          for (int c = 0; c < 4; ++c) out[c] = p[c];
        }
      }
    }
  }

  // Taken only once every row has its final size, since a resize could move the bytes these
  // pointers refer to.
  std::vector<png_bytep> row_pointers;
  for (auto& row : rows) row_pointers.push_back(row.data());
  PngFile out;
  out.file = std::fopen(path.toLocal8Bit().constData(), "wb");
  if (!out.file) return QStringLiteral("cannot open %1 for writing").arg(path);
  // With no handlers passed, libpng uses its default error handling, which jumps to the point
  // WriteAll sets.
  out.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!out.png) return QStringLiteral("libpng: no write struct");
  out.info = png_create_info_struct(out.png);
  if (!out.info) return QStringLiteral("libpng: no info struct");
  const Header header{static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                      colour_type, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE};
  if (!WriteAll(out, header, palette_entries, transparency, row_pointers.data()))
    return QStringLiteral("libpng failed while writing %1").arg(path);
  return {};
}

}  // namespace skin_painter
