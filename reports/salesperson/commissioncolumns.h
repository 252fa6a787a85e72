#pragma once
#include <QList>

#include "coreui/stats/statsscreen.h"
#include "reports/rules/commission.h"

// The commission summary grid as a statistics grid: the rule's columns in
// its order, none of them depending on rights.
namespace reports {

inline QList<stats::Column> commissionSummaryColumns(commission::Variant v) {
  QList<stats::Column> out;
  for (const commission::GridColumn& c : commission::summaryColumns(v)) {
    stats::Column col{c.field, c.caption};
    col.sum = c.sum;
    switch (c.format) {
      case commission::GridColumn::Amount: col.kind = stats::Kind::Amount; break;
      case commission::GridColumn::Qty: col.kind = stats::Kind::Qty; break;
      case commission::GridColumn::Rate:
        col.kind = stats::Kind::Number;
        col.format = commission::kRateFormat;
        break;
      case commission::GridColumn::Text: break;
    }
    if (!c.shown) col.shown = [] { return false; };
    out << col;
  }
  return out;
}

}  // namespace reports
