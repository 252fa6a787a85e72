#pragma once
#include <QDate>
#include <QString>

#include "core/db/database.h"
#include "core/db/statement.h"
#include "coreui/stats/rules/conditions.h"

// The back office's view of the till: its cash vouchers and its sales per
// product. A cashier is matched by the whole name, so that "王" does not
// bring in "王芳"; an empty name is every cashier.
namespace reports {

// qmx_crk's paid-in ("r") and paid-out ("c") vouchers of the period, newest
// first: rkje, ckje, dnote "POS 入款" / "POS 出款", a_name, a_name2.
db::Statement tillCashVouchers(const stats::Filters& f, const QString& cashier);

// Per product over the lines of paid till sales and till returns (held
// sales left out; returns are negative lines, so they net): g_sn, gname,
// sl, zje. The key matches the goods' name, short code or code.
db::Statement tillGoodsTotals(const db::Database& db, const stats::Filters& f);

// The lines of one product behind those totals, with their sale's time
// pos_xsrq, newest first.
db::Statement tillGoodsLines(const db::Database& db, const stats::Filters& f, const QString& goodsSn,
                             const QString& cashier);

}  // namespace reports
