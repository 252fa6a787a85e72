/*
 * Writes operation log rows, keeps the monthly stock rows in step with current stock, and clears
 * an operator's scratch rows. The overloads with fewer arguments take the connection from the data
 * module or the operator from the shared state and end in the same statements.
 * ensureMonthStockRows creates a month's rows; refreshMonthStockBalance only updates, so a month
 * row must already exist for it to have an effect.
 */
#include "core/services/oplog.h"

#include "core/datamodule/datamodule.h"
#include "core/db/prepared.h"
#include "core/state/dates.h"
#include "core/state/state.h"

void writeLog(db::Database& db, const QString& sentence, const QDateTime& at) {
  writeLogAs(db, state::curOperatorName, sentence, at);
}

void writeLogAs(db::Database& db, const QString& operatorName, const QString& sentence, const QDateTime& at) {
  db::Prepared(db, QStringLiteral("insert into qmx_log (log_time,a_name,log_note) values (?,?,?)"))
      .exec({dates::dateTimeText(at), operatorName, sentence});
}

void writeLog(const QString& sentence) { writeLog(dm().db(), sentence); }

namespace {

// Each month row sums its own warehouse: 3 pieces at cost 10 and 2 at cost 5 give js_sl 5 and
// js_zje 40. coalesce turns the null sum of a warehouse without stock rows into 0. The text ends
// inside its where clause so that a further condition can be appended.
constexpr auto kStockSums = R"(update qmx_kcjs set
  js_sl=coalesce((select sum(kc_sl) from qmx_kcsp k where k.ck_sn=qmx_kcjs.ck_sn),0),
  js_zje=coalesce((select sum(kc_sl*kc_cbj) from qmx_kcsp k where k.ck_sn=qmx_kcjs.ck_sn),0)
  where js_rq=?)";

}  // namespace

void ensureMonthStockRows(db::Database& db, const QString& month) {
  db::ScopedTransaction tx(db);
  // Placeholders go in first: the update below skips warehouses without a stock row, and this row
  // lets an empty warehouse take part with sums of 0.
  db::Prepared(db,
               QStringLiteral("insert into qmx_kcsp (kc_sl,kc_cbj,kc_zsl,kc_xssl,g_sn,ck_sn) "
                              "select 0,0,0,0,'00000000',c.ck_sn from qmx_ckxx c where not exists "
                              "(select 1 from qmx_kcsp k where k.ck_sn=c.ck_sn and k.g_sn='00000000') order by c.id"))
      .exec();
  // The number of month rows inserted, 0 once every warehouse has one. A warehouse added in
  // mid-month makes it positive again, and the update then covers the month's other warehouses
  // too.
  const int added =
      db::Prepared(
          db,
          QStringLiteral("insert into qmx_kcjs (js_rq,js_sl,js_zje,js_xssl,js_xsje,js_cgsl,js_cgje,js_xslr,"
                         "js_xscb,ck_sn) select ?,0,0,0,0,0,0,0,0,c.ck_sn from "
                         "(select distinct ck_sn from qmx_ckxx) c where not exists "
                         "(select 1 from qmx_kcjs j where j.ck_sn=c.ck_sn and j.js_rq=?) order by c.ck_sn nulls first"))
          .exec({month, month});
  // Only the call that creates the month's first rows stores the opening stock.
  // Month rows of warehouses without stock rows keep what they hold.
  if (added > 0)
    db::Prepared(db, QString::fromUtf8(kStockSums) +
                         QStringLiteral(" and exists (select 1 from qmx_kcsp k where k.ck_sn=qmx_kcjs.ck_sn)"))
        .exec({month});
  tx.commit();
}

// The inner select has no grouping, so it yields one row even for a warehouse without stock, and
// coalesce then writes 0.
void refreshMonthStockBalance(db::Database& db, const QString& warehouseSn, const QString& month) {
  // kStockSums for one warehouse, its two sums taken in one pass over the
  // warehouse's stock rows instead of one pass each.
  db::Prepared(db,
               QStringLiteral("update qmx_kcjs set js_sl=coalesce(s.sl,0), js_zje=coalesce(s.zje,0) "
                              "from (select sum(kc_sl) as sl, sum(kc_sl*kc_cbj) as zje from qmx_kcsp where ck_sn=?) s "
                              "where js_rq=? and ck_sn=?"))
      .exec({warehouseSn, month, warehouseSn});
}

void clearTempLines(db::Database& db) { clearTempLines(db, state::curOperatorName); }

void clearTempLines(db::Database& db, const QString& operatorName) {
  db::ScopedTransaction tx(db);
  db.exec(QStringLiteral("delete from qmx_tempspxf where a_name=?"), {operatorName});
  db.exec(QStringLiteral("delete from qmx_tempspxfmx where a_name=?"), {operatorName});
  tx.commit();
}
