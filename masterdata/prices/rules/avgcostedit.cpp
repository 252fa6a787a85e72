/*
 * Lists stock rows for the average-cost correction and writes a corrected cost to every place that
 * keeps one. The stock row, the newest ledger row and the product record change together in one
 * transaction. correctCost starts from a single stock row and derives the product's cost as an
 * average, whereas correctCostEverywhere sets the same cost throughout.
 */
#include "masterdata/prices/rules/avgcostedit.h"

#include <cmath>

#include "core/schema/ledger_tables.h"
#include "masterdata/prices/rules/textsearch.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"

namespace avgcostedit {

db::Statement stockStatement(const db::Database& db, const QString& warehouseSn, const QString& text, bool zeroOnly) {
  db::Statement s;
  // The join to the warehouses is a left join, so a stock row whose warehouse no longer exists is
  // still listed, with an empty name. A stock row without a product drops out.
  s.sql = QStringLiteral(
      "select k.id, k.g_sn, g.g_name, g.gg_name, g.dw_name, k.ck_sn, c.ck_name, k.kc_cbj, k.kc_sl, k.kc_zsl "
      "from qmx_kcsp k join qmx_goods g on k.g_sn=g.g_sn left join qmx_ckxx c on k.ck_sn=c.ck_sn "
      "where g.g_jy=0 and g.g_sn<>'00000000' and ");
  // The search condition stands before the warehouse condition in the text, so its parameters have
  // to be added first.
  s.sql += anyColumnContains(db, {"g.g_sn", "g.g_jm", "g.g_name"}, text, s.params);
  if (warehouseSn != QLatin1String("-1")) {
    s.sql += QStringLiteral(" and k.ck_sn=?");
    s.params << warehouseSn;
  }
  // A cost that was never set (null) counts as 0.
  if (zeroOnly) s.sql += QStringLiteral(" and coalesce(k.kc_cbj,0)=0");
  s.sql += QStringLiteral(" order by k.g_sn, k.id");
  return s;
}

// Weights each cost by its book stock: 3 pieces at 10 and 1 at 20 give 50 / 4 = 12.5. The
// aggregate query returns one row even without stock rows, so reading row 0 is valid.
double productAverage(db::Database& db, const QString& goodsSn, int amountDecimals) {
  const db::ResultSet r = db.query(
      "select coalesce(sum(coalesce(kc_cbj,0)*kc_zsl),0) as v, coalesce(sum(kc_zsl),0) as q from qmx_kcsp "
      "where g_sn=?",
      {goodsSn});
  const double qty = r.value(0, "q").toDouble();
  // Avoids dividing by a sum that is zero apart from floating-point residue, as when +2 and -2
  // cancel out.
  if (std::fabs(qty) < 1e-12) return 0;
  return roundTo(std::fabs(r.value(0, "v").toDouble() / qty), amountDecimals);
}

namespace {

// The newest row in the order postings read the ledger (date, then id):
// a document entered later for an earlier day has the higher id, yet the
// next posting takes its cost from the row of the latest day. Marked, so
// that the ledger check replays onward from the corrected row.
void correctNewestRow(db::Database& db, const QString& goodsSn, const QString& warehouseSn, double newCost) {
  const QVariant last = db.scalar(
      "select id from qmx_goodslist where g_sn=? and ck_sn=? order by gl_kdrq desc nulls last, id desc limit 1",
      {goodsSn, warehouseSn});
  // Without a ledger row for this product and warehouse there is nothing to correct. Otherwise the
  // stock value follows the cost: a gl_kc of 5 at a new cost of 12 gives 60. The marker column's
  // name is inserted as text because a parameter can only stand for a value.
  if (!last.isNull())
    db.exec(QStringLiteral("update qmx_goodslist set gl_pjjj=?, gl_kczje=coalesce(gl_kc,0)*?, %1=1 where id=?")
                .arg(schema::kCostCorrected),
            {newCost, newCost, last.toLongLong()});
}

}  // namespace

void correctCostEverywhere(db::Database& db, const QString& goodsSn, double newCost) {
  db::ScopedTransaction tx(db);
  db.exec("update qmx_kcsp set kc_cbj=? where g_sn=?", {newCost, goodsSn});
  db.exec("update qmx_goods set g_pjjj=?, g_cbj=? where g_sn=?", {newCost, newCost, goodsSn});
  // Goes through the warehouses on record; each has its own newest ledger row, and those without
  // one are passed over.
  for (const auto& w : db.query("select ck_sn from qmx_ckxx order by ck_sn").rows)
    correctNewestRow(db, goodsSn, w[0].toString(), newCost);
  tx.commit();
}

double correctCost(db::Database& db, qint64 kcspId, double newCost, int amountDecimals) {
  db::ScopedTransaction tx(db);
  // The caller knows only the stock row's id; product and warehouse are looked up here, and a row
  // deleted in the meantime ends the correction before any write.
  const db::ResultSet row = db.query("select g_sn, ck_sn from qmx_kcsp where id=?", {kcspId});
  if (row.size() == 0) throw UserError(QStringLiteral("该库存记录已不存在！"));
  const QString goodsSn = row.text(0, "g_sn"), warehouseSn = row.text(0, "ck_sn");
  db.exec("update qmx_kcsp set kc_cbj=? where id=?", {newCost, kcspId});
  correctNewestRow(db, goodsSn, warehouseSn, newCost);
  // Computed after the stock row is updated, so the new cost is already part of the average.
  const double average = productAverage(db, goodsSn, amountDecimals);
  // An average of 0, such as when the stocks cancel out, leaves the product's previous costs in
  // place.
  if (average != 0) db.exec("update qmx_goods set g_pjjj=?, g_cbj=? where g_sn=?", {average, average, goodsSn});
  tx.commit();
  return average;
}

}  // namespace avgcostedit
