#pragma once
#include "core/state/settings.h"
#include "coreui/stats/statsscreen.h"

// The statistics grids' columns by what they show, each with the right
// that shows it: cost columns need the cost right, price and amount
// columns the sale-price right, profit and its rate both; the tax columns
// (amount before tax, rate, price with tax, tax) also need tax on.
namespace stats::columns {

inline bool taxOn() { return settings::isTrue(settings::csHs); }

inline Column text(const QString& field, const QString& caption) { return {field, caption}; }
inline Column qty(const QString& field, const QString& caption, bool sum = true) {
  return {field, caption, Kind::Qty, sum};
}
inline Column cost(const QString& field, const QString& caption, bool sum = true) {
  return {field, caption, Kind::Amount, sum, true, false};
}
inline Column sale(const QString& field, const QString& caption, bool sum = true) {
  return {field, caption, Kind::Amount, sum, false, true};
}
inline Column tax(const QString& field, const QString& caption, bool sum = true) {
  return {field, caption, Kind::Amount, sum, false, true, taxOn};
}
inline Column profit(const QString& field, const QString& caption) {
  return {field, caption, Kind::Amount, true, true, true};
}
inline Column rate(const QString& field, const QString& caption) {
  return {field, caption, Kind::Number, false, true, true, {}, kRateFormat};
}
// Sale-side ratio (sell-through): needs the sale-price right only.
inline Column saleRate(const QString& field, const QString& caption) {
  return {field, caption, Kind::Number, false, false, true, {}, kRateFormat};
}

// The purchase screens' prices and amounts need the cost right, their tax
// columns tax on as well.
inline Column purchase(const QString& field, const QString& caption, bool sum = true) {
  return {field, caption, Kind::Amount, sum, true, false};
}
inline Column purchaseTax(const QString& field, const QString& caption, bool sum = true) {
  return {field, caption, Kind::Amount, sum, true, false, taxOn};
}

// Both rights: the print buttons of a statistics screen.
inline bool mayPrint() { return settings::canSeeCost && settings::canSeeSalePrice; }

}  // namespace stats::columns
