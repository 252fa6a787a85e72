/*
 * Parses typed line values and recomputes a document line after one of its cells changes. An edit
 * sets one cell, derives the other price where the tax rate links the two, and hands the line to
 * withQuantity, which works out the three amounts from the rounded unit prices. Lines are passed
 * and returned by value, so the caller must keep the result.
 */
#include "posting/store/linearith.h"

#include <QRegularExpression>
#include <cmath>

#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "posting/ledgers/ledgersettings.h"

namespace posting {

LineDecimals LineDecimals::current() {
  const LedgerSettings s = LedgerSettings::current();
  return {s.amountDecimals, s.valueDecimals};
}

std::optional<double> typedNumber(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  // Plain decimals only: no exponent, no "nan" or "inf", no thousands
  // separators, which toDouble would take or misread.
  static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!plain.match(t).hasMatch() || !ok || !std::isfinite(v))
    throw UserError(QStringLiteral("“%1”不是有效的数字，请重新输入！").arg(t));
  return v;
}

LineAmounts withQuantity(LineAmounts l, double qty, const LineDecimals& d) {
  l.qty = qty;
  l.amount = roundTo(l.price * qty * l.discount, d.amount);
  l.total = roundTo(l.taxedPrice * qty * l.discount, d.amount);
  // Rounded on its own, so amount plus taxAmount can differ from total in the last decimal.
  l.taxAmount = roundTo((l.taxedPrice - l.price) * qty * l.discount, d.amount);
  return l;
}

LineAmounts withEdit(LineAmounts l, LineField field, std::optional<double> value, const LineDecimals& d) {
  double v = value.value_or(0);
  switch (field) {
    case LineField::Price:
      l.price = std::max(v, 0.0);
      l.taxedPrice = roundTo(l.price * (1 + l.tax / 100.0), d.price);
      return withQuantity(l, l.qty, d);
    case LineField::TaxedPrice:
      l.taxedPrice = std::max(v, 0.0);
      l.price = roundTo(l.taxedPrice / (1 + l.tax / 100.0), d.price);
      return withQuantity(l, l.qty, d);
    case LineField::Tax: {
      l.tax = std::max(v, 0.0);
      l.taxedPrice = roundTo(l.price * (1 + l.tax / 100.0), d.price);
      // At price 10, quantity 2 and tax 13, taxedPrice becomes 11.3, total 22.6 and taxAmount 2.6,
      // while amount gets its earlier value back.
      const double amount = l.amount;
      l = withQuantity(l, l.qty, d);
      l.amount = amount;
      return l;
    }
    case LineField::Discount:
      l.discount = value && v > 0 ? v : 1;
      return withQuantity(l, l.qty, d);
  }
  return l;
}

}  // namespace posting
