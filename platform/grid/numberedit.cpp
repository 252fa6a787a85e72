/*
 * Shows a number formatted while idle and plain while it is edited. value_ keeps the last accepted
 * number, and typed text flows back into it when the focus leaves.
 */
#include "platform/grid/numberedit.h"

#include "platform/base/numberformat.h"

namespace grid {

NumberEdit::NumberEdit(QWidget* parent) : QLineEdit(parent) {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  showValue(false);
}

void NumberEdit::setDisplayFormat(const QString& pattern) {
  format_ = pattern;
  showValue(hasFocus());
}

void NumberEdit::setValue(double v) {
  value_ = v;
  showValue(hasFocus());
}

double NumberEdit::value() const {
  if (hasFocus()) {
    bool ok = false;
    // Commas are dropped before parsing, so "1,234.5" reads as 1234.5; text that does not parse
    // falls back to value_.
    const double typed = text().remove(',').toDouble(&ok);
    if (ok) return typed;
  }
  return value_;
}

QString NumberEdit::displayText() const {
  if (!format_.isEmpty()) return num::formatNumber(value_, format_);
  return QString::number(value_, 'f', std::clamp(decimals_, 0, 12));
}

void NumberEdit::showValue(bool editing) {
  setText(editing ? num::plainNumber(value_) : displayText());
}

void NumberEdit::focusInEvent(QFocusEvent* e) {
  // The text is replaced before the base handler runs, because setText would clear the selection
  // that handler makes on tabbing in.
  showValue(true);
  QLineEdit::focusInEvent(e);
}

void NumberEdit::focusOutEvent(QFocusEvent* e) {
  bool ok = false;
  const double typed = text().remove(',').toDouble(&ok);
  if (ok) value_ = typed;
  showValue(false);
  QLineEdit::focusOutEvent(e);
}

}  // namespace grid
