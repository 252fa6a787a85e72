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

}  // namespace stock
