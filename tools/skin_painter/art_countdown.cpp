/*
 * Paints the countdown plaque, arrow and close button, and the application icon, with QPainter on
 * images obtained from Canvas. Shapes go down back to front, so the order of the drawing calls
 * decides what stays visible. The three countdown pictures pass through Finish once their painter
 * is gone, while the icon is returned with its soft alpha untouched. The plaque and the icon each
 * start an Rng from a constant and pull from it as they paint, so adding or moving a draw changes
 * the shapes that come after it.
 */
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QTransform>
#include <cmath>

#include "art.h"

namespace skin_painter {
namespace {

// Opaque pure blue, with alpha in the top byte, handed to AvoidKeyColour for the three countdown
// pictures.
constexpr QRgb kBlue = 0xFF0000FF;

// The close-countdown pictures are stored with on/off transparency only; painting them
// antialiased and cutting alpha at one half keeps their edges smooth enough and free of the
// blue key colour.
QImage Finish(QImage image) {
  // The colour pass comes second so that it sees the pixels as they will be returned; in the other
  // order, whatever Binarise writes would go unchecked.
  image = Binarise(image);
  AvoidKeyColour(image, kBlue);
  return image;
}

}  // namespace

QImage CountdownPlaque() {
  Rng rng(0x91a9u);
  QImage image = Canvas(280, 66);
  {
    // The inner block destroys the painter before Finish takes the image, because a QImage must
    // not be processed while a painter is still active on it. The other painters here use the same
    // block for the same reason.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(0, 0, 280, 66);
    // Carved wooden frame.
    QLinearGradient wood(0, 0, 0, 66);
    wood.setColorAt(0, QColor(176, 118, 62));
    wood.setColorAt(0.5, QColor(120, 70, 30));
    wood.setColorAt(1, QColor(84, 46, 18));
    p.setPen(Qt::NoPen);
    p.setBrush(wood);
    p.drawRoundedRect(frame, 8, 8);
    // Notches carved along the frame.
    p.setPen(QPen(QColor(64, 34, 12), 1));
    // Runs from x 12 to x 264, where the last notch ends at 267. That keeps the notches clear of
    // the 8-pixel rounded corners, which begin at 272 on the right.
    for (int x = 12; x < 270; x += 9) {
      p.drawLine(QPointF(x, 1.5), QPointF(x + 3, 4.5));
      p.drawLine(QPointF(x, 61.5), QPointF(x + 3, 64.5));
    }
    p.setPen(QPen(QColor(220, 170, 104), 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset centres the 1-pixel pen on whole pixels, so the light rim stays sharp
    // and lies fully inside the picture.
    p.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    // The battle scene in dark sepia.
    const QRectF scene(7, 7, 266, 52);
    QLinearGradient sky(0, 6, 0, 60);
    sky.setColorAt(0, QColor(92, 66, 40));
    sky.setColorAt(1, QColor(40, 26, 14));
    p.setPen(QPen(QColor(220, 170, 100), 1));
    p.setBrush(sky);
    p.drawRoundedRect(scene, 4, 4);
    p.save();
    // Limits the scene to x 8..272 and y 8..58, one pixel inside its rectangle, so the light
    // border just drawn survives. The shapes below rely on this: the hills run from x 6 to 274 and
    // the warriors stand at y 59, and both are trimmed here.
    p.setClipRect(scene.adjusted(1, 1, -1, -1));
    for (int i = 0; i < 6; ++i)
      InkBlot(p, QPointF(rng.Uniform(20, 260), rng.Uniform(14, 40)), rng.Uniform(8, 16),
              QColor(120, 90, 56, 90), rng);
    // Distant hills, then two bands of warriors at the sides; the middle of the lower half
    // stays calm and dark for the countdown text laid over it.
    QPainterPath hills;
    hills.moveTo(6, 50);
    // The ridge is a sine wave about 145 pixels long with up to 2 pixels of jitter, which holds y
    // between 33 and 47. The last sample falls at x 270; the outline then drops to the lower right
    // corner and closes along y 60.
    for (int x = 6; x <= 274; x += 12)
      hills.lineTo(x, 40 + 5 * std::sin(x / 23.0) + rng.Uniform(-2, 2));
    hills.lineTo(274, 60);
    hills.lineTo(6, 60);
    hills.closeSubpath();
    p.fillPath(hills, QColor(66, 44, 24));
    // Starts at zero alpha at y 44, so the top edge of the filled strip does not show, and darkens
    // downwards until the feet of the hills sink into shadow.
    QLinearGradient ground(0, 44, 0, 60);
    ground.setColorAt(0, QColor(30, 18, 8, 0));
    ground.setColorAt(1, QColor(30, 18, 8, 230));
    p.fillRect(QRectF(6, 44, 268, 16), ground);
    const QColor dark(22, 12, 4);
    // Builds one figure upwards from its feet at ground_y, with s scaling the body and facing, 1
    // or -1, mirroring the legs, weapon and banner. At x 16, ground_y 59, s 1 and facing 1 the
    // head is centred at y 44, the hips are at y 54 and the hand is at (19, 49).
    auto warrior = [&](double x, double ground_y, double s, int facing, bool banner) {
      p.setPen(Qt::NoPen);
      p.setBrush(dark);
      p.drawEllipse(QPointF(x, ground_y - 15 * s), 2.3 * s, 2.3 * s);
      p.drawPolygon(QPolygonF(
          {QPointF(x - 3 * s, ground_y - 12.5 * s), QPointF(x + 3 * s, ground_y - 12.5 * s),
           QPointF(x + 4 * s, ground_y - 5 * s), QPointF(x - 4 * s, ground_y - 5 * s)}));
      p.setPen(QPen(dark, 1.6 * s, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(x - 1.5 * s, ground_y - 5 * s), QPointF(x - 3.5 * s * facing, ground_y));
      p.drawLine(QPointF(x + 1.5 * s, ground_y - 5 * s), QPointF(x + 3 * s * facing, ground_y));
      p.setPen(QPen(dark, 0.9));
      const QPointF hand(x + 3 * s * facing, ground_y - 10 * s);
      // The shaft passes through the hand: subtracting a negative y puts the butt below it. With
      // the hand at (19, 49), s 1 and facing 1 it runs from (15, 55) to (28, 35).
      p.drawLine(hand - QPointF(4 * s * facing, -6 * s), hand + QPointF(9 * s * facing, -14 * s));
      if (banner) {
        const QPointF top = hand + QPointF(0, -16 * s);
        p.drawLine(hand, top);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 30, 20));
        p.drawPolygon(QPolygonF({top, top + QPointF(-8 * s * facing, 2 * s),
                                 top + QPointF(-7 * s * facing, 6 * s), top + QPointF(0, 6 * s)}));
      }
    };
    // The left group stands at x 16 to 76 and the right one at 240 to 268, each give or take 3.
    // Weapon tips reach at most 12.6 pixels further in, so roughly x 92 to 224 stays free for the
    // countdown.
    for (int i = 0; i < 5; ++i)
      warrior(16 + i * 15 + rng.Uniform(-3, 3), 59, rng.Uniform(0.8, 1.05), 1, i == 1);
    for (int i = 0; i < 3; ++i)
      warrior(268 - i * 14 + rng.Uniform(-3, 3), 59, rng.Uniform(0.8, 1.05), -1, i == 2);
    // Smoke over the field.
    for (int i = 0; i < 4; ++i)
      InkBlot(p, QPointF(rng.Uniform(30, 250), rng.Uniform(30, 42)), rng.Uniform(5, 9),
              QColor(140, 110, 76, 60), rng);
    // Drops the scene clip. The studs are centred 6 pixels from the picture's sides, outside the
    // clipped area, and would otherwise be mostly cut away.
    p.restore();
    // Carved studs at the corners of the frame.
    for (const QPointF corner :
         {QPointF(6, 6), QPointF(274, 6), QPointF(6, 60), QPointF(274, 60)}) {
      p.setPen(QPen(QColor(60, 30, 10), 1));
      p.setBrush(QColor(206, 156, 84));
      p.drawEllipse(corner, 3.5, 3.5);
    }
    // Cream text across the upper half.
    QPainterPath text;
    text.addText(0, 0, CjkSerif(17, true), QStringLiteral("下次进入游戏，请点这里！"));
    const QRectF tb = text.boundingRect();
    text.translate(140 - tb.center().x(), 22 - tb.center().y());
    // The outline is stroked before the fill, which then covers its inner half; 1.2 of the 2.4
    // pixels remain visible around the letters, and the strokes keep their full weight.
    p.setPen(QPen(QColor(30, 16, 6), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(text);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 236, 196));
    p.drawPath(text);
  }
  return Finish(image);
}

// Scales and mirrors one outline to fit any requested size. Both sizes must be greater than 4,
// since a 2-pixel margin is taken from every side before scaling. A direction that neither flip
// test names keeps the up-left drawing.
QImage CountdownArrow(ArrowDirection direction, int width, int height) {
  // The arrow is drawn pointing up and to the left in a 100 x 100 box, then mirrored into place.
  QPainterPath arrow;
  arrow.moveTo(92, 96);
  arrow.cubicTo(86, 60, 64, 40, 38, 36);
  arrow.lineTo(40, 52);
  arrow.lineTo(6, 20);
  arrow.lineTo(46, 4);
  arrow.lineTo(40, 20);
  arrow.cubicTo(74, 24, 98, 52, 98, 96);
  arrow.closeSubpath();
  QTransform t;
  const bool flip_x =
      direction == ArrowDirection::kUpRight || direction == ArrowDirection::kDownRight;
  const bool flip_y =
      direction == ArrowDirection::kDownLeft || direction == ArrowDirection::kDownRight;
  const double margin = 2;
  // QTransform applies the later call first, so points are scaled and then moved. For width 60 the
  // tip at x 6 lands at 2 + 0.56 * 6 = 5.36, or when flipped at 58 - 3.36 = 54.64, its exact
  // mirror image.
  t.translate(flip_x ? width - margin : margin, flip_y ? height - margin : margin);
  t.scale((flip_x ? -1 : 1) * (width - 2 * margin) / 100.0,
          (flip_y ? -1 : 1) * (height - 2 * margin) / 100.0);
  // The path is mapped instead of scaling the painter, so the 2.4-pixel outline keeps its
  // thickness at any size and its outer half fits inside the margin.
  const QPainterPath placed = t.map(arrow);
  QImage image = Canvas(width, height);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient follows the placed bounds and is not mirrored, so the light comes from the
    // upper left whichever way the arrow points.
    QLinearGradient fire(placed.boundingRect().topLeft(), placed.boundingRect().bottomRight());
    fire.setColorAt(0, QColor(255, 200, 60));
    fire.setColorAt(0.5, QColor(246, 128, 20));
    fire.setColorAt(1, QColor(196, 70, 10));
    p.setPen(QPen(QColor(16, 8, 2), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fire);
    p.drawPath(placed);
  }
  return Finish(image);
}

// The glowing flag changes nothing but the three stops of the orange disc; size and geometry stay
// the same, so the two pictures can be swapped without a shift.
QImage CountdownClose(bool glowing) {
  QImage image = Canvas(35, 34);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(17.5, 17);
    // With the first stop at 0.8 the bronze is flat out to 13.6 pixels and darkens only towards
    // the rim. The orange disc, of radius 12, covers just the flat part.
    QRadialGradient bronze(centre, 17);
    bronze.setColorAt(0.8, QColor(186, 140, 70));
    bronze.setColorAt(1, QColor(110, 74, 30));
    p.setPen(QPen(QColor(70, 44, 16), 1));
    p.setBrush(bronze);
    p.drawEllipse(centre, 16.2, 16.2);
    QRadialGradient orange(centre - QPointF(3, 4), 14);
    orange.setColorAt(0, glowing ? QColor(255, 236, 150) : QColor(255, 190, 90));
    orange.setColorAt(0.6, glowing ? QColor(255, 170, 40) : QColor(236, 120, 20));
    orange.setColorAt(1, glowing ? QColor(246, 120, 20) : QColor(176, 70, 10));
    p.setPen(QPen(QColor(90, 50, 14), 1));
    p.setBrush(orange);
    p.drawEllipse(centre, 12, 12);
    p.setPen(QPen(QColor(255, 246, 220), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre + QPointF(-5, -5), centre + QPointF(5, 5));
    p.drawLine(centre + QPointF(5, -5), centre + QPointF(-5, 5));
  }
  return Finish(image);
}

// Paints the icon at any square size. Every coordinate below is in the 48-unit grid, pen widths
// included, because the painter itself is scaled.
QImage AppIcon(int size) {
  Rng rng(0x1c0u);
  QImage image = Canvas(size, size);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 48-unit grid; other sizes scale the same shapes rather than the 48-pixel result.
    if (size != 48) p.scale(size / 48.0, size / 48.0);
    QPainterPath square;
    square.addRoundedRect(QRectF(1, 1, 46, 46), 9, 9);
    QLinearGradient sky(0, 0, 0, 48);
    sky.setColorAt(0, QColor(150, 196, 236));
    sky.setColorAt(0.6, QColor(236, 244, 252));
    sky.setColorAt(1, QColor(255, 255, 255));
    p.fillPath(square, sky);
    // Trims the hills, cloak and sword to the rounded square; the first two run down to y 48, one
    // unit past its lower edge.
    p.setClipPath(square);
    const QColor ink(20, 22, 30);
    // Distant mountains in pale wash.
    QPainterPath hills;
    hills.moveTo(0, 38);
    hills.cubicTo(10, 30, 18, 34, 26, 28);
    hills.cubicTo(32, 24, 40, 32, 48, 30);
    hills.lineTo(48, 48);
    hills.lineTo(0, 48);
    hills.closeSubpath();
    p.fillPath(hills, QColor(176, 196, 218));
    // Swordsman: cloak with broad shoulders, face in the hat's shadow, conical straw hat.
    QPainterPath cloak;
    cloak.moveTo(11, 21);
    cloak.cubicTo(5, 23, 3, 30, 3, 48);
    cloak.lineTo(33, 48);
    cloak.cubicTo(33, 32, 31, 24, 25, 21);
    cloak.closeSubpath();
    QLinearGradient cloth(3, 0, 33, 0);
    cloth.setColorAt(0, QColor(60, 66, 80));
    cloth.setColorAt(0.4, ink);
    cloth.setColorAt(1, QColor(36, 40, 52));
    p.fillPath(cloak, cloth);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 50, 46));
    // Drawn before the hat so that the brim, which rises to y 18.75 in the middle, hides the top
    // of the face at y 17.6.
    p.drawEllipse(QPointF(18, 21), 4, 3.4);
    QPainterPath hat;
    hat.moveTo(3, 20);
    hat.lineTo(18, 9);
    hat.lineTo(33, 20);
    hat.quadTo(18, 17.5, 3, 20);
    QLinearGradient straw(0, 9, 0, 20);
    straw.setColorAt(0, QColor(226, 196, 130));
    straw.setColorAt(1, QColor(176, 138, 70));
    p.fillPath(hat, straw);
    p.setPen(QPen(QColor(120, 90, 40), 0.7));
    p.drawLine(QPointF(18, 9.5), QPointF(12, 18.5));
    p.drawLine(QPointF(18, 9.5), QPointF(24, 18.5));
    p.setPen(QPen(ink, 0.9));
    p.setBrush(Qt::NoBrush);
    p.drawPath(hat);
    // The sword held across the body, point raised.
    p.setPen(QPen(QColor(236, 242, 248), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 40), QPointF(34, 22));
    p.setPen(QPen(QColor(170, 130, 60), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 43.5), QPointF(12, 40));
    p.setPen(QPen(QColor(210, 180, 100), 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10.5, 38), QPointF(14, 42));
    // The name in black brush lettering running down the right side, squeezed to the icon's
    // height. Below 32 pixels it would only be grey noise beside the figure, so it is left out.
    if (size >= 32) {
      QPainterPath text =
          BrushText(QStringLiteral("Lanternvale"), BrushFont(13), QPointF(0, 0), 0.0, rng);
      const QRectF tb = text.boundingRect();
      // Read the calls from last to first: the box's lower left corner moves to the origin, the
      // length is squeezed to 38, the text turns clockwise and then moves into place. The result
      // spans y 5 to 43 and ends at x 44.5, so letters 10 units high start at x 34.5. The division
      // needs text of non-zero width.
      QTransform place;
      place.translate(44.5 - tb.height(), 5);
      place.rotate(90);
      place.scale(38.0 / tb.width(), 1.0);
      place.translate(-tb.left(), -tb.bottom());
      text = place.map(text);
      p.setPen(Qt::NoPen);
      p.setBrush(ink);
      p.drawPath(text);
    }
    // The rim is drawn unclipped, its 1-unit pen covering the band just inside the edge where the
    // shapes were cut.
    p.setClipping(false);
    p.setPen(QPen(QColor(70, 100, 140), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(1.5, 1.5, 45, 45), 8.5, 8.5);
  }
  return image;
}

}  // namespace skin_painter
