#pragma once
#include <QString>

namespace grid {
class GridView;
class NumberEdit;
}  // namespace grid

// Display formats of money and quantities, from the decimal settings. They
// only change how values show, never the values.
namespace formats {

struct Decimals {
  int amountDecimals = 2;
  int qtyDecimals = 2;
  QString totalDecimals = QStringLiteral("2");
  QString csHbfh;  // currency symbol, may be empty
};

// The decimal settings as loaded at login.
Decimals currentDecimals();

// Patterns for d places (0..6); empty outside that range.
QString amountPattern(int d, const QString& symbol);
QString totalPattern(int d);
QString qtyPattern(int d);

void setAmountEditFormat(grid::NumberEdit* edit, const Decimals& s = currentDecimals());
void setAmountColumnFormat(grid::GridView& grid, const QString& column, const Decimals& s = currentDecimals());
void setAmountBandedFormat(grid::GridView& grid, const QString& column, const Decimals& s = currentDecimals());
void setTotalFooterFormat(grid::GridView& grid, const QString& column, const Decimals& s = currentDecimals());
void setAmountBandedFooter(grid::GridView& grid, const QString& column, const Decimals& s = currentDecimals());
void setQtyEditFormat(grid::NumberEdit* edit, const Decimals& s = currentDecimals());
void setQtyColumnFormat(grid::GridView& grid, const QString& column, const Decimals& s = currentDecimals());
void setQtyBandedFormat(grid::GridView& grid, const QString& column, const Decimals& s = currentDecimals());
void setQtyFooterFormat(grid::GridView& grid, const QString& column, const Decimals& s = currentDecimals());
void setQtyBandedFooter(grid::GridView& grid, const QString& column, const Decimals& s = currentDecimals());

}  // namespace formats
