/*
 * Rounds the magnitude at a power-of-ten scale, puts the sign back, and writes the result in fixed
 * notation with trailing zeros cut.
 */
#include "platform/base/rounding.h"

#include <cmath>

double roundTo(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 12) decimals = 12;
  const double scale = std::pow(10.0, decimals);
  // 1.005 at 2 decimals scales to just under 100.5; the nudge lifts it so that floor gives 101,
  // hence 1.01.
  const double magnitude = std::floor(std::fabs(value) * scale + 0.5 + 1e-9 * scale) / scale;
  return value < 0 ? -magnitude : magnitude;
}

QString roundedText(double value, int decimals) {
  double r = roundTo(value, decimals);
  if (r == 0) r = 0;  // no "-0"
  QString s = QString::number(r, 'f', decimals < 0 ? 0 : decimals);
  if (s.contains('.')) {
    while (s.endsWith('0')) s.chop(1);
    if (s.endsWith('.')) s.chop(1);
  }
  return s;
}
