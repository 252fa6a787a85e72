#pragma once
#include <QString>

#include "core/db/database.h"

// The stock alarm's list and floor, and the monthly stock cost.
namespace kccx {

// Colour-and-size rows below their goods' floor (g_zdkc; none: no alarm),
// of one warehouse unless "-1", whose code, name or short code holds the
// text; sizes and colours of the goods' own groups; by stock ascending.
db::Statement stockAlarm(const db::Database& db, const QString& warehouseSn, const QString& key);

// The audited purchase receipts, purchase returns, sales and customer
// returns of one goods from `from` to the end of `to` ("yyyy-MM-dd"), of one
// warehouse unless "-1": rq, djh, dnote, ghskh, rksl, cksl, ck_sn, ck_name,
// u_name, a_name, g_sn, xh; by kind.
db::Statement goodsMovements(const QString& goodsSn, const QString& warehouseSn, const QString& from,
                             const QString& to);

// The floor of one goods.
void setStockFloor(db::Database& db, const QString& goodsSn, int floor);

// Per month "yyyy-MM" from `fromMonth` to `toMonth` with month rows, newest
// first: js_rq, ckname (the caption given), sl, zje (2 decimals), and the
// month's purchase (cj, ct) and sale (xs, xt) sums of the goods ledger:
// cgsl, cgje, cgje3, cgtaxje3, xssl, xsje, xsje3, xstaxje3, xslr, xscb.
db::Statement monthlyStockCost(const db::Database& db, const QString& fromMonth, const QString& toMonth,
                               const QString& warehouseSn, const QString& caption);

}  // namespace kccx
