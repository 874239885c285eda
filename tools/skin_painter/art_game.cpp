#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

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
  for (int x = -height; x < width + height; x += step) {
    p.drawLine(QPointF(x, 0), QPointF(x + height, height));
    p.drawLine(QPointF(x + height, 0), QPointF(x, height));
  }
  p.restore();
}

void PaintCloud(QPainter& p, QPointF at, double size, QColor colour) {
  // A curling cloud: a row of spirals joined by a long tail.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colour, 1.3, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  QPainterPath curl;
  curl.moveTo(at + QPointF(-size * 2.2, size * 0.6));
  curl.cubicTo(at + QPointF(-size, size * 0.7), at + QPointF(-size * 0.9, -size * 0.6), at + QPointF(0, -size * 0.5));
  curl.cubicTo(at + QPointF(size * 0.8, -size * 0.4), at + QPointF(size * 0.7, size * 0.5), at + QPointF(0.1 * size, size * 0.3));
  curl.cubicTo(at + QPointF(-size * 0.3, size * 0.2), at + QPointF(-size * 0.2, -size * 0.2), at + QPointF(size * 0.2, -size * 0.1));
  p.drawPath(curl);
  QPainterPath second;
  second.moveTo(at + QPointF(size * 0.6, size * 0.55));
  second.cubicTo(at + QPointF(size * 1.6, size * 0.7), at + QPointF(size * 1.9, -size * 0.2), at + QPointF(size * 1.3, -size * 0.2));
  second.cubicTo(at + QPointF(size * 0.95, -size * 0.2), at + QPointF(size * 1.0, size * 0.2), at + QPointF(size * 1.3, size * 0.15));
  p.drawPath(second);
  p.restore();
}

void PaintEdges(QPainter& p, int width, int height) {
  p.fillRect(QRect(0, 0, width, 1), QColor(84, 110, 150));
  p.fillRect(QRect(0, 1, width, 1), QColor(30, 42, 64));
  p.fillRect(QRect(0, height - 2, width, 1), QColor(30, 42, 64));
  p.fillRect(QRect(0, height - 1, width, 1), QColor(70, 96, 134));
}

void PaintMountains(QPainter& p, double from, double to, Rng& rng) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  for (int layer = 0; layer < 2; ++layer) {
    QPainterPath ridge;
    ridge.moveTo(from, 45);
    for (double x = from; x <= to; x += 18) ridge.lineTo(x, 22 + layer * 6 + rng.Uniform(-8, 6) + 6 * std::sin(x / 40.0));
    ridge.lineTo(to, 45);
    ridge.closeSubpath();
    QLinearGradient mist(0, 14, 0, 45);
    mist.setColorAt(0, QColor(90, 116, 156, layer ? 40 : 26));
    mist.setColorAt(1, QColor(90, 116, 156, 0));
    p.fillPath(ridge, mist);
  }
  p.restore();
}

void PaintBoat(QPainter& p, QPointF at) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(150, 170, 196, 150);
  QPainterPath hull;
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
  p.fillRect(QRectF(at.x() - 2.5, at.y() - 11, 5, 10), ink);
  p.setPen(QPen(ink, 0.9));
  p.drawLine(at + QPointF(2, -8), at + QPointF(30, -22));
  p.drawLine(at + QPointF(30, -22), at + QPointF(31, -4));
  p.setPen(QPen(QColor(120, 150, 190, 60), 1));
  p.drawLine(at + QPointF(-36, 3), at + QPointF(-26, 3));
  p.drawLine(at + QPointF(28, 2), at + QPointF(44, 2));
  p.restore();
}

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
    PaintMountains(p, 300, 1200, rng);
    for (int i = 0; i < 9; ++i)
      InkBlot(p, QPointF(rng.Uniform(120, 1450), rng.Uniform(8, 38)), rng.Uniform(6, 14), QColor(2, 4, 10, 120), rng);
    PaintBoat(p, QPointF(750, 33));
    for (int i = 0; i < 6; ++i)
      PaintCloud(p, QPointF(200 + i * 230 + rng.Uniform(-30, 30), rng.Uniform(12, 22)), rng.Uniform(7, 11), QColor(110, 140, 184, 70));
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
    const QColor ink(150, 156, 166, 220);
    // Wide conical hat.
    QPainterPath hat;
    hat.moveTo(4, 17);
    hat.quadTo(20, 3, 24, 2);
    hat.quadTo(28, 3, 46, 17);
    hat.quadTo(25, 14, 4, 17);
    p.fillPath(hat, ink);
    // Cloak sweeping to the right, dissolving.
    QPainterPath body;
    body.moveTo(16, 17);
    body.cubicTo(10, 26, 10, 38, 6, 45);
    body.lineTo(50, 45);
    body.cubicTo(52, 34, 44, 24, 34, 17);
    body.closeSubpath();
    QLinearGradient fade(0, 0, 70, 0);
    fade.setColorAt(0, QColor(140, 146, 158, 230));
    fade.setColorAt(1, QColor(140, 146, 158, 60));
    p.fillPath(body, fade);
    InkStroke(p, [] {
      QPainterPath s;
      s.moveTo(30, 26);
      s.cubicTo(50, 22, 64, 30, 84, 24);
      return s;
    }(), 7, QColor(130, 136, 148, 150), rng);
    p.setPen(QPen(QColor(200, 206, 214, 200), 1.2));
    p.drawLine(QPointF(26, 44), QPointF(44, 18));  // the sword across the cloak
    for (int i = 0; i < 12; ++i) {
      const double x = rng.Uniform(50, 106);
      InkBlot(p, QPointF(x, rng.Uniform(8, 40)), rng.Uniform(1.5, 5.0) * (1.2 - x / 110), QColor(130, 136, 148, 130), rng);
    }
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
    InkStroke(p, spine, 26, QColor(0, 0, 0, 230), rng);
    InkBlot(p, QPointF(18, 28), 7, QColor(0, 0, 0, 200), rng);
    const QPainterPath text = BrushText(QStringLiteral("Lanternvale"), BrushFont(24), QPointF(0, 27), 0.0, rng);
    const QPainterPath centred = text.translated(49 - text.boundingRect().center().x(), 0);
    p.setPen(QPen(QColor(0, 0, 0, 200), 2));
    p.setBrush(QColor(226, 228, 232));
    p.drawPath(centred);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 36));
    p.drawRoundedRect(QRectF(86, 29, 10, 10), 1.5, 1.5);
    p.fillRect(QRectF(88.5, 31.5, 5, 1.2), QColor(250, 220, 210));
    p.fillRect(QRectF(90.4, 31.5, 1.2, 5), QColor(250, 220, 210));
  }
  return image;
}

namespace {

QColor SlateFor(int state) {
  switch (state) {
    case 1: return QColor(40, 54, 80);
    case 2: return QColor(8, 10, 16);
    default: return QColor(62, 80, 112);
  }
}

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
  p.fillRect(QRectF(0, 0, 1, height), QColor(20, 28, 44));
  return image;
}

const QColor kGlyph(176, 194, 222);

}  // namespace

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

QImage GameToolButton(ToolGlyph glyph, const QString& label, int state) {
  QImage image = Canvas(81, 24);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor box = state == 1 ? QColor(30, 44, 70) : state == 2 ? QColor(6, 10, 18) : QColor(16, 26, 44);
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
      p.drawArc(QRectF(9, 6, 12, 12), 30 * 16, 150 * 16);
      p.drawArc(QRectF(9, 6, 12, 12), 210 * 16, 150 * 16);
      p.setPen(Qt::NoPen);
      p.setBrush(teal);
      p.drawPolygon(QPolygonF({QPointF(20.5, 4.5), QPointF(21.5, 10), QPointF(16.5, 8.5)}));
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
  p.setPen(QColor(170, 188, 214));
  p.drawText(QRectF(27, 0, 52, 24), Qt::AlignLeft | Qt::AlignVCenter, label);
  return image;
}

}  // namespace skin_painter
