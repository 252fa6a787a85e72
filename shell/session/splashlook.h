#pragma once
// The splash's look: its size, background picture and message label. Kept
// free of the rest of the shell (Qt only, all inline) so that the start-up
// benchmark's floor can show the very same splash without our libraries.
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>

namespace splashlook {

inline QSize size() { return {700, 324}; }

inline QString messageFamily() { return QStringLiteral("微软雅黑"); }

// The message line at the bottom right, pinned in its own sheet: the skin,
// applied while the splash waits, would otherwise give it the skin's font.
inline void styleMessage(QLabel* label) {
  QFont f(messageFamily());
  f.setPixelSize(19);
  f.setBold(true);
  label->setFont(f);
  label->setStyleSheet(QStringLiteral("color: black; background: transparent; font-family: \"%1\"; "
                                     "font-size: 19px; font-weight: bold;")
                          .arg(messageFamily()));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setGeometry(300, 270, 380, 32);
}

// Our own artwork: a soft gradient with the product name and a row of
// stylised garment tags, drawn to fill the window.
inline QPixmap artwork(const QString& title, qreal ratio) {
  const QSize s = size();
  const QRect r(QPoint(0, 0), s);
  QPixmap pixmap(s * ratio);
  pixmap.setDevicePixelRatio(ratio);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, s.width(), s.height());
  g.setColorAt(0, QColor(232, 240, 250));
  g.setColorAt(1, QColor(180, 205, 235));
  p.fillRect(r, g);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 6; ++i) {
    p.setBrush(QColor(60 + i * 25, 110 + i * 15, 180, 60));
    p.drawRoundedRect(QRectF(40 + i * 70, 190 - i * 8, 52, 70), 8, 8);
  }
  QFont titleFont(QStringLiteral("Noto Sans CJK SC"));
  titleFont.setPixelSize(40);
  titleFont.setBold(true);
  p.setFont(titleFont);
  p.setPen(QColor(30, 60, 110));
  p.drawText(QRect(40, 50, 620, 60), Qt::AlignLeft | Qt::AlignVCenter, title);
  QFont sub(QStringLiteral("Noto Sans CJK SC"));
  sub.setPixelSize(18);
  p.setFont(sub);
  p.drawText(QRect(42, 110, 620, 30), Qt::AlignLeft, QStringLiteral("服装进销存 · 门店收银"));
  p.end();
  return pixmap;
}

// The longest of its messages, measured before the first showing so that
// the first paint waits for no glyph.
inline QString longestMessage() { return QStringLiteral("正在装载系统设置环境参数即将启动......"); }

}  // namespace splashlook
