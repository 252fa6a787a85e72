/*
 * Paints every picture with QPainter into a new pixmap, so no image files are loaded. The login
 * and lock pictures share two helpers: gradientPicture lays the opaque ground, then a second
 * painter adds the garment and, for the lock, a padlock. Symbols are drawn in fractions of the
 * tile side and so scale with the requested size. Nothing is cached or shared between calls, so a
 * caller that shows a picture repeatedly should keep the result.
 */
#include "shell/session/artwork.h"

#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace artwork {

namespace {

// A hanger with a shirt on it: the garment motif of the login and lock.
void drawGarment(QPainter& p, const QRectF& r, const QColor& colour) {
  // Offsets and the pen width are fractions of r, so the motif scales with it. The painter's pen
  // and brush stay changed on return; a caller that goes on drawing must set its own, as
  // lockPicture does.
  const qreal w = r.width(), h = r.height();
  const QPointF top(r.center().x(), r.top());
  QPen pen(colour, w * 0.03, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  QPainterPath hook;
  hook.moveTo(top + QPointF(0, h * 0.14));
  hook.cubicTo(top + QPointF(0, h * 0.05), top + QPointF(w * 0.08, h * 0.0), top + QPointF(w * 0.08, h * 0.06));
  p.drawPath(hook);
  QPainterPath shirt;
  const qreal y0 = r.top() + h * 0.18;
  shirt.moveTo(r.center().x() - w * 0.12, y0);
  shirt.lineTo(r.left() + w * 0.05, y0 + h * 0.12);
  shirt.lineTo(r.left() + w * 0.15, y0 + h * 0.27);
  shirt.lineTo(r.left() + w * 0.26, y0 + h * 0.22);
  shirt.lineTo(r.left() + w * 0.26, r.bottom());
  shirt.lineTo(r.right() - w * 0.26, r.bottom());
  shirt.lineTo(r.right() - w * 0.26, y0 + h * 0.22);
  shirt.lineTo(r.right() - w * 0.15, y0 + h * 0.27);
  shirt.lineTo(r.right() - w * 0.05, y0 + h * 0.12);
  shirt.lineTo(r.center().x() + w * 0.12, y0);
  // Closes the outline with the neckline. The curve reaches only half way to its control point, so
  // the collar dips by 0.05 h, not 0.1 h.
  shirt.quadTo(r.center().x(), y0 + h * 0.1, r.center().x() - w * 0.12, y0);
  QColor fill = colour;
  // Replaces the caller's alpha instead of scaling it: lockPicture's 60 stays on the outline,
  // while the fill gets 70.
  fill.setAlpha(70);
  p.setBrush(fill);
  p.drawPath(shirt);
  p.drawLine(top + QPointF(0, h * 0.14), QPointF(r.center().x() - w * 0.12, y0));
  p.drawLine(top + QPointF(0, h * 0.14), QPointF(r.center().x() + w * 0.12, y0));
}

QPixmap gradientPicture(const QSize& size, const QColor& a, const QColor& b) {
  QPixmap pm(size);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, size.width(), size.height());
  g.setColorAt(0, a);
  g.setColorAt(1, b);
  // A new QPixmap has undefined content; this opaque fill covers all of it before the translucent
  // circles are blended on top.
  p.fillRect(pm.rect(), g);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 5; ++i) {
    p.setBrush(QColor(255, 255, 255, 18 + i * 6));
    // The circles move right and up while growing more opaque: i = 0 sits at 0.1 of the width on
    // the bottom edge with alpha 18, i = 4 at 0.98 of the width and 0.68 of the height with alpha
    // 42.
    p.drawEllipse(QPointF(size.width() * (0.1 + i * 0.22), size.height() * (1.0 - i * 0.08)), size.height() * 0.5,
                  size.height() * 0.5);
  }
  return pm;
}

}  // namespace

QPixmap loginPicture(const QSize& size) {
  QPixmap pm = gradientPicture(size, QColor(47, 109, 181), QColor(24, 58, 104));
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // The square follows the shorter side so that it fits either orientation: 180 x 260 gives a side
  // of 126, with margins of 27 left and right and 67 above and below.
  const qreal side = qMin(size.width(), size.height()) * 0.7;
  drawGarment(p, QRectF((size.width() - side) / 2, (size.height() - side) / 2, side, side), QColor(240, 246, 255));
  return pm;
}

QPixmap lockPicture(const QSize& size) {
  QPixmap pm = gradientPicture(size, QColor(52, 70, 96), QColor(28, 38, 56));
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // A padlock on the left, the garment motif faint behind it.
  drawGarment(p, QRectF(size.width() * 0.62, size.height() * 0.12, size.height() * 0.8, size.height() * 0.8),
              QColor(255, 255, 255, 60));
  // Both sides of the body come from the height, so the padlock keeps its proportions at any
  // width; only its left offset follows the width.
  const QRectF body(size.width() * 0.08, size.height() * 0.42, size.height() * 0.34, size.height() * 0.28);
  p.setPen(QPen(QColor(235, 190, 80), size.height() * 0.04, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // Angles are in sixteenths of a degree, so this is the upper half of the ellipse. Its box is
  // centred on the body's top edge, where both legs end; the body is painted afterwards and covers
  // the lower half of their round caps.
  p.drawArc(QRectF(body.left() + body.width() * 0.18, body.top() - body.height() * 0.55, body.width() * 0.64,
                   body.height() * 1.1),
            0, 180 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(235, 190, 80));
  p.drawRoundedRect(body, 6, 6);
  // The keyhole takes the gradient's starting colour, so it looks cut through to the background.
  p.setBrush(QColor(52, 70, 96));
  p.drawEllipse(body.center(), body.width() * 0.08, body.width() * 0.08);
  return pm;
}

QPixmap backgroundTile() {
  QPixmap pm(48, 48);
  pm.fill(QColor(236, 242, 249));
  QPainter p(&pm);
  p.setPen(QColor(224, 233, 244));
  // The three lines lie on x + y = 47, 23 and 71, a spacing of 24. As 48 is a multiple of 24, the
  // stripes run on unbroken across neighbouring tiles; another tile size or offset would have to
  // keep that.
  p.drawLine(0, 47, 47, 0);
  p.drawLine(0, 23, 23, 0);
  p.drawLine(24, 47, 47, 24);
  return pm;
}

QIcon symbolIcon(Symbol symbol, const QColor& colour, int size) {
  QPixmap pm(size, size);
  // Needed because the rounded tile leaves the corners and a 2 pixel margin unpainted, which would
  // otherwise show undefined content.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, size);
  g.setColorAt(0, colour.lighter(125));
  g.setColorAt(1, colour);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRoundedRect(QRectF(2, 2, size - 4, size - 4), size * 0.2, size * 0.2);
  const qreal s = size;
  p.setPen(QPen(Qt::white, s * 0.06, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  // Maps fractions of the side to pixels: with size 64, pt(.5, .2) is (32, 12.8).
  auto pt = [s](qreal x, qreal y) { return QPointF(x * s, y * s); };
  switch (symbol) {
    case Symbol::Cart:
      p.drawPolyline(QPolygonF({pt(.2, .28), pt(.32, .28), pt(.4, .62), pt(.74, .62), pt(.8, .38), pt(.35, .38)}));
      p.drawEllipse(pt(.44, .74), s * .05, s * .05);
      p.drawEllipse(pt(.7, .74), s * .05, s * .05);
      break;
    case Symbol::Return:
      // Runs counterclockwise from the right, over the top, to 20 degrees below the left end,
      // where the arrowhead is drawn.
      p.drawArc(QRectF(pt(.25, .3), pt(.75, .75)), 0, 200 * 16);
      p.drawPolyline(QPolygonF({pt(.18, .44), pt(.26, .56), pt(.36, .46)}));
      break;
    case Symbol::Ledger:
      p.drawRect(QRectF(pt(.28, .2), pt(.72, .8)));
      for (qreal y : {.35, .5, .65}) p.drawLine(pt(.36, y), pt(.64, y));
      break;
    case Symbol::Search:
      p.drawEllipse(pt(.45, .45), s * .17, s * .17);
      p.drawLine(pt(.57, .57), pt(.76, .76));
      break;
    case Symbol::Box:
      p.drawPolygon(QPolygonF({pt(.5, .2), pt(.78, .34), pt(.78, .66), pt(.5, .8), pt(.22, .66), pt(.22, .34)}));
      p.drawPolyline(QPolygonF({pt(.22, .34), pt(.5, .48), pt(.78, .34)}));
      p.drawLine(pt(.5, .48), pt(.5, .8));
      break;
    case Symbol::Tag:
      p.drawPolygon(QPolygonF({pt(.22, .22), pt(.5, .22), pt(.8, .52), pt(.52, .8), pt(.22, .5)}));
      p.drawEllipse(pt(.36, .36), s * .04, s * .04);
      break;
    case Symbol::Truck:
      p.drawRect(QRectF(pt(.16, .32), pt(.56, .64)));
      p.drawPolyline(QPolygonF({pt(.56, .4), pt(.72, .4), pt(.82, .52), pt(.82, .64), pt(.56, .64)}));
      p.drawEllipse(pt(.3, .7), s * .05, s * .05);
      p.drawEllipse(pt(.7, .7), s * .05, s * .05);
      break;
    case Symbol::Chart:
      p.drawLine(pt(.2, .8), pt(.8, .8));
      p.drawLine(pt(.3, .8), pt(.3, .55));
      p.drawLine(pt(.45, .8), pt(.45, .35));
      p.drawLine(pt(.6, .8), pt(.6, .48));
      p.drawLine(pt(.75, .8), pt(.75, .25));
      break;
    case Symbol::People:
      p.drawEllipse(pt(.5, .36), s * .12, s * .12);
      // Only 20 to 160 degrees of the ellipse are drawn, leaving open shoulders below the head.
      p.drawArc(QRectF(pt(.26, .56), pt(.74, .96)), 20 * 16, 140 * 16);
      break;
    case Symbol::Gear:
      p.drawEllipse(pt(.5, .5), s * .12, s * .12);
      for (int i = 0; i < 8; ++i) {
        // Each tooth is drawn upwards from the centre in a rotated system; restoring inside the
        // loop keeps the translation and rotation from adding up over the eight passes.
        p.save();
        p.translate(pt(.5, .5));
        p.rotate(i * 45);
        p.drawLine(QPointF(0, -s * .2), QPointF(0, -s * .28));
        p.restore();
      }
      break;
    case Symbol::Money:
      p.drawEllipse(pt(.5, .5), s * .26, s * .26);
      p.drawPolyline(QPolygonF({pt(.4, .34), pt(.5, .48), pt(.6, .34)}));
      p.drawLine(pt(.5, .48), pt(.5, .68));
      p.drawLine(pt(.4, .52), pt(.6, .52));
      break;
    case Symbol::Skin:
      p.drawEllipse(pt(.5, .5), s * .27, s * .24);
      // The points show as dots because the pen is wide and has round caps.
      for (auto c : {pt(.4, .42), pt(.52, .36), pt(.62, .46)}) p.drawPoint(c);
      break;
    case Symbol::Note:
      p.drawPolygon(QPolygonF({pt(.26, .2), pt(.62, .2), pt(.74, .32), pt(.74, .8), pt(.26, .8)}));
      p.drawLine(pt(.34, .45), pt(.64, .45));
      p.drawLine(pt(.34, .6), pt(.58, .6));
      break;
    case Symbol::Help:
      // Starts at the bottom and sweeps counterclockwise over the right and top to the left, so
      // the arc meets the stem at (.5, .48).
      p.drawArc(QRectF(pt(.36, .2), pt(.64, .48)), -90 * 16, 270 * 16);
      p.drawLine(pt(.5, .48), pt(.5, .6));
      p.drawPoint(pt(.5, .74));
      break;
    case Symbol::Exit:
      // From 120 degrees the sweep of 300 ends at 420, that is 60, leaving a gap at the top for
      // the vertical bar.
      p.drawArc(QRectF(pt(.26, .26), pt(.74, .74)), 120 * 16, 300 * 16);
      p.drawLine(pt(.5, .18), pt(.5, .48));
      break;
    case Symbol::Switch:
      p.drawPolyline(QPolygonF({pt(.22, .38), pt(.74, .38), pt(.62, .26)}));
      p.drawPolyline(QPolygonF({pt(.78, .62), pt(.26, .62), pt(.38, .74)}));
      break;
  }
  return QIcon(pm);
}

QLineEdit* passwordBox(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setEchoMode(QLineEdit::Password);
  // 42 is the character code of "*". The sheet is set on the box itself, so it applies whichever
  // window holds it.
  e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
  return e;
}

}  // namespace artwork
