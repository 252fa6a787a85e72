#pragma once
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
