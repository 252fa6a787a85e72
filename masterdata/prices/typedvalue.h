#pragma once
#include <QRegularExpressionValidator>

#include "platform/grid/numberedit.h"

// The number an edit holds, including what is being typed into it: F5
// saves without the edit losing its focus, which is when it takes the text.
inline double typedValue(const grid::NumberEdit* edit) {
  if (edit->hasFocus()) {
    bool ok = false;
    const double v = edit->text().remove(QLatin1Char(',')).toDouble(&ok);
    if (ok) return v;
  }
  return edit->value();
}

// Only a number can be typed or pasted: the editor would otherwise drop
// letters silently on leaving and save the old value as if it were typed.
inline void acceptNumbersOnly(grid::NumberEdit* edit) {
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*[.]?[0-9]*")), edit));
}
