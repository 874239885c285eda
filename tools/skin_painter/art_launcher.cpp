#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

#include "art.h"

namespace skin_painter {
namespace {

constexpr QRgb kFuchsia = 0xFFFF00FF;

// The panel outline: straight top-left corner cut, bottom running off the window's edge.
QPainterPath PanelShape() {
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
  for (int i = 0; i < 14; ++i) {
    const double y = 618 - i * 11, half = 120 - i * 6;
    p.fillRect(QRectF(370 - half, y, 2 * half, 3), step);
  }
  // Drifting mist.
  for (int i = 0; i < 7; ++i) {
    QRadialGradient mist(QPointF(rng.Uniform(260, 1100), rng.Uniform(180, 600)), rng.Uniform(60, 140));
    mist.setColorAt(0, QColor(120, 150, 190, 22));
    mist.setColorAt(1, QColor(120, 150, 190, 0));
    p.fillRect(QRectF(245, 135, 865, 486), mist);
  }
}

void PaintOrnament(QPainter& p) {
  // A curled metal scroll at the right end of the top band, under the window buttons.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient metal(0, 132, 0, 182);
  metal.setColorAt(0, QColor(66, 98, 150));
  metal.setColorAt(0.5, QColor(28, 48, 86));
  metal.setColorAt(1, QColor(14, 26, 52));
  QPainterPath plate;
  plate.moveTo(985, 137);
  plate.lineTo(1100, 137);
  plate.quadTo(1108, 137, 1108, 145);
  plate.lineTo(1108, 172);
  plate.quadTo(1108, 180, 1100, 180);
  plate.lineTo(1000, 180);
  plate.cubicTo(975, 180, 962, 160, 975, 150);
  plate.cubicTo(984, 143, 996, 152, 988, 158);
  plate.cubicTo(983, 162, 978, 155, 985, 137);
  p.fillPath(plate, metal);
  p.setPen(QPen(QColor(120, 160, 210, 150), 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawPath(plate);
  QPainterPath curl;
  curl.moveTo(1012, 176);
  curl.cubicTo(990, 176, 988, 150, 1004, 150);
  curl.cubicTo(1014, 150, 1014, 164, 1004, 163);
  p.setPen(QPen(QColor(140, 180, 225, 170), 1.6));
  p.drawPath(curl);
  p.restore();
}

void PaintPanel(QPainter& p, Rng& rng) {
  const QPainterPath panel = PanelShape();
  p.save();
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
  p.fillRect(QRect(245, 135, 866, 43), band);
  p.fillRect(QRect(245, 178, 866, 1), QColor(70, 110, 160, 140));
  p.restore();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(80, 120, 170, 170), 1.5));
  p.setBrush(Qt::NoBrush);
  p.drawPath(panel);
  p.restore();
  PaintOrnament(p);

  // The framed rectangle behind the start page.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF outer(487.5, 197.5, 601, 360);
  p.setPen(QPen(QColor(98, 140, 190), 2));
  p.setBrush(QColor(6, 10, 20));
  p.drawRoundedRect(outer, 9, 9);
  p.setPen(QPen(QColor(30, 50, 86), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(outer.adjusted(3, 3, -3, -3), 7, 7);
  p.restore();

  // Room for the notice, the cache button and the version label along the bottom.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient foot(0, 566, 0, 621);
  foot.setColorAt(0, QColor(8, 14, 28, 0));
  foot.setColorAt(1, QColor(8, 14, 28, 200));
  p.fillRect(QRect(246, 566, 864, 55), foot);
  p.restore();
}

void PaintSwordswoman(QPainter& p, Rng& rng) {
  // Painted on its own layer, whose edges are then softened so that alpha fades over 2-3 pixels.
  QImage layer = Canvas(1127, 621);
  {
    QPainter q(&layer);
    q.setRenderHint(QPainter::Antialiasing);
    // The great blade, standing on its point.
    QPainterPath blade;
    blade.moveTo(70, 60);
    blade.lineTo(128, 60);
    blade.lineTo(118, 560);
    blade.lineTo(99, 610);
    blade.lineTo(80, 560);
    blade.closeSubpath();
    QLinearGradient steel(70, 0, 128, 0);
    steel.setColorAt(0, QColor(150, 180, 205));
    steel.setColorAt(0.48, QColor(236, 244, 250));
    steel.setColorAt(0.52, QColor(190, 210, 228));
    steel.setColorAt(1, QColor(120, 150, 180));
    q.fillPath(blade, steel);
    q.setPen(QPen(QColor(90, 120, 150), 1.2));
    q.drawLine(QPointF(99, 70), QPointF(99, 590));
    // Guard and grip.
    q.setPen(Qt::NoPen);
    q.setBrush(QColor(60, 78, 104));
    q.drawRoundedRect(QRectF(50, 46, 98, 16), 7, 7);
    q.setBrush(QColor(34, 40, 56));
    q.drawRoundedRect(QRectF(90, 6, 18, 42), 5, 5);
    q.setBrush(QColor(170, 140, 70));
    q.drawEllipse(QPointF(99, 8), 8, 8);

    // Robes: a flowing white shape widening to the bottom edge.
    QPainterPath robe;
    robe.moveTo(205, 182);
    robe.cubicTo(180, 230, 168, 320, 150, 400);
    robe.cubicTo(135, 470, 108, 560, 130, 621);
    robe.lineTo(345, 621);
    robe.cubicTo(330, 540, 300, 470, 292, 400);
    robe.cubicTo(284, 320, 270, 230, 248, 182);
    robe.closeSubpath();
    QLinearGradient white(0, 180, 0, 621);
    white.setColorAt(0, QColor(246, 248, 252));
    white.setColorAt(1, QColor(196, 210, 228));
    q.fillPath(robe, white);
    // Sash and folds.
    q.fillRect(QRectF(186, 300, 90, 14), QColor(70, 110, 170));
    q.setPen(QPen(QColor(150, 170, 200), 1.4));
    q.setBrush(Qt::NoBrush);
    for (int i = 0; i < 6; ++i) {
      QPainterPath fold;
      const double x = 175 + i * 22;
      fold.moveTo(x + 10, 330);
      fold.cubicTo(x, 420, x - 12 + i * 4, 520, x - 20 + i * 8, 620);
      q.drawPath(fold);
    }
    // A long sleeve trailing to the left, the other arm raised.
    QPainterPath sleeve;
    sleeve.moveTo(200, 200);
    sleeve.cubicTo(150, 260, 120, 330, 140, 430);
    sleeve.cubicTo(150, 380, 175, 300, 215, 250);
    sleeve.closeSubpath();
    q.setPen(Qt::NoPen);
    q.fillPath(sleeve, QColor(232, 238, 246));
    QPainterPath arm;
    arm.moveTo(244, 196);
    arm.cubicTo(270, 170, 290, 130, 300, 96);
    arm.lineTo(314, 100);
    arm.cubicTo(308, 140, 290, 190, 258, 226);
    arm.closeSubpath();
    q.fillPath(arm, QColor(238, 242, 248));
    q.setBrush(QColor(244, 222, 206));
    q.drawEllipse(QPointF(307, 90), 8, 9);
    // Head, face and dark hair flowing to the left.
    q.setBrush(QColor(244, 224, 208));
    q.drawEllipse(QPointF(226, 150), 21, 26);
    QPainterPath hair;
    hair.moveTo(200, 150);
    hair.cubicTo(196, 110, 250, 104, 252, 146);
    hair.cubicTo(254, 130, 232, 118, 214, 130);
    hair.cubicTo(206, 160, 190, 220, 150, 260);
    hair.cubicTo(170, 220, 190, 190, 200, 150);
    hair.closeSubpath();
    q.fillPath(hair, QColor(22, 24, 34));
    InkStroke(q, [] {
      QPainterPath s;
      s.moveTo(212, 128);
      s.cubicTo(170, 170, 160, 240, 120, 300);
      return s;
    }(), 16, QColor(24, 26, 36), rng);
    // Blue flowers in her hair.
    for (const QPointF c : {QPointF(206, 126), QPointF(218, 116), QPointF(197, 140)}) {
      for (int k = 0; k < 5; ++k) {
        const double a = k * 2 * M_PI / 5;
        q.setBrush(QColor(80, 140, 230));
        q.drawEllipse(c + QPointF(std::cos(a) * 3.5, std::sin(a) * 3.5), 3, 3);
      }
      q.setBrush(QColor(250, 240, 170));
      q.drawEllipse(c, 1.6, 1.6);
    }
  }
  BoxBlur(layer, 1, 2);
  p.drawImage(0, 0, layer);
}

void PaintLogo(QPainter& p, Rng& rng) {
  QImage layer = Canvas(1127, 621);
  {
    QPainter q(&layer);
    q.setRenderHint(QPainter::Antialiasing);
    QPainterPath spine;
    spine.moveTo(500, 120);
    spine.cubicTo(580, 70, 720, 130, 830, 84);
    InkStroke(q, spine, 92, QColor(12, 14, 22, 235), rng);
    InkBlot(q, QPointF(515, 150), 22, QColor(12, 14, 22, 220), rng);
    InkBlot(q, QPointF(820, 60), 16, QColor(12, 14, 22, 200), rng);
  }
  BoxBlur(layer, 2, 2);
  p.drawImage(0, 0, layer);

  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QPainterPath text = BrushText(QStringLiteral("Lanternvale"), BrushFont(84), QPointF(520, 128), 0.05, rng);
  const QRectF bounds = text.boundingRect();
  const QPainterPath centred = text.translated(665 - bounds.center().x(), 0);
  p.setPen(QPen(QColor(6, 16, 30), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(centred);
  QLinearGradient ink(0, bounds.top(), 0, bounds.bottom());
  ink.setColorAt(0, QColor(255, 255, 255));
  ink.setColorAt(0.55, QColor(150, 236, 250));
  ink.setColorAt(1, QColor(40, 190, 230));
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  p.drawPath(centred);
  // The red seal at the lower left.
  const QRectF seal(512, 150, 26, 26);
  p.setBrush(QColor(190, 30, 36));
  p.drawRoundedRect(seal, 3, 3);
  p.setFont(CjkSerif(18, true));
  p.setPen(QColor(250, 232, 220));
  p.drawText(seal, Qt::AlignCenter, QStringLiteral("灯"));
  p.restore();
}

}  // namespace

QImage LauncherBackground() {
  Rng rng(0x5eed01u);
  QImage image = Canvas(1127, 621);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    PaintPanel(p, rng);
    PaintSwordswoman(p, rng);
    PaintLogo(p, rng);
  }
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
  font.setLetterSpacing(QFont::AbsoluteSpacing, (336 - natural) / (lines[0].size() - 1));
  p.setFont(font);
  for (int i = 0; i < 2; ++i) {
    const QRectF row(1, 1 + i * 18, 337, 17);
    p.setPen(QColor(4, 8, 16, 160));
    p.drawText(row.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    p.setPen(QColor(172, 190, 214));
    p.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
  }
  return image;
}

QImage LauncherLink(const QString& label) {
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
  text.translate(68 - tb.center().x(), 17.5 - tb.center().y());
  p.setPen(QPen(QColor(8, 52, 60), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(text);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawPath(text);
  return image;
}

namespace {

QImage GlowGlyph(const QPainterPath& glyph, int width, int height) {
  QImage glow = Canvas(width, height);
  {
    QPainter p(&glow);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(70, 160, 255), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(glyph);
  }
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
  cross.moveTo(10, 11);
  cross.lineTo(21, 22);
  cross.moveTo(21, 11);
  cross.lineTo(10, 22);
  QImage image = GlowGlyph(cross, 31, 33);
  AvoidKeyColour(image, kFuchsia);
  return image;
}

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
  p.drawRoundedRect(QRectF(0.5, 0.5, 87, 20), 9.5, 9.5);
  p.setFont(CjkSans(12, false));
  p.setPen(QColor(214, 240, 240));
  p.drawText(QRectF(0, 0, 88, 21), Qt::AlignCenter, QStringLiteral("清除缓存"));
  return image;
}

}  // namespace skin_painter
