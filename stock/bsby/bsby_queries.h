#pragma once
#include <QString>

#include "core/db/statement.h"
#include "stock/rules/transfer_rules.h"

// The statements of the loss and overflow query over the audited documents
// of one kind ("BS" or "BY"). Every view names its columns alike for both
// kinds: rq (date), sl, dj, zje, bz (line note), note (header note),
// checker, chkrq, ck_name, u_name.
namespace stock {

// The header note a loss written by a stocktake carries.
inline const QString kStocktakeLossNote = QStringLiteral("盘点库存报损");

struct LossFilter {
  QueryFilter base;  // outSn is the warehouse
  // The loss summary leaves out the stocktake's losses, or with this set
  // shows only them; the overflow and the other views ignore it.
  bool stocktakeOnly = false;
};

db::Statement lossQuery(const QString& prefix, QueryMode mode, const LossFilter& f);
// The lower grids: the lines of one audited document, and the lines of one
// goods in the documents of the period.
db::Statement lossLines(const QString& prefix, const QString& docNo);
db::Statement lossesOfGoods(const QString& prefix, const QString& goodsSn, const LossFilter& f);

// The picker's OK: the operator's picked lines, each at the average cost of
// its goods in the warehouse (0 without a stock row there), amount not
// rounded, moved into the document being entered (docNo, date) or into the
// pending one (headerId), in one transaction. Returns the number written
// under.
struct LossPicks {
  QString prefix, warehouseSn, docNo, date;
  qint64 headerId = 0;
};
QString confirmLossPicks(db::Database& db, const LossPicks& p);

}  // namespace stock
