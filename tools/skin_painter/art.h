// The painting side of the skin painter: shared helpers and one function per picture.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <cstdint>

class QPainter;

namespace skin_painter {

// A small fixed-seed generator so that every run paints the same splashes.
class Rng {
 public:
  explicit Rng(std::uint32_t seed) : state_(seed ? seed : 1) {}
  std::uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  double Uniform(double lo, double hi) { return lo + (hi - lo) * (Next() % 1000003) / 1000002.0; }

 private:
  std::uint32_t state_;
};

// Fonts come from files shipped by Debian packages, loaded by path so that the result does not
// depend on the machine's font configuration. LoadFonts returns false (and says why on stderr)
// when one is missing.
bool LoadFonts();
QFont BrushFont(double pixel_size);            // calligraphic Latin, for the product name
QFont CjkSans(double pixel_size, bool bold);   // labels and the notice
QFont CjkSerif(double pixel_size, bool bold);  // plaque text and seals

// Every picture is painted in its own units; the paint scale says how many pixels a unit takes
// (1 for the pictures themselves, 2 for their twins for screens with a device pixel ratio above
// 1). Canvas makes an image of that many pixels a unit whose painters draw in units, and the
// pixel helpers below take their radii in units too.
void SetPaintScale(int scale);
int PaintScale();

QImage Canvas(int width, int height, QColor fill = Qt::transparent);
void BoxBlur(QImage& image, int radius, int passes = 3);
// A one-pixel blur at any scale, so that painted edges fade over two or three pixels of the
// picture: the twin at twice the size keeps edges as crisp as its pixels allow.
void SoftenEdges(QImage& image);
// Multiplies the colour channels (not alpha) by `factor`.
QImage Scaled(const QImage& image, double factor);
// Alpha 0 or 255 only: pixels at least half covered become opaque, the rest clear.
QImage Binarise(const QImage& image);
// Moves any visible pixel away from `key`, so that no painted pixel can punch a hole.
void AvoidKeyColour(QImage& image, QRgb key);

// A tapered ink stroke along a path, with a dry-brush texture.
void InkStroke(QPainter& painter, const QPainterPath& spine, double width, QColor colour, Rng& rng);
void InkBlot(QPainter& painter, QPointF centre, double radius, QColor colour, Rng& rng);
// Text as a path, sheared and wobbled a little so that it reads as brushed.
QPainterPath BrushText(const QString& text, const QFont& font, QPointF baseline, double shear,
                       Rng& rng);

// Launcher.
QImage LauncherBackground();
QImage LauncherNotice();
QImage LauncherLink(const QString& label);
QImage LauncherClose();
QImage LauncherMinimize();
QImage LauncherClearCache();
// Game window; `state` is 0 normal, 1 hover, 2 pressed.
QImage GameTitleTexture();
QImage GameTitleFigure();
QImage GameTitleLogo();
QImage GameButtonsTexture();
QImage GameClose(int state);
QImage GameMaximize(int state);
QImage GameMinimize(int state);
enum class ToolGlyph { kHide, kRefresh, kChangeServer };
QImage GameToolButton(ToolGlyph glyph, const QString& label, int state);
// Close-countdown window.
QImage CountdownPlaque();
enum class ArrowDirection { kUpLeft, kUpRight, kDownRight, kDownLeft };
QImage CountdownArrow(ArrowDirection direction, int width, int height);
QImage CountdownClose(bool glowing);
// Program icon, `size` pixels square (48 is the one embedded in the program).
QImage AppIcon(int size = 48);

}  // namespace skin_painter
