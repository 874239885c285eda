/*
 * Paints the launcher's large background and the small pictures laid around it: notice, link bar,
 * close and minimize glyphs and the cache button. LauncherBackground passes one painter and one
 * Rng through the panel, the swordswoman and the logo, in that order, so each covers the one
 * before and depends on its random draws. The figure and the logo's ink are built on separate
 * layers, softened there and then blended in. The background and the two window glyphs finish with
 * AvoidKeyColour, after their last brush stroke.
 */
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <tuple>

#include "art.h"

namespace skin_painter {
namespace {

// Opaque fuchsia, with alpha in the top byte; it must stay the same for the background and the
// glyphs that are checked against it.
constexpr QRgb kFuchsia = 0xFFFF00FF;

// The panel outline: straight top-left corner cut, bottom running off the window's edge.
QPainterPath PanelShape() {
  // Covers x 245 to 1110 and y 135 to 621, the last being the picture's full height, which is why
  // the lower corners are left square. PaintPanel repeats these bounds as plain numbers, so both
  // places have to change together.
  QPainterPath panel;
  panel.moveTo(262, 135);
  panel.lineTo(1096, 135);
  panel.quadTo(1110, 135, 1110, 149);
  panel.lineTo(1110, 621);
  panel.lineTo(245, 621);
  panel.lineTo(245, 152);
  panel.quadTo(245, 135, 262, 135);
  return panel;
}

void PaintTemples(QPainter& p, Rng& rng) {
  // Faint roofs with upturned eaves, and stairs climbing towards them.
  QColor roof(60, 86, 128, 46);
  // Stacks three roofs, each narrower by 22 percent of w and higher by 28 percent of w than the
  // one below. For temple(360, 300, 150) the top roof is 84 wide and sits at y 216. The eave tips
  // stick out a further 8 percent of w on either side.
  auto temple = [&](double cx, double base, double w) {
    for (int tier = 0; tier < 3; ++tier) {
      const double tw = w * (1.0 - 0.22 * tier), y = base - tier * w * 0.28;
      QPainterPath eave;
      eave.moveTo(cx - tw / 2 - w * 0.08, y - w * 0.06);
      eave.quadTo(cx - tw / 4, y, cx, y - w * 0.16);
      eave.quadTo(cx + tw / 4, y, cx + tw / 2 + w * 0.08, y - w * 0.06);
      eave.lineTo(cx + tw / 2, y + w * 0.03);
      eave.lineTo(cx - tw / 2, y + w * 0.03);
      eave.closeSubpath();
      p.fillPath(eave, roof);
      p.fillRect(QRectF(cx - tw * 0.38, y + w * 0.03, tw * 0.76, w * 0.12), QColor(40, 60, 96, 34));
    }
  };
  temple(360, 300, 150);
  temple(300, 470, 110);
  temple(1000, 600, 90);
  QColor step(80, 110, 150, 30);
  // The steps narrow as they climb: the lowest, at y 618, is 240 wide and the fourteenth, at y
  // 475, is 84, all centred on x 370.
  for (int i = 0; i < 14; ++i) {
    const double y = 618 - i * 11, half = 120 - i * 6;
    p.fillRect(QRectF(370 - half, y, 2 * half, 3), step);
  }
  // Drifting mist.
  for (int i = 0; i < 7; ++i) {
    QRadialGradient mist(QPointF(rng.Uniform(260, 1100), rng.Uniform(180, 600)),
                         rng.Uniform(60, 140));
    mist.setColorAt(0, QColor(120, 150, 190, 22));
    mist.setColorAt(1, QColor(120, 150, 190, 0));
    // Filling the whole panel area is harmless, because beyond its radius the gradient continues
    // with its last stop, which has zero alpha. Just a soft disc appears.
    p.fillRect(QRectF(245, 135, 865, 486), mist);
  }
}

// Angles are in radians from the right-hand side. As y grows downwards, direction 1 turns
// clockwise on screen and -1 anticlockwise, and a start of -M_PI / 2 is the topmost point. The
// radius ends at 18 percent of its starting value, so 15 shrinks to 2.7.
QPainterPath Spiral(QPointF centre, double radius, double turns, double start_angle,
                    int direction) {
  // An inward spiral whose radius shrinks evenly with the angle.
  QPainterPath path;
  // Uses 48 straight pieces per turn, rounded down: 1.6 turns give 76. The product must reach at
  // least 1, because the loop divides by it.
  const int steps = static_cast<int>(turns * 48);
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    const double angle = start_angle + direction * t * turns * 2 * M_PI;
    const double r = radius * (1.0 - 0.82 * t);
    const QPointF point = centre + QPointF(std::cos(angle) * r, std::sin(angle) * r);
    if (i == 0)
      path.moveTo(point);
    else
      path.lineTo(point);
  }
  return path;
}

// Leaves its own pen and an empty brush on the painter, so callers wrap it in save and restore.
// Shifting the three strokes by about a pixel against each other is what creates the relief.
void Embossed(QPainter& p, const QPainterPath& path, double width) {
  // A raised metal line: dark shadow below, the line, a highlight above.
  p.setBrush(Qt::NoBrush);
  // The shadow is 1.5 wider than the line so that it shows past its edge. For width 2.6 the
  // strokes are 4.1, 2.6 and 0.91 wide; the highlight never gets thinner than 0.8, a floor that
  // applies at width 1.6.
  p.setPen(QPen(QColor(4, 10, 24), width + 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path.translated(0.8, 1.2));
  p.setPen(QPen(QColor(52, 86, 140), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path);
  p.setPen(
      QPen(QColor(150, 190, 235, 160), std::max(0.8, width * 0.35), Qt::SolidLine, Qt::RoundCap));
  p.drawPath(path.translated(-0.5, -0.7));
}

void PaintOrnament(QPainter& p) {
  // A curled metal scroll at the right end of the top band, under the window buttons.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient metal(0, 132, 0, 182);
  metal.setColorAt(0, QColor(62, 94, 146));
  metal.setColorAt(0.45, QColor(30, 52, 92));
  metal.setColorAt(1, QColor(12, 24, 50));
  QPainterPath plate;
  plate.moveTo(1000, 137);
  plate.lineTo(1100, 137);
  plate.quadTo(1108, 137, 1108, 145);
  plate.lineTo(1108, 172);
  plate.quadTo(1108, 180, 1100, 180);
  plate.lineTo(1004, 180);
  plate.cubicTo(978, 180, 964, 164, 970, 150);
  plate.cubicTo(976, 138, 990, 137, 1000, 137);
  p.fillPath(plate, metal);
  p.setPen(QPen(QColor(120, 160, 210, 170), 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawPath(plate);
  // The curl itself: a large spiral on the plate's rounded end, a smaller one tucked below,
  // and a tail that sweeps back along the band.
  Embossed(p, Spiral(QPointF(988, 158), 15, 1.6, -M_PI / 2, -1), 2.6);
  Embossed(p, Spiral(QPointF(1008, 171), 6, 1.2, M_PI, 1), 1.8);
  // Begins at (988, 143), exactly where the large spiral starts: its centre is at y 158 and its
  // radius is 15. Moving or resizing that spiral means moving this point too.
  QPainterPath tail;
  tail.moveTo(988, 143);
  tail.cubicTo(960, 136, 930, 150, 900, 146);
  tail.cubicTo(880, 143, 870, 150, 872, 156);
  Embossed(p, tail, 2.0);
  Embossed(p, Spiral(QPointF(879, 152), 6, 1.1, M_PI / 2, 1), 1.6);
  // Rivets holding the plate.
  for (const QPointF rivet :
       {QPointF(1103, 141), QPointF(1103, 176), QPointF(1057, 141), QPointF(1057, 176)}) {
    QRadialGradient head(rivet - QPointF(0.6, 0.6), 2.2);
    head.setColorAt(0, QColor(190, 214, 240));
    head.setColorAt(1, QColor(40, 60, 96));
    p.setPen(Qt::NoPen);
    p.setBrush(head);
    p.drawEllipse(rivet, 1.8, 1.8);
  }
  p.restore();
}

void PaintBandPattern(QPainter& p) {
  // A faint running cloud scroll along the top band.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(70, 100, 150, 60), 1.2));
  p.setBrush(Qt::NoBrush);
  // Places thirteen curls 46 units apart, the last at x 842. Every curl starts at its lowest
  // point, (x, 164), which is where the link begins as well; the link then ends at x + 39, level
  // with the top of the next curl and in line with its left side.
  for (double x = 290; x < 860; x += 46) {
    p.drawPath(Spiral(QPointF(x, 157), 7, 1.3, M_PI / 2, 1));
    QPainterPath link;
    link.moveTo(x, 164);
    link.cubicTo(x + 14, 168, x + 30, 146, x + 46 - 7, 150);
    p.drawPath(link);
  }
  // An upturned eave at the panel's top-left corner.
  QPainterPath eave;
  eave.moveTo(246, 176);
  eave.cubicTo(250, 150, 262, 140, 300, 138);
  eave.lineTo(360, 138);
  Embossed(p, eave, 2.2);
  Embossed(p, Spiral(QPointF(258, 162), 7, 1.2, M_PI / 2, -1), 1.6);
  p.restore();
}

void PaintPanel(QPainter& p, Rng& rng) {
  const QPainterPath panel = PanelShape();
  p.save();
  // The clip rounds off the rectangles filled below and trims the temples, one of which reaches x
  // 236, beyond the panel's left edge at 245.
  p.setClipPath(panel);
  QLinearGradient navy(0, 135, 0, 621);
  navy.setColorAt(0, QColor(22, 36, 64));
  navy.setColorAt(1, QColor(10, 18, 36));
  p.fillRect(QRect(245, 135, 866, 486), navy);
  PaintTemples(p, rng);
  // The top band, a shade darker, with a lighter rule under it.
  QLinearGradient band(0, 135, 0, 178);
  band.setColorAt(0, QColor(8, 14, 28));
  band.setColorAt(1, QColor(12, 22, 42));
  // The band is opaque and painted after the temples, so any mist that drifted up behind it is
  // hidden and the ornaments get an even ground.
  p.fillRect(QRect(245, 135, 866, 43), band);
  p.fillRect(QRect(245, 178, 866, 1), QColor(70, 110, 160, 140));
  p.restore();
  PaintBandPattern(p);
  // The rim is drawn inside the outline only: outside it would leave a half-clear seam that
  // shows as a pink line over the key colour.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setClipPath(panel);
  // Half of this pen falls outside the clip, so the visible rim is 1.5 wide.
  p.setPen(QPen(QColor(80, 120, 170), 3));
  p.setBrush(Qt::NoBrush);
  p.drawPath(panel);
  p.restore();
  PaintOrnament(p);

  // The framed rectangle behind the start page.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF outer(487.5, 197.5, 601, 360);
  p.setPen(QPen(QColor(98, 140, 190), 2));
  // An opaque fill: the temples and mist must not show through the area reserved for the page.
  p.setBrush(QColor(6, 10, 20));
  p.drawRoundedRect(outer, 9, 9);
  p.setPen(QPen(QColor(30, 50, 86), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(outer.adjusted(3, 3, -3, -3), 7, 7);
  p.restore();

  // Room for the notice, the cache button and the version label along the bottom.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Fades in from zero alpha at y 566, just below the frame's lower edge at 557.5, so the
  // darkening has no visible start.
  QLinearGradient foot(0, 566, 0, 621);
  foot.setColorAt(0, QColor(8, 14, 28, 0));
  foot.setColorAt(1, QColor(8, 14, 28, 200));
  p.fillRect(QRect(246, 566, 864, 55), foot);
  p.restore();
}

QPainterPath Path(std::initializer_list<QPointF> start_and_cubics) {
  // The first point starts the path; every following three are one cubic segment.
  QPainterPath path;
  // The list must hold at least one point, because the first is read without a check. A full
  // outline has 1 + 3n points; thirteen make four curves.
  auto it = start_and_cubics.begin();
  path.moveTo(*it++);
  // Stops when fewer than three points remain, so leftover ones are dropped without notice. The
  // path is then closed: lists that repeat their first point at the end gain nothing from it,
  // others receive a straight last edge.
  while (std::distance(it, start_and_cubics.end()) >= 3) {
    const QPointF c1 = *it++, c2 = *it++, end = *it++;
    path.cubicTo(c1, c2, end);
  }
  path.closeSubpath();
  return path;
}

void PaintBlade(QPainter& q, Rng& rng) {
  QPainterPath blade;
  blade.moveTo(66, 74);
  blade.lineTo(128, 74);
  blade.lineTo(121, 528);
  blade.lineTo(97, 606);
  blade.lineTo(73, 528);
  blade.closeSubpath();
  // The abrupt change from light to darker steel between 0.46 and 0.5 suggests a ridge: halfway
  // from 66 to 128 is x 97, the line on which the point, the fuller and the pommel are also
  // centred.
  QLinearGradient steel(66, 0, 128, 0);
  steel.setColorAt(0, QColor(168, 196, 218));
  steel.setColorAt(0.46, QColor(244, 249, 253));
  steel.setColorAt(0.5, QColor(206, 222, 236));
  steel.setColorAt(1, QColor(128, 158, 188));
  q.fillPath(blade, steel);
  q.setPen(QPen(QColor(110, 140, 172), 1.2));
  q.setBrush(Qt::NoBrush);
  q.drawPath(blade);
  // Fuller down the middle and a faint engraved cloud near the guard.
  q.setPen(QPen(QColor(120, 150, 182), 2));
  q.drawLine(QPointF(97, 92), QPointF(97, 560));
  q.setPen(QPen(QColor(160, 188, 214), 1));
  q.drawArc(QRectF(82, 100, 14, 14), 0, 270 * 16);
  q.drawArc(QRectF(98, 112, 12, 12), 90 * 16, 270 * 16);
  // Guard shaped like a curling cloud, wrapped grip, ring pommel with a red tassel.
  const QPainterPath guard = Path({{40, 66},
                                   {52, 50},
                                   {78, 62},
                                   {97, 56},
                                   {116, 62},
                                   {142, 50},
                                   {156, 66},
                                   {142, 72},
                                   {120, 80},
                                   {97, 76},
                                   {74, 80},
                                   {52, 72},
                                   {40, 66}});
  QLinearGradient metal(0, 50, 0, 80);
  metal.setColorAt(0, QColor(96, 118, 150));
  metal.setColorAt(1, QColor(34, 44, 66));
  q.setPen(QPen(QColor(196, 162, 86), 1.4));
  q.setBrush(metal);
  q.drawPath(guard);
  q.setPen(Qt::NoPen);
  q.setBrush(QColor(30, 34, 46));
  q.drawRoundedRect(QRectF(89, 14, 16, 44), 4, 4);
  q.setPen(QPen(QColor(120, 100, 70), 1.2));
  // Seven slanting wraps from y 18 to 54; the last one ends at y 58, exactly at the bottom of the
  // grip.
  for (int y = 18; y < 56; y += 6) q.drawLine(QPointF(90, y), QPointF(104, y + 4));
  q.setPen(QPen(QColor(196, 162, 86), 2.4));
  q.setBrush(Qt::NoBrush);
  q.drawEllipse(QPointF(97, 9), 6, 6);
  // Starts on the pommel's ring, about 6 units from its centre at (97, 9), so the tassel appears
  // tied to it. This stroke is the blade's one use of rng.
  QPainterPath tassel;
  tassel.moveTo(92, 12);
  tassel.cubicTo(70, 20, 60, 50, 34, 64);
  InkStroke(q, tassel, 7, QColor(190, 36, 40), rng);
}

// Paints the figure's clothes from back to front: lowered sleeve, robe, collar, sash with
// streamers, and last the raised arm, which lies over the shoulder.
void PaintRobes(QPainter& q, Rng& rng) {
  const QColor trim(70, 118, 186);
  // The sleeve of the lowered arm, blown out to the left.
  const QPainterPath sleeve = Path({{204, 198},
                                    {170, 236},
                                    {142, 300},
                                    {130, 352},
                                    {118, 396},
                                    {100, 414},
                                    {78, 424},
                                    {112, 424},
                                    {150, 392},
                                    {176, 340},
                                    {192, 306},
                                    {204, 266},
                                    {214, 238}});
  // The sleeve's list does not return to its first point, so closing it adds a straight edge at
  // the shoulder, which the robe painted next overlaps. The raised sleeve further down is closed
  // in the same way.
  QLinearGradient sleeve_fill(80, 0, 214, 0);
  sleeve_fill.setColorAt(0, QColor(214, 226, 240));
  sleeve_fill.setColorAt(1, QColor(248, 250, 253));
  q.setPen(QPen(trim, 1.6));
  q.setBrush(sleeve_fill);
  q.drawPath(sleeve);

  // Body and skirt, the hem billowing to the left.
  const QPainterPath body =
      Path({{232, 176}, {215, 180}, {205, 186}, {200, 196}, {196, 240}, {204, 280}, {210, 305},
            {190, 380}, {150, 452}, {112, 530}, {98, 562},  {108, 600}, {120, 621}, {200, 621},
            {280, 621}, {352, 621}, {336, 560}, {300, 470}, {268, 380}, {262, 340}, {258, 320},
            {256, 305}, {262, 270}, {266, 230}, {262, 196}, {256, 186}, {246, 180}, {232, 176}});
  QLinearGradient white(100, 0, 352, 0);
  white.setColorAt(0, QColor(206, 220, 238));
  white.setColorAt(0.45, QColor(250, 251, 253));
  white.setColorAt(1, QColor(200, 214, 232));
  q.setPen(Qt::NoPen);
  q.setBrush(white);
  q.drawPath(body);
  // Wash shading and folds, kept inside the robe so that its alpha stays whole.
  q.save();
  q.setClipPath(body);
  // The folds fan out from the waist, because their start is drawn 70 percent of the way towards x
  // 232. Without jitter the first goes from x 207 to 120 at the hem and the ninth from 260 to 344.
  // They begin at y 312, where the sash is painted later, and run past the hem at 621 so that no
  // round end shows.
  for (int i = 0; i < 9; ++i) {
    const double x = 150 + i * 22 + rng.Uniform(-6, 6);
    QPainterPath fold;
    fold.moveTo(x * 0.3 + 232 * 0.7, 312);
    fold.cubicTo(x + 4, 400, x - 20, 520, x - 30 + i * 6, 624);
    q.setPen(QPen(QColor(150, 172, 204, 90), rng.Uniform(2, 5), Qt::SolidLine, Qt::RoundCap));
    q.drawPath(fold);
  }
  QLinearGradient hem(0, 560, 0, 621);
  hem.setColorAt(0, QColor(120, 150, 196, 0));
  hem.setColorAt(1, QColor(120, 150, 196, 150));
  q.fillRect(QRectF(90, 560, 270, 61), hem);
  q.restore();
  // The outline waits until the shading is done; drawn earlier, its inner half would lie under the
  // folds and the blue hem.
  q.setPen(QPen(QColor(150, 172, 204), 1.2));
  q.setBrush(Qt::NoBrush);
  q.drawPath(body);
  // Collar and sash with two streamers.
  q.setPen(QPen(trim, 3, Qt::SolidLine, Qt::RoundCap));
  q.drawLine(QPointF(218, 186), QPointF(236, 228));
  q.drawLine(QPointF(250, 186), QPointF(236, 228));
  q.setPen(Qt::NoPen);
  q.setBrush(QColor(52, 92, 160));
  q.drawPath(Path({{206, 292},
                   {224, 296},
                   {244, 296},
                   {260, 292},
                   {262, 300},
                   {262, 306},
                   {260, 312},
                   {242, 316},
                   {222, 316},
                   {206, 312},
                   {205, 304},
                   {205, 298},
                   {206, 292}}));
  // Both streamers start at y 312 on the sash's lower edge and are painted after it, so they seem
  // to hang from the knot. The lambdas are called on the spot and merely build the path argument.
  InkStroke(
      q,
      [] {
        QPainterPath s;
        s.moveTo(226, 312);
        s.cubicTo(220, 380, 190, 430, 160, 500);
        return s;
      }(),
      11, QColor(60, 104, 176), rng);
  InkStroke(
      q,
      [] {
        QPainterPath s;
        s.moveTo(236, 312);
        s.cubicTo(236, 380, 214, 440, 196, 520);
        return s;
      }(),
      9, QColor(84, 132, 200), rng);

  // The raised arm: the wide sleeve hangs from the forearm, the hand open at the top.
  const QPainterPath raised = Path({{254, 198},
                                    {270, 170},
                                    {282, 140},
                                    {292, 108},
                                    {298, 104},
                                    {302, 103},
                                    {308, 104},
                                    {320, 140},
                                    {332, 190},
                                    {324, 244},
                                    {310, 222},
                                    {290, 216},
                                    {266, 228}});
  QLinearGradient raised_fill(254, 0, 332, 0);
  raised_fill.setColorAt(0, QColor(246, 249, 253));
  raised_fill.setColorAt(1, QColor(204, 218, 236));
  q.setPen(QPen(trim, 1.6));
  q.setBrush(raised_fill);
  q.drawPath(raised);
  q.setPen(Qt::NoPen);
  q.setBrush(QColor(246, 226, 210));
  // The palm reaches down to y 104, where the sleeve's opening lies, and the two fingers overlap
  // it from above. All three have one colour and no outline, so they merge into a single hand.
  q.drawEllipse(QPointF(301, 94), 6.5, 10);
  q.drawRoundedRect(QRectF(296, 76, 4, 12), 2, 2);
  q.drawRoundedRect(QRectF(301, 74, 4, 14), 2, 2);
}

void PaintHead(QPainter& q, Rng& rng) {
  const QColor hair(18, 20, 30);
  // Long hair streaming left behind the shoulders.
  for (const auto& [from, c1, c2, to, width] :
       std::initializer_list<std::tuple<QPointF, QPointF, QPointF, QPointF, double>>{
           {{216, 134}, {190, 180}, {168, 220}, {126, 270}, 24},
           {{222, 128}, {196, 160}, {176, 190}, {150, 214}, 14},
           {{212, 150}, {198, 210}, {176, 260}, {150, 320}, 12}}) {
    // Each row above holds a start, two control points, an end and a stroke width. The strands
    // come first so that the face and the hair around it cover their upper ends.
    QPainterPath strand;
    strand.moveTo(from);
    strand.cubicTo(c1, c2, to);
    InkStroke(q, strand, width, hair, rng);
  }
  q.setPen(Qt::NoPen);
  q.setBrush(QColor(246, 228, 214));
  q.drawRect(QRectF(226, 164, 12, 16));
  q.drawEllipse(QPointF(232, 150), 16.5, 20.5);
  // Hair framing the face, and a bun with a gold pin.
  q.setBrush(hair);
  q.drawPath(Path({{214, 152},
                   {208, 118},
                   {256, 110},
                   {250, 150},
                   {248, 134},
                   {238, 128},
                   {230, 134},
                   {224, 130},
                   {216, 136},
                   {214, 152}}));
  q.drawEllipse(QPointF(236, 114), 13, 11);
  q.setPen(QPen(QColor(206, 170, 90), 1.6));
  q.drawLine(QPointF(218, 112), QPointF(256, 104));
  // A quiet face: brows, closed eyes, lips.
  q.setPen(QPen(QColor(40, 36, 44), 1.1));
  q.setBrush(Qt::NoBrush);
  // Angles from 200 to 340 degrees take the lower part of the oval, which gives a lid curving
  // downwards, as of a closed eye.
  q.drawArc(QRectF(221, 146, 8, 4), 200 * 16, 140 * 16);
  q.drawArc(QRectF(235, 146, 8, 4), 200 * 16, 140 * 16);
  q.setPen(Qt::NoPen);
  q.setBrush(QColor(196, 70, 80));
  q.drawEllipse(QPointF(232, 162.5), 2.6, 1.4);
  // Blue flowers in her hair.
  for (const QPointF c :
       {QPointF(214, 124), QPointF(224, 114), QPointF(208, 138), QPointF(252, 120)}) {
    for (int k = 0; k < 5; ++k) {
      // Adding the flower's x as an angle turns each blossom differently without using a random
      // draw. For x 214 the first petal points about 21 degrees from the horizontal, since 214
      // radians is 34 full turns and 0.37 over.
      const double a = k * 2 * M_PI / 5 + c.x();
      q.setBrush(QColor(76, 136, 228));
      // Petal centres are about 4.2 apart with a radius of 3.1, so neighbours overlap and leave no
      // gaps; the yellow centre goes on last.
      q.drawEllipse(c + QPointF(std::cos(a) * 3.6, std::sin(a) * 3.6), 3.1, 3.1);
    }
    q.setBrush(QColor(252, 240, 170));
    q.drawEllipse(c, 1.6, 1.6);
  }
}

// The layer has the full height of the background but just its left 370 columns, and it is drawn
// at the origin, so coordinates here equal those of the finished picture.
void PaintSwordswoman(QPainter& p, Rng& rng) {
  // Painted on its own layer, whose edges are then softened so that alpha fades over 2-3 pixels.
  QImage layer = Canvas(370, 621);
  {
    QPainter q(&layer);
    q.setRenderHint(QPainter::Antialiasing);
    // Ink wash on the ground under her feet and the blade's point.
    InkStroke(
        q,
        [] {
          QPainterPath s;
          s.moveTo(6, 606);
          s.cubicTo(100, 590, 240, 600, 366, 610);
          return s;
        }(),
        34, QColor(34, 46, 70), rng);
    // From here the order builds depth: the ribbons pass over the blade, the robes then hide where
    // the ribbons begin, and the head goes over the robe's collar.
    PaintBlade(q, rng);
    // A long silk ribbon behind her shoulders, streaming out over the blade in the wind.
    QPainterPath ribbon;
    ribbon.moveTo(262, 206);
    ribbon.cubicTo(230, 250, 170, 230, 120, 270);
    ribbon.cubicTo(80, 300, 60, 250, 22, 286);
    InkStroke(q, ribbon, 16, QColor(150, 192, 238), rng);
    QPainterPath ribbon_low;
    ribbon_low.moveTo(206, 300);
    ribbon_low.cubicTo(170, 350, 120, 330, 90, 380);
    ribbon_low.cubicTo(66, 420, 40, 400, 16, 430);
    InkStroke(q, ribbon_low, 12, QColor(130, 176, 230), rng);
    PaintRobes(q, rng);
    PaintHead(q, rng);
    // Petals drifting in the wind.
    for (int i = 0; i < 9; ++i) {
      const QPointF at(rng.Uniform(140, 350), rng.Uniform(40, 330));
      // Keeps petals away from the face and upper body, x 190 to 280 and y 90 to 330. A skipped
      // petal has used up two random draws and a painted one uses three, so changing this
      // rectangle also alters the petals after it and the logo.
      if (QRectF(190, 90, 90, 240).contains(at)) continue;
      q.save();
      // Moving before rotating lets the petal turn about its own centre, since the ellipse is
      // drawn at the origin.
      q.translate(at);
      q.rotate(rng.Uniform(0, 180));
      q.setPen(Qt::NoPen);
      q.setBrush(QColor(96, 150, 230));
      q.drawEllipse(QPointF(0, 0), 4.5, 2.2);
      q.restore();
    }
  }
  // Runs after the inner painter has ended. Softening the layer alone leaves the sharp lines of
  // the panel underneath as they are.
  SoftenEdges(layer);
  p.drawImage(0, 0, layer);
}

// Lays down ink, glow, outline, letters and seal, from bottom to top. Just the ink goes through
// SoftenEdges; the lettering is painted straight onto p afterwards and stays crisp.
void PaintLogo(QPainter& p, Rng& rng) {
  QImage layer = Canvas(1127, 240);
  {
    QPainter q(&layer);
    q.setRenderHint(QPainter::Antialiasing);
    // One broad, dry sweep of ink: a solid body and bristle trails at its right end.
    QPainterPath spine;
    spine.moveTo(472, 128);
    spine.cubicTo(560, 74, 700, 126, 852, 70);
    InkStroke(q, spine, 104, QColor(10, 12, 20), rng);
    // Two shorter passes thicken the ends, so that the letters sit on ink from end to end.
    QPainterPath left;
    left.moveTo(474, 132);
    left.cubicTo(520, 96, 600, 90, 680, 104);
    InkStroke(q, left, 78, QColor(10, 12, 20), rng);
    QPainterPath right;
    right.moveTo(660, 112);
    right.cubicTo(730, 110, 800, 90, 862, 76);
    InkStroke(q, right, 70, QColor(10, 12, 20), rng);
    for (int i = 0; i < 22; ++i) {
      // One offset steers the whole bristle, weighted 0.9 at the start and 0.7 at the end, so the
      // bundle narrows from about 83 units to 64. Their end points vary between x 828 and 854,
      // which frays the tip.
      const double offset = rng.Uniform(-46, 46);
      QPainterPath bristle;
      bristle.moveTo(720, 98 + offset * 0.9);
      bristle.cubicTo(770, 84 + offset, 810, 74 + offset * 0.8, 838 + rng.Uniform(-10, 16),
                      62 + offset * 0.7);
      InkStroke(q, bristle, rng.Uniform(3, 7), QColor(10, 12, 20), rng);
    }
    InkBlot(q, QPointF(504, 148), 20, QColor(10, 12, 20), rng);
    InkBlot(q, QPointF(836, 48), 12, QColor(10, 12, 20), rng);
  }
  SoftenEdges(layer);
  p.drawImage(0, 0, layer);

  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QPainterPath text =
      BrushText(QStringLiteral("Lanternvale"), BrushFont(84), QPointF(0, 124), 0.04, rng);
  // Centres the name on x 666 by its measured outline; y is left alone, so the height chosen in
  // the BrushText call still holds.
  const QPainterPath centred = text.translated(666 - text.boundingRect().center().x(), 0);
  const QRectF bounds = centred.boundingRect();
  {
    // A cold glow under the letters.
    QImage glow = Canvas(1127, 240);
    QPainter g(&glow);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(40, 200, 240, 160), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g.setBrush(QColor(40, 200, 240, 160));
    g.drawPath(centred);
    // The painter is still in scope, so it must be ended by hand before BoxBlur changes the
    // pixels.
    g.end();
    BoxBlur(glow, 4, 3);
    p.drawImage(0, 0, glow);
  }
  // The fill painted next covers the inner half of this stroke, leaving a dark edge 2.25 wide
  // between letters and glow.
  p.setPen(QPen(QColor(4, 14, 28), 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(centred);
  // Tying the gradient to the measured bounds puts the full range from white to blue on the
  // letters, whatever height the font gives them.
  QLinearGradient ink(0, bounds.top(), 0, bounds.bottom());
  ink.setColorAt(0, QColor(255, 255, 255));
  ink.setColorAt(0.5, QColor(170, 240, 252));
  ink.setColorAt(1, QColor(36, 186, 232));
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  p.drawPath(centred);
  // The red seal at the lower left, its edge a little worn.
  const QRectF seal(bounds.left() + 2, bounds.bottom() - 6, 28, 28);
  // The seal is placed from the lettering's bounds and overlaps its lowest 6 units, so it moves
  // along if the font or text changes. With a bottom at y 130 it would cover y 124 to 152.
  QPainterPath stamp;
  stamp.addRoundedRect(seal, 3, 3);
  p.fillPath(stamp, QColor(186, 28, 34));
  p.setPen(QPen(QColor(246, 226, 214), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(seal.adjusted(3, 3, -3, -3));
  p.setFont(CjkSerif(17, true));
  p.setPen(QColor(248, 232, 222));
  p.drawText(seal, Qt::AlignCenter, QStringLiteral("灯"));
  p.restore();
}

}  // namespace

QImage LauncherBackground() {
  // This single generator serves all three painters. An extra draw in the panel also changes the
  // folds, petals and bristles that follow.
  Rng rng(0x5eed01u);
  QImage image = Canvas(1127, 621);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    PaintPanel(p, rng);
    PaintSwordswoman(p, rng);
    PaintLogo(p, rng);
  }
  // Has to wait for the finished picture: the softened layers and the glow blend new colours into
  // the pixels, and the painter must have ended.
  AvoidKeyColour(image, kFuchsia);
  return image;
}

QImage LauncherNotice() {
  QImage image = Canvas(339, 37);
  QPainter p(&image);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QString lines[2] = {QStringLiteral("抵制不良游戏 拒绝盗版游戏 注意自我保护 谨防受骗上当"),
                            QStringLiteral("适度游戏益脑 沉迷游戏伤身 合理安排时间 享受健康生活")};
  QFont font = CjkSans(12, false);
  // Stretch the letter spacing so that each line fills the picture's width.
  const QFontMetricsF metrics(font);
  const double natural = metrics.horizontalAdvance(lines[0]);
  // The spacing is worked out from the first line and used for both, so it fits the second because
  // that has the same 27 characters. If the line measures 300, the missing 36 are spread over 26
  // gaps, about 1.4 each; a line wider than 336 would be drawn tighter. The width must be measured
  // before the spacing is set.
  font.setLetterSpacing(QFont::AbsoluteSpacing, (336 - natural) / (lines[0].size() - 1));
  p.setFont(font);
  for (int i = 0; i < 2; ++i) {
    // The rows cover y 1 to 18 and 19 to 36. The shadow sits one pixel lower and further right and
    // still ends within the height of 37.
    const QRectF row(1, 1 + i * 18, 337, 17);
    p.setPen(QColor(4, 8, 16, 160));
    p.drawText(row.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    p.setPen(QColor(172, 190, 214));
    p.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
  }
  return image;
}

// The bar has a fixed size and the label is neither shrunk nor wrapped, so callers need a text
// that fits 128 pixels at size 16.
QImage LauncherLink(const QString& label) {
  // The same near black that PaintPanel uses inside the start page frame, so the corners outside
  // the rounded bar match that surface.
  QImage image = Canvas(128, 35, QColor(6, 10, 20));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF bar(0.5, 0.5, 127, 34);
  QLinearGradient teal(0, 0, 0, 35);
  teal.setColorAt(0, QColor(92, 214, 210));
  teal.setColorAt(0.45, QColor(30, 160, 166));
  teal.setColorAt(1, QColor(10, 100, 112));
  p.setPen(QPen(QColor(6, 60, 70), 1));
  p.setBrush(teal);
  p.drawRoundedRect(bar, 6, 6);
  // Gloss on the upper half.
  QLinearGradient gloss(0, 1, 0, 17);
  gloss.setColorAt(0, QColor(255, 255, 255, 110));
  gloss.setColorAt(1, QColor(255, 255, 255, 10));
  p.setPen(Qt::NoPen);
  p.setBrush(gloss);
  p.drawRoundedRect(QRectF(3, 2, 122, 15), 5, 5);
  // A faint swirl at the left end.
  QPainterPath swirl;
  swirl.moveTo(6, 26);
  swirl.cubicTo(4, 12, 24, 8, 26, 18);
  swirl.cubicTo(27, 25, 16, 27, 15, 20);
  swirl.cubicTo(15, 16, 20, 15, 21, 18);
  p.setPen(QPen(QColor(200, 255, 250, 90), 1.6, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(swirl);
  // Bold white label with a dark outline.
  QPainterPath text;
  const QFont font = CjkSans(16, true);
  text.addText(0, 0, font, label);
  const QRectF tb = text.boundingRect();
  // The label is centred on x 68, 4 to the right of the bar's middle, to leave room for the swirl.
  text.translate(68 - tb.center().x(), 17.5 - tb.center().y());
  // The brush is still off from the swirl, so this pass strokes the outline alone; the white fill
  // then covers its inner half.
  p.setPen(QPen(QColor(8, 52, 60), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(text);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawPath(text);
  return image;
}

namespace {

// Builds a glowing line in three passes: a wide blue stroke that is blurred, a narrower pale one,
// and a white core. The glyph is made of open lines, and the painters keep their default empty
// brush, so nothing between the lines is filled.
QImage GlowGlyph(const QPainterPath& glyph, int width, int height) {
  QImage glow = Canvas(width, height);
  {
    QPainter p(&glow);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(70, 160, 255), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(glyph);
  }
  // Blurs while no painter is open on the image; the sharp strokes come afterwards from a second
  // painter and stay unblurred.
  BoxBlur(glow, 2, 3);
  QPainter p(&glow);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(180, 220, 255, 200), 3.4, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(glyph);
  p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(glyph);
  return glow;
}

}  // namespace

QImage LauncherClose() {
  QPainterPath cross;
  // The cross is centred on (15.5, 16.5), the middle of the 31 x 33 picture, with about 10 pixels
  // on every side for the glow to fade out.
  cross.moveTo(10, 11);
  cross.lineTo(21, 22);
  cross.moveTo(21, 11);
  cross.lineTo(10, 22);
  QImage image = GlowGlyph(cross, 31, 33);
  // Checked last, once blur and strokes have settled the pixel colours.
  AvoidKeyColour(image, kFuchsia);
  return image;
}

// Shares the close glyph's size and horizontal centre, so the two line up when placed side by
// side.
QImage LauncherMinimize() {
  QPainterPath dash;
  dash.moveTo(9, 17);
  dash.lineTo(22, 17);
  QImage image = GlowGlyph(dash, 31, 33);
  AvoidKeyColour(image, kFuchsia);
  return image;
}

QImage LauncherClearCache() {
  QImage image = Canvas(88, 21);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient teal(0, 0, 0, 21);
  teal.setColorAt(0, QColor(28, 98, 106));
  teal.setColorAt(1, QColor(10, 56, 64));
  p.setPen(QPen(QColor(70, 150, 156), 1));
  p.setBrush(teal);
  // A radius of 9.5 on a bar 20 high makes the ends almost half circles, and the half-pixel inset
  // keeps the border inside the picture.
  p.drawRoundedRect(QRectF(0.5, 0.5, 87, 20), 9.5, 9.5);
  p.setFont(CjkSans(12, false));
  p.setPen(QColor(214, 240, 240));
  p.drawText(QRectF(0, 0, 88, 21), Qt::AlignCenter, QStringLiteral("清除缓存"));
  return image;
}

}  // namespace skin_painter
