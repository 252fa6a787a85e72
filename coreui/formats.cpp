/*
 * Turns the decimal settings into display patterns and applies them to edits, grid columns and
 * footers. The pattern functions return an empty string for places outside 0 to 6, and the setters
 * take that as "leave the present format alone".
 */
#include "coreui/formats.h"

#include "core/state/settings.h"
#include "platform/grid/gridview.h"
#include "platform/grid/numberedit.h"

namespace formats {
namespace {

bool inRange(int d) { return d >= 0 && d <= 6; }

// 0 places gives no decimal point at all; 2 gives ".00".
QString places(int d) { return d == 0 ? QString() : "." + QString(d, '0'); }

void setEdit(grid::NumberEdit* edit, int d, const QString& pattern) {
  // Places and length follow the setting whatever it is; the display only
  // for the patterns there are.
  edit->setDecimalPlaces(d);
  // Leaves 13 characters beside the decimals: 2 places allow 15. The lower bound keeps the length
  // at 1 or more for a badly negative setting.
  edit->setMaxLength(std::max(1, d + 13));
  if (!pattern.isEmpty()) edit->setDisplayFormat(pattern);
}

void setColumn(grid::GridView& grid, const QString& column, const QString& pattern) {
  // Returns before the editor is changed too, so a column without a pattern keeps both its editor
  // and its format.
  if (pattern.isEmpty()) return;
  grid.model()->setEditor(column, grid::ResultModel::Editor::Currency);
  grid.setColumnFormat(column, pattern);
}

void setFooter(grid::GridView& grid, const QString& column, const QString& pattern) {
  if (!pattern.isEmpty()) grid.setSummaryFormat(column, pattern);
}

}  // namespace

Decimals currentDecimals() {
  // Filled by position: the order must follow the fields of Decimals, where a swap of the two
  // numbers or the two texts would still compile.
  return {settings::amountDecimals, settings::qtyDecimals, settings::totalDecimals, settings::csHbfh};
}

// The symbol takes the place of the leading "#": 2 places with "$" give "$,0.00;-$,0.00", without
// a symbol "#,0.00;-#,0.00".
QString amountPattern(int d, const QString& symbol) {
  if (!inRange(d)) return {};
  const QString s = symbol.isEmpty() ? QStringLiteral("#") : symbol;
  return s + ",0" + places(d) + ";-" + s + ",0" + places(d);
}

QString totalPattern(int d) {
  if (!inRange(d)) return {};
  return "#,0" + places(d) + ";-#,0" + places(d);
}

// Unlike the money patterns these have no thousands comma, and 0 places is a case of its own.
QString qtyPattern(int d) {
  if (!inRange(d)) return {};
  if (d == 0) return QStringLiteral("#;-#");
  return "#0" + places(d) + ";-#" + places(d);
}

void setAmountEditFormat(grid::NumberEdit* edit, const Decimals& s) {
  setEdit(edit, s.amountDecimals, amountPattern(s.amountDecimals, s.csHbfh));
}

void setAmountColumnFormat(grid::GridView& grid, const QString& column, const Decimals& s) {
  setColumn(grid, column, amountPattern(s.amountDecimals, s.csHbfh));
}

void setAmountBandedFormat(grid::GridView& grid, const QString& column, const Decimals& s) {
  setAmountColumnFormat(grid, column, s);
}

void setTotalFooterFormat(grid::GridView& grid, const QString& column, const Decimals& s) {
  if (!inRange(s.amountDecimals)) return;
  bool ok = false;
  const int d = s.totalDecimals.trimmed().toInt(&ok);
  // The setting is text and must be a single digit once trimmed: " 2 " works, "10" and "02" are
  // ignored. "8" gets past this test, but totalPattern returns empty for it and the footer stays
  // as it was.
  if (ok && s.totalDecimals.trimmed().size() == 1) setFooter(grid, column, totalPattern(d));
}

// Takes its places from amountDecimals, not totalDecimals: with 2 and "0" it shows "#,0.00" where
// setTotalFooterFormat shows "#,0".
void setAmountBandedFooter(grid::GridView& grid, const QString& column, const Decimals& s) {
  setFooter(grid, column, totalPattern(s.amountDecimals));
}

void setQtyEditFormat(grid::NumberEdit* edit, const Decimals& s) {
  setEdit(edit, s.qtyDecimals, qtyPattern(s.qtyDecimals));
}

void setQtyColumnFormat(grid::GridView& grid, const QString& column, const Decimals& s) {
  setColumn(grid, column, qtyPattern(s.qtyDecimals));
}

void setQtyBandedFormat(grid::GridView& grid, const QString& column, const Decimals& s) {
  setQtyColumnFormat(grid, column, s);
}

void setQtyFooterFormat(grid::GridView& grid, const QString& column, const Decimals& s) {
  setFooter(grid, column, qtyPattern(s.qtyDecimals));
}

void setQtyBandedFooter(grid::GridView& grid, const QString& column, const Decimals& s) {
  setQtyFooterFormat(grid, column, s);
}

}  // namespace formats
