/*
 * Provides the shared tools the pictures are painted with: fonts, canvases, pixel filters and ink
 * shapes. The paint scale and the brush font's family are file-wide state, so LoadFonts has to run
 * before BrushFont, and SetPaintScale before the Canvas calls it is meant for. Canvas records the
 * scale in the image as its device pixel ratio, and BoxBlur reads it back from there. The ink
 * shapes and brushed text take their irregularities from the caller's Rng, so reordering calls
 * that share one changes the result.
 */
#include <QFontDatabase>
#include <QPainter>
#include <QTransform>
#include <QVector2D>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "art.h"

namespace skin_painter {
namespace {

constexpr const char* kBrushFontFile = "/usr/share/fonts/opentype/urw-base35/Z003-MediumItalic.otf";
constexpr const char* kCjkSansFiles[] = {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                                         "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"};
constexpr const char* kCjkSerifFiles[] = {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc",
                                          "/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc"};

QString g_brush_family;
int g_paint_scale = 1;

QFont MakeFont(const QString& family, double pixel_size, bool bold) {
  QFont font(family);
  // Sizes round to whole pixels and stay at 1 or more, because Qt rejects a pixel size of zero or
  // less.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixel_size))));
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

}  // namespace

bool LoadFonts() {
  bool ok = true;
  auto add = [&ok](const char* file) {
    const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(file));
    if (id < 0) {
      std::fprintf(stderr, "skin_painter: cannot load the font %s\n", file);
      // A missing file does not stop the loading, so one run names every font that is absent.
      ok = false;
      return QString();
    }
    return QFontDatabase::applicationFontFamilies(id).value(0);
  };
  // Only the brush font's family name is kept; the CJK fonts are later asked for by fixed names,
  // so their results are ignored.
  g_brush_family = add(kBrushFontFile);
  for (const char* file : kCjkSansFiles) add(file);
  for (const char* file : kCjkSerifFiles) add(file);
  return ok;
}

QFont BrushFont(double pixel_size) { return MakeFont(g_brush_family, pixel_size, false); }
QFont CjkSans(double pixel_size, bool bold) {
  return MakeFont(QStringLiteral("Noto Sans CJK SC"), pixel_size, bold);
}
QFont CjkSerif(double pixel_size, bool bold) {
  return MakeFont(QStringLiteral("Noto Serif CJK SC"), pixel_size, bold);
}

// Values below 1 become 1, since a scale of 0 would make every canvas empty.
void SetPaintScale(int scale) { g_paint_scale = std::max(1, scale); }
int PaintScale() { return g_paint_scale; }

QImage Canvas(int width, int height, QColor fill) {
  QImage image(width * g_paint_scale, height * g_paint_scale, QImage::Format_ARGB32_Premultiplied);
  // This is what lets painters work in units: at scale 2 a 100 by 50 canvas has 200 by 100 pixels,
  // and a point drawn at (10, 10) lands on pixel (20, 20).
  image.setDevicePixelRatio(g_paint_scale);
  image.fill(fill);
  return image;
}

namespace {

// A box blur over `radius` pixels of the image (not units), `passes` times.
void BlurPixels(QImage& image, int radius, int passes) {
  if (radius <= 0) return;
  // Averaging premultiplied values weighs each colour by its alpha, so clear pixels do not tint
  // the edges beside them.
  image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int w = image.width(), h = image.height();
  std::vector<int> line;
  for (int pass = 0; pass < passes; ++pass) {
    // Blurs along the columns first and then along the rows; the two together equal a square box
    // at far less cost.
    for (int horizontal = 0; horizontal < 2; ++horizontal) {
      const int outer = horizontal ? h : w, inner = horizontal ? w : h;
      line.assign(static_cast<std::size_t>(inner) * 4, 0);
      for (int o = 0; o < outer; ++o) {
        auto pixel = [&](int i) -> QRgb& {
          const int x = horizontal ? i : o, y = horizontal ? o : i;
          return reinterpret_cast<QRgb*>(image.scanLine(y))[x];
        };
        // The line is copied before any of it is overwritten, or later averages would take in
        // pixels already blurred.
        for (int i = 0; i < inner; ++i) {
          const QRgb p = pixel(i);
          line[4 * i] = qAlpha(p);
          line[4 * i + 1] = qRed(p);
          line[4 * i + 2] = qGreen(p);
          line[4 * i + 3] = qBlue(p);
        }
        for (int i = 0; i < inner; ++i) {
          int sum[4] = {0, 0, 0, 0};
          for (int k = -radius; k <= radius; ++k) {
            // Past the ends the border pixel is repeated, so the divisor is the same everywhere:
            // with radius 2 and i = 0 the pixels read are 0, 0, 0, 1 and 2.
            const int j = std::clamp(i + k, 0, inner - 1);
            for (int c = 0; c < 4; ++c) sum[c] += line[4 * j + c];
          }
          // Adding n / 2 rounds to the nearest value: for radius 1 a sum of 5 gives (5 + 1) / 3 =
          // 2, where plain division gives 1.
          const int n = 2 * radius + 1;
          pixel(i) = qRgba((sum[1] + n / 2) / n, (sum[2] + n / 2) / n, (sum[3] + n / 2) / n,
                           (sum[0] + n / 2) / n);
        }
      }
    }
  }
}

}  // namespace

void BoxBlur(QImage& image, int radius, int passes) {
  // The radius is in units: a twice-as-large picture blurs over twice the pixels.
  BlurPixels(image, radius * static_cast<int>(std::lround(image.devicePixelRatio())), passes);
}

void SoftenEdges(QImage& image) { BlurPixels(image, 1, 1); }

QImage Scaled(const QImage& source, double factor) {
  // Works on colours not multiplied by alpha, so that a channel can be brightened up to 255
  // whatever the alpha. In premultiplied form a channel must not exceed its alpha.
  QImage image = source.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = line[x];
      auto ch = [factor](int v) {
        return std::clamp(static_cast<int>(std::lround(v * factor)), 0, 255);
      };
      line[x] = qRgba(ch(qRed(p)), ch(qGreen(p)), ch(qBlue(p)), qAlpha(p));
    }
  }
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The threshold is 128, so alpha 127 becomes fully clear and 128 becomes opaque with its colour
// kept. Converting from premultiplied form first matters: a half-covered edge would otherwise turn
// opaque in a darkened colour.
QImage Binarise(const QImage& source) {
  QImage image = source.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      line[x] = qAlpha(line[x]) >= 128 ? (line[x] | 0xFF000000u) : 0u;
  }
  return image;
}

void AvoidKeyColour(QImage& image, QRgb key) {
  image = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = line[x];
      if (qAlpha(p) == 0) continue;
      const int distance = std::abs(qRed(p) - qRed(key)) + std::abs(qGreen(p) - qGreen(key)) +
                           std::abs(qBlue(p) - qBlue(key));
      // Distance is the sum of the three channel differences. For a key of (255, 0, 255), the
      // pixel (250, 5, 250) is 15 away and becomes (226, 29, 226), now 87 away. In general a pixel
      // less than 24 away ends at least 49 away, and moving towards the middle cannot leave 0 to
      // 255.
      if (distance >= 24) continue;
      // Pull the colour towards mid grey until it is clearly apart from the key.
      auto away = [](int v) { return v > 127 ? v - 24 : v + 24; };
      line[x] = qRgba(away(qRed(p)), away(qGreen(p)), away(qBlue(p)), qAlpha(p));
    }
  }
}

void InkStroke(QPainter& painter, const QPainterPath& spine, double width, QColor colour,
               Rng& rng) {
  // Sample the spine and build an outline whose width swells in the middle and tapers at both
  // ends, then add thin streaks of lighter ink along it for the dry brush.
  const int samples = 64;
  QPolygonF left, right;
  for (int i = 0; i <= samples; ++i) {
    const double t = static_cast<double>(i) / samples;
    const QPointF p = spine.pointAtPercent(t);
    const double angle = spine.angleAtPercent(t) * M_PI / 180.0;
    // Qt measures the angle counter-clockwise while y grows downwards, so the direction is (cos,
    // -sin) and this is perpendicular to it. For a stroke running right it points down.
    const QPointF normal(std::sin(angle), std::cos(angle));
    // The factor 1.1 puts the widest point near t = 0.45 and brings the swell to about zero from t
    // = 0.91 on, leaving a thin tail. The clamp also keeps the sine from going negative, for which
    // pow with this exponent gives NaN.
    const double swell = std::pow(std::sin(M_PI * std::clamp(t * 1.1, 0.0, 1.0)), 0.6);
    const double half = 0.5 * width * (0.15 + 0.85 * swell) * rng.Uniform(0.9, 1.08);
    left << p + normal * half;
    right << p - normal * half * rng.Uniform(0.92, 1.05);
  }
  QPolygonF outline = left;
  // The second side is added backwards so that the outline runs out along one side and returns
  // along the other; in forward order it would cross itself.
  for (auto it = right.crbegin(); it != right.crend(); ++it) outline << *it;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawPolygon(outline);
  QColor streak = colour.lighter(170);
  streak.setAlphaF(0.18);
  // A width of 30 gets 5 streaks and a width of 12 the minimum of 3. The number of random draws
  // therefore depends on the width.
  const int streaks = std::max(3, static_cast<int>(width / 6));
  for (int s = 0; s < streaks; ++s) {
    const double offset = rng.Uniform(-0.4, 0.4) * width;
    // The ranges do not overlap, so a streak always runs forward along the spine.
    const double from = rng.Uniform(0.05, 0.5), to = rng.Uniform(0.55, 0.98);
    QPainterPath line;
    for (int i = 0; i <= 24; ++i) {
      const double t = from + (to - from) * i / 24.0;
      const QPointF p = spine.pointAtPercent(t);
      const double angle = spine.angleAtPercent(t) * M_PI / 180.0;
      // The sine pulls a streak towards the spine near the ends, where the outline is narrow.
      const QPointF q = p + QPointF(std::sin(angle), std::cos(angle)) * offset * std::sin(M_PI * t);
      if (i == 0)
        line.moveTo(q);
      else
        line.lineTo(q);
    }
    painter.setPen(QPen(streak, rng.Uniform(0.6, 1.6)));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);
  }
  painter.restore();
}

void InkBlot(QPainter& painter, QPointF centre, double radius, QColor colour, Rng& rng) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  QPainterPath blot;
  const int lobes = 14;
  for (int i = 0; i <= lobes; ++i) {
    const double a = 2 * M_PI * i / lobes;
    const double r = radius * rng.Uniform(0.7, 1.15);
    const QPointF p = centre + QPointF(std::cos(a) * r, std::sin(a) * r);
    if (i == 0)
      blot.moveTo(p);
    else
      blot.lineTo(p);
  }
  blot.closeSubpath();
  // The colour is solid out to 0.77 of the radius, then fades to 35% of its alpha at 1.1; outline
  // points beyond that keep the edge colour.
  QRadialGradient fill(centre, radius * 1.1);
  QColor edge = colour;
  edge.setAlphaF(colour.alphaF() * 0.35);
  fill.setColorAt(0, colour);
  fill.setColorAt(0.7, colour);
  fill.setColorAt(1, edge);
  painter.setBrush(fill);
  painter.drawPath(blot);
  // A few droplets flung out of the blot.
  for (int i = 0; i < 5; ++i) {
    // Droplet centres start at 1.2 radii, outside the blot's farthest possible point at 1.15.
    const double a = rng.Uniform(0, 2 * M_PI), d = radius * rng.Uniform(1.2, 1.9);
    painter.setBrush(colour);
    const double r = radius * rng.Uniform(0.05, 0.14);
    painter.drawEllipse(centre + QPointF(std::cos(a) * d, std::sin(a) * d), r, r);
  }
  painter.restore();
}

QPainterPath BrushText(const QString& text, const QFont& font, QPointF baseline, double shear,
                       Rng& rng) {
  QPainterPath path;
  // The text is laid out at the origin and moved to its place last, so that y = 0 is the baseline
  // and the bending does not depend on where the text goes.
  path.addText(QPointF(0, 0), font, text);
  // Flattening first gives enough points for the wobble to bend the strokes gently.
  QPainterPath flat;
  for (const QPolygonF& polygon : path.toSubpathPolygons()) {
    QPolygonF bent;
    // Each contour gets its own phase, so they bend independently. The wobble reaches 2.5% of the
    // font size, or one unit at 40 pixels.
    const double phase = rng.Uniform(0, 2 * M_PI);
    for (const QPointF& p : polygon) {
      const double wobble =
          0.025 * font.pixelSize() * std::sin(p.y() * 0.21 + p.x() * 0.05 + phase);
      // Points above the baseline have negative y, so a positive shear leans them right: at y =
      // -20 a shear of 0.2 adds 4.
      bent << QPointF(p.x() + wobble - shear * p.y(), p.y() + 0.5 * wobble);
    }
    flat.addPolygon(bent);
    flat.closeSubpath();
  }
  // Contours that overlap stay filled this way; the default odd-even rule would leave holes where
  // they cross.
  flat.setFillRule(Qt::WindingFill);
  return QTransform::fromTranslate(baseline.x(), baseline.y()).map(flat);
}

}  // namespace skin_painter
