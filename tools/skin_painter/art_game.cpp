/*
 * Paints the game window's title strip, its button strip, the swordsman and logo placed on
 * transparent pictures, and the small window and tool buttons. Both strips start from TitleGround,
 * receive scenery from back to front and finish with PaintEdges, so nothing covers their border
 * rows. The scenery helpers save and restore the painter, so a caller's pen and hints survive.
 * Where an Rng is used it starts from a constant and is shared by the whole picture, which ties
 * the look of later shapes to the draws before them. Window buttons take their colours from
 * SlateFor by state number.
 */
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "art.h"

namespace skin_painter {
namespace {

const QColor kNavy(12, 18, 32);

void PaintLattice(QPainter& p, int width, int height) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(70, 96, 140, 34), 1));
  const int step = 14;
  // Each line moves sideways by the full height on its way down, so the loop starts at -height to
  // reach the lower left corner. At height 45 the first line runs from (-45, 0) to (0, 45). The
  // second call draws the mirror image, which closes the diamonds.
  for (int x = -height; x < width + height; x += step) {
    p.drawLine(QPointF(x, 0), QPointF(x + height, height));
    p.drawLine(QPointF(x + height, 0), QPointF(x, height));
  }
  p.restore();
}

// All offsets are multiples of size, measured from at, while the stroke stays 1.3 wide. At (200,
// 20) with size 10 the tail begins at (178, 26), so a cloud needs more than twice its size free on
// the left.
void PaintCloud(QPainter& p, QPointF at, double size, QColor colour) {
  // A curling cloud: a row of spirals joined by a long tail.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colour, 1.3, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  QPainterPath curl;
  curl.moveTo(at + QPointF(-size * 2.2, size * 0.6));
  curl.cubicTo(at + QPointF(-size, size * 0.7), at + QPointF(-size * 0.9, -size * 0.6),
               at + QPointF(0, -size * 0.5));
  curl.cubicTo(at + QPointF(size * 0.8, -size * 0.4), at + QPointF(size * 0.7, size * 0.5),
               at + QPointF(0.1 * size, size * 0.3));
  curl.cubicTo(at + QPointF(-size * 0.3, size * 0.2), at + QPointF(-size * 0.2, -size * 0.2),
               at + QPointF(size * 0.2, -size * 0.1));
  p.drawPath(curl);
  QPainterPath second;
  second.moveTo(at + QPointF(size * 0.6, size * 0.55));
  second.cubicTo(at + QPointF(size * 1.6, size * 0.7), at + QPointF(size * 1.9, -size * 0.2),
                 at + QPointF(size * 1.3, -size * 0.2));
  second.cubicTo(at + QPointF(size * 0.95, -size * 0.2), at + QPointF(size * 1.0, size * 0.2),
                 at + QPointF(size * 1.3, size * 0.15));
  p.drawPath(second);
  p.restore();
}

// Draws two border rows at the top and two at the bottom, dark on the inner side and light on the
// outer. It has to run after the scenery, and a height below 4 would make the rows overlap.
void PaintEdges(QPainter& p, int width, int height) {
  p.fillRect(QRect(0, 0, width, 1), QColor(84, 110, 150));
  p.fillRect(QRect(0, 1, width, 1), QColor(30, 42, 64));
  p.fillRect(QRect(0, height - 2, width, 1), QColor(30, 42, 64));
  p.fillRect(QRect(0, height - 1, width, 1), QColor(70, 96, 134));
}

// Works on strips 45 units high, with from less than to. The target's pixel width is divided by
// PaintScale() to get back to the units that Canvas is called with. The separate layer is needed
// for the fade at the end, which would wipe out the ground if it were applied to p directly.
void PaintMountains(QPainter& p, double from, double to, Rng& rng) {
  // Two ridges of misty peaks on their own layer, faded out towards both ends.
  QImage layer = Canvas(p.device()->width() / PaintScale(), 45);
  {
    QPainter q(&layer);
    q.setRenderHint(QPainter::Antialiasing);
    for (int ridge_index = 0; ridge_index < 2; ++ridge_index) {
      QPainterPath ridge;
      ridge.moveTo(from, 45);
      // The slow sine and the jitter keep the first ridge between y 8 and 34 and the second
      // between 14 and 40, above the base line at 45. From 220 to 1300 this takes 61 draws per
      // ridge, so changing the range also changes everything painted later from the same rng.
      for (double x = from; x <= to; x += 18)
        ridge.lineTo(x, 22 + ridge_index * 6 + rng.Uniform(-8, 6) + 6 * std::sin(x / 40.0));
      ridge.lineTo(to, 45);
      ridge.closeSubpath();
      // The mist loses all its alpha by the base line, so the ridges have no hard lower edge; the
      // second one is a little stronger and looks nearer.
      QLinearGradient mist(0, 14, 0, 45);
      mist.setColorAt(0, QColor(90, 116, 156, ridge_index ? 44 : 30));
      mist.setColorAt(1, QColor(90, 116, 156, 0));
      q.fillPath(ridge, mist);
    }
    QLinearGradient fade(from, 0, to, 0);
    fade.setColorAt(0, QColor(0, 0, 0, 0));
    fade.setColorAt(0.2, QColor(0, 0, 0, 255));
    fade.setColorAt(0.8, QColor(0, 0, 0, 255));
    fade.setColorAt(1, QColor(0, 0, 0, 0));
    // DestinationIn multiplies what is already on the layer by the alpha of the fade and ignores
    // its black colour. For 220 to 1300 the peaks are at full strength from x 436 to 1084 and
    // vanish at both ends.
    q.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    q.fillRect(layer.rect(), fade);
  }
  p.drawImage(0, 0, layer);
}

// The point at lies on the waterline near the middle of the hull. Around it the drawing needs 22
// units above for the tip of the rod, 36 to the left and 44 to the right for the ripples.
void PaintBoat(QPainter& p, QPointF at) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(150, 170, 196, 150);
  QPainterPath hull;
  // Two curves between the same end points form a thin crescent: halfway along, the lower one is 3
  // units below at and the upper one 1 unit, leaving a hull 2 units thick.
  hull.moveTo(at + QPointF(-22, 0));
  hull.quadTo(at + QPointF(0, 7), at + QPointF(24, -2));
  hull.quadTo(at + QPointF(0, 3), at + QPointF(-22, 0));
  p.fillPath(hull, ink);
  // The fisherman: hat, body and a long rod.
  QPainterPath hat;
  hat.moveTo(at + QPointF(-6, -11));
  hat.lineTo(at + QPointF(0, -16));
  hat.lineTo(at + QPointF(6, -11));
  hat.closeSubpath();
  p.fillPath(hat, ink);
  // The body starts exactly where the hat ends. The ink is half transparent, so an overlap would
  // show as a darker patch.
  p.fillRect(QRectF(at.x() - 2.5, at.y() - 11, 5, 10), ink);
  p.setPen(QPen(ink, 0.9));
  p.drawLine(at + QPointF(2, -8), at + QPointF(30, -22));
  p.drawLine(at + QPointF(30, -22), at + QPointF(31, -4));
  p.setPen(QPen(QColor(120, 150, 190, 60), 1));
  p.drawLine(at + QPointF(-36, 3), at + QPointF(-26, 3));
  p.drawLine(at + QPointF(28, 2), at + QPointF(44, 2));
  p.restore();
}

// Gives both strips the same gradient and lattice, so that their tones match.
QImage TitleGround(int width, int height) {
  QImage image = Canvas(width, height, kNavy);
  QPainter p(&image);
  QLinearGradient shade(0, 0, 0, height);
  shade.setColorAt(0, QColor(20, 28, 46));
  shade.setColorAt(1, QColor(8, 12, 22));
  p.fillRect(image.rect(), shade);
  PaintLattice(p, width, height);
  return image;
}

}  // namespace

QImage GameTitleTexture() {
  Rng rng(0x71e1eu);
  QImage image = TitleGround(1500, 45);
  {
    QPainter p(&image);
    // The mountains come first and the blots then darken parts of them. The boat and clouds
    // follow, so they stay clear of the blots.
    PaintMountains(p, 220, 1300, rng);
    for (int i = 0; i < 9; ++i)
      InkBlot(p, QPointF(rng.Uniform(120, 1450), rng.Uniform(8, 38)), rng.Uniform(6, 14),
              QColor(2, 4, 10, 120), rng);
    PaintBoat(p, QPointF(750, 33));
    for (int i = 0; i < 6; ++i)
      PaintCloud(p, QPointF(200 + i * 230 + rng.Uniform(-30, 30), rng.Uniform(12, 22)),
                 rng.Uniform(7, 11), QColor(110, 140, 184, 70));
    PaintEdges(p, 1500, 45);
  }
  return image;
}

QImage GameButtonsTexture() {
  Rng rng(0xb077u);
  QImage image = TitleGround(420, 45);
  {
    QPainter p(&image);
    PaintCloud(p, QPointF(380, 34), 9, QColor(110, 140, 184, 80));
    PaintCloud(p, QPointF(300, 38), 6, QColor(110, 140, 184, 60));
    InkBlot(p, QPointF(40, 30), 9, QColor(2, 4, 10, 110), rng);
    PaintEdges(p, 420, 45);
  }
  return image;
}

QImage GameTitleFigure() {
  Rng rng(0xf16u);
  QImage image = Canvas(110, 45);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(150, 156, 168);
    // Ink splashes first, thinning out to the right.
    for (int i = 0; i < 16; ++i) {
      // The position is drawn first because size and opacity depend on it. At x 40 the fade is 1,
      // giving an alpha of 200; from x 99.5 onwards it is held at 0.15, giving 30, so the farthest
      // specks stay faintly visible.
      const double x = rng.Uniform(40, 106);
      const double fade = std::max(0.15, 1.0 - (x - 40) / 70);
      InkBlot(p, QPointF(x, rng.Uniform(6, 42)), rng.Uniform(1.2, 4.5) * fade + 0.6,
              QColor(128, 134, 146, static_cast<int>(200 * fade)), rng);
    }
    for (int i = 0; i < 4; ++i) {
      QPainterPath trail;
      const double y = 18 + i * 6 + rng.Uniform(-2, 2);
      trail.moveTo(30, y + 4);
      // Lower trails reach further and get thinner and fainter: the first ends at x 86 with width
      // 4 and alpha 150, the fourth at x 101 with width 2.2 and alpha 75.
      trail.cubicTo(50, y, 70, y + 3, 86 + i * 5, y - 2);
      InkStroke(p, trail, 4 - i * 0.6, QColor(132, 138, 150, 150 - i * 25), rng);
    }
    // Cloak, shaded darker at the back.
    QPainterPath body;
    // The cloak ends on the picture's bottom row, so the figure looks cut off by the strip and
    // does not float in it.
    body.moveTo(14, 18);
    body.cubicTo(8, 26, 8, 38, 3, 45);
    body.lineTo(46, 45);
    body.cubicTo(46, 34, 40, 24, 32, 18);
    body.closeSubpath();
    QLinearGradient cloak(0, 0, 48, 0);
    cloak.setColorAt(0, QColor(92, 98, 110, 240));
    cloak.setColorAt(1, QColor(150, 156, 168, 200));
    p.fillPath(body, cloak);
    // The sword's hilt over the shoulder and its blade across the back.
    p.setPen(QPen(QColor(206, 212, 222), 1.3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 42), QPointF(38, 14));
    p.setPen(QPen(QColor(60, 64, 74), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(38, 14), QPointF(43, 9.5));
    // Face in the hat's shadow, and the wide conical hat with a rim line.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(118, 124, 136));
    // Spans y 12 to 22; the hat drawn next has its brim at y 13.5 in the middle and hides
    // everything above that.
    p.drawEllipse(QPointF(23, 17), 5, 5);
    QPainterPath hat;
    hat.moveTo(1, 15.5);
    hat.quadTo(18, 4, 23, 2);
    hat.quadTo(28, 4, 45, 15.5);
    hat.quadTo(23, 11.5, 1, 15.5);
    QLinearGradient straw(0, 2, 0, 16);
    straw.setColorAt(0, QColor(196, 200, 208));
    straw.setColorAt(1, ink);
    p.fillPath(hat, straw);
    p.setPen(QPen(QColor(70, 74, 84), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(hat);
    p.drawLine(QPointF(23, 2.5), QPointF(23, 12));
  }
  return image;
}

QImage GameTitleLogo() {
  Rng rng(0x1060u);
  QImage image = Canvas(101, 41);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath spine;
    spine.moveTo(6, 24);
    spine.cubicTo(30, 14, 62, 28, 94, 16);
    InkStroke(p, spine, 30, QColor(0, 0, 0, 235), rng);
    InkBlot(p, QPointF(16, 27), 8, QColor(0, 0, 0, 220), rng);
    InkBlot(p, QPointF(88, 14), 5, QColor(0, 0, 0, 200), rng);
    QPainterPath text =
        BrushText(QStringLiteral("Lanternvale"), BrushFont(28), QPointF(0, 0), 0.0, rng);
    const QRectF tb = text.boundingRect();
    // Fit the name into the picture with a pixel to spare on each side.
    const double fit = std::min(1.0, 93.0 / tb.width());
    // The later calls act first: the left edge moves to zero, the name is scaled, then shifted to
    // x 4 with its zero line at y 29. A name 124 wide shrinks by 0.75 to 93 and ends at x 97; one
    // narrower than 93 is never enlarged.
    text = QTransform().translate(4, 29).scale(fit, fit).translate(-tb.left(), 0).map(text);
    p.setPen(QPen(QColor(0, 0, 0, 220), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(text);
    QLinearGradient grey(0, 8, 0, 32);
    grey.setColorAt(0, QColor(252, 252, 254));
    grey.setColorAt(1, QColor(186, 190, 198));
    // A half-pixel stroke in the same gradient fattens the letters slightly over the dark outline
    // beneath them.
    p.setPen(QPen(QBrush(grey), 0.5));
    p.setBrush(grey);
    p.drawPath(text);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 36));
    p.drawRoundedRect(QRectF(86, 29, 10, 10), 1.5, 1.5);
    p.fillRect(QRectF(88.5, 31.5, 5, 1.2), QColor(250, 220, 210));
    p.fillRect(QRectF(90.4, 31.5, 1.2, 5), QColor(250, 220, 210));
  }
  return image;
}

namespace {

// State 1 gives a darker slate and state 2 a near black; any other number, including one out of
// range, falls back to the lightest tone.
QColor SlateFor(int state) {
  switch (state) {
    case 1: return QColor(40, 54, 80);
    case 2: return QColor(8, 10, 16);
    default: return QColor(62, 80, 112);
  }
}

// Forms the background shared by the window buttons. With round_right the lower right corner alone
// is rounded, by 7 pixels, and stays transparent outside the curve; otherwise the whole rectangle
// is filled. The top shade is 25 percent brighter than the base, so a blue of 112 starts at 140.
QImage SlateTab(int width, int height, int state, bool round_right) {
  QImage image = Canvas(width, height);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor base = SlateFor(state);
  QLinearGradient fill(0, 0, 0, height);
  fill.setColorAt(0, base.lighter(125));
  fill.setColorAt(1, base);
  QPainterPath tab;
  if (round_right) {
    tab.moveTo(0, 0);
    tab.lineTo(width, 0);
    tab.lineTo(width, height - 7);
    tab.quadTo(width, height, width - 7, height);
    tab.lineTo(0, height);
    tab.closeSubpath();
  } else {
    tab.addRect(0, 0, width, height);
  }
  p.fillPath(tab, fill);
  // Painted over the finished tab, this dark first column separates it from whatever stands to its
  // left.
  p.fillRect(QRectF(0, 0, 1, height), QColor(20, 28, 44));
  return image;
}

const QColor kGlyph(176, 194, 222);

}  // namespace

// The only one of the three window buttons with a rounded corner, and at 57 pixels nearly twice as
// wide as the other two.
QImage GameClose(int state) {
  QImage image = SlateTab(57, 24, state, true);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kGlyph, 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(23.5, 7.5), QPointF(32.5, 16.5));
  p.drawLine(QPointF(32.5, 7.5), QPointF(23.5, 16.5));
  return image;
}

QImage GameMaximize(int state) {
  QImage image = SlateTab(29, 24, state, false);
  QPainter p(&image);
  p.setPen(QPen(kGlyph, 1));
  // The squares are filled, not just outlined, so that the second one hides the lines of the first
  // where they overlap. The fill comes from SlateFor to follow the button's state.
  p.setBrush(SlateFor(state));
  p.drawRect(QRectF(11.5, 6.5, 8, 7));
  p.drawRect(QRectF(8.5, 9.5, 8, 7));
  return image;
}

QImage GameMinimize(int state) {
  QImage image = SlateTab(29, 24, state, false);
  QPainter p(&image);
  p.fillRect(QRectF(9, 15, 11, 2), kGlyph);
  return image;
}

// Puts the glyph in the left 24 pixels and the label in the 52 that follow x 27; a wider label is
// cut off there and not shrunk. States 1 and 2 have their own box colours, and any other value
// gets the third.
QImage GameToolButton(ToolGlyph glyph, const QString& label, int state) {
  QImage image = Canvas(81, 24);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor box = state == 1   ? QColor(30, 44, 70)
                     : state == 2 ? QColor(6, 10, 18)
                                  : QColor(16, 26, 44);
  QLinearGradient fill(0, 0, 0, 24);
  fill.setColorAt(0, box.lighter(130));
  fill.setColorAt(1, box);
  p.setPen(QPen(QColor(86, 112, 150), 1));
  p.setBrush(fill);
  p.drawRoundedRect(QRectF(0.5, 0.5, 80, 23), 4, 4);
  const QColor teal(64, 200, 196);
  p.setPen(QPen(teal, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  switch (glyph) {
    case ToolGlyph::kHide:
      p.drawLine(QPointF(15, 5), QPointF(15, 14));
      p.drawPolyline(QPolygonF({QPointF(11, 10.5), QPointF(15, 14.5), QPointF(19, 10.5)}));
      p.drawLine(QPointF(9.5, 18.5), QPointF(20.5, 18.5));
      break;
    case ToolGlyph::kRefresh: {
      // QPainter counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
      // The two arcs cover 30 to 180 and 210 to 360 degrees, leaving a gap of 30 degrees beside
      // each arrowhead.
      p.drawArc(QRectF(9, 6, 12, 12), 30 * 16, 150 * 16);
      p.drawArc(QRectF(9, 6, 12, 12), 210 * 16, 150 * 16);
      p.setPen(Qt::NoPen);
      p.setBrush(teal);
      p.drawPolygon(QPolygonF({QPointF(20.5, 4.5), QPointF(21.5, 10), QPointF(16.5, 8.5)}));
      // This is the first arrowhead turned by half a circle about the centre (15, 12), so (20.5,
      // 4.5) becomes (9.5, 19.5). Change the two together.
      p.drawPolygon(QPolygonF({QPointF(9.5, 19.5), QPointF(8.5, 14), QPointF(13.5, 15.5)}));
      break;
    }
    case ToolGlyph::kChangeServer: {
      QPainterPath plane;
      plane.moveTo(7, 13);
      plane.lineTo(23, 7);
      plane.lineTo(20, 10);
      plane.lineTo(16, 18);
      plane.lineTo(14.5, 13.5);
      plane.closeSubpath();
      p.setPen(Qt::NoPen);
      p.setBrush(teal);
      p.drawPath(plane);
      break;
    }
  }
  p.setFont(CjkSans(12, false));
  // The pen has to be set again here: two of the glyphs leave it switched off, and text drawn
  // without a pen would not appear.
  p.setPen(QColor(170, 188, 214));
  p.drawText(QRectF(27, 0, 52, 24), Qt::AlignLeft | Qt::AlignVCenter, label);
  return image;
}

}  // namespace skin_painter
