/*
 * Recomputes stored costs in the goods ledger from a start date on, one goods and warehouse pair
 * at a time. synchroniseOutgoingCosts collects the pairs and gives each its own transaction, in
 * which repricePair walks the pair's rows in ledger order and compares each with costPriceBefore.
 * A differing row is rewritten, then optionally the document lines behind it, and finally the
 * journal amounts of the loss and overflow documents touched.
 */
#include "posting/costsync.h"

#include <set>

#include "core/db/prepared.h"
#include "core/documents/documents.h"
#include "posting/avgcost.h"

namespace posting {

namespace {

// Pasted as text into both queries, brackets included. Kinds listed here but absent from kLines,
// such as pl or dh, have their ledger rows re-priced but no document line.
constexpr auto kKinds = "('bs','by','pl','wp','wt','hh','lt','ly','dh','jh','xs','xt')";

bool isSale(const QString& flag) { return flag == QLatin1String("xs") || flag == QLatin1String("xt"); }

// The lines a ledger kind's rows came from, and the columns the cost goes into.
struct LineTable {
  const char* flag;
  const char* table;
  const char* price;
  const char* total;
  const char* qty;
};
constexpr LineTable kLines[] = {
    {"bs", "qmx_bssp", "bs_dj", "bs_zje", "bs_sl"},   {"by", "qmx_bysp", "by_dj", "by_zje", "by_sl"},
    {"jh", "qmx_khjhsp", "jh_dj", "jh_zje", "jh_sl"}, {"hh", "qmx_khjhsp", "jh_dj", "jh_zje", "jh_sl"},
    {"xs", "qmx_lsxssp", "ls_cbj", "ls_zcb", "ls_sl"}, {"xt", "qmx_xsthsp", "th_cbj", "th_zcb", "th_sl"},
};

// Sets the unit cost and recomputes the total from the line's own quantity: 4 pieces at cost 12
// store 48. Every line of the document with this goods is updated; a flag without a kLines entry
// changes nothing.
void repriceLine(db::Database& db, const QString& flag, const QString& docNo, const QString& goods, double cost) {
  for (const LineTable& t : kLines)
    if (flag == QLatin1String(t.flag))
      db.exec(QStringLiteral("UPDATE %1 SET %2=?, %3=%4*? WHERE gl_djh=? AND g_sn=?")
                  .arg(t.table, t.price, t.total, t.qty),
              {cost, cost, docNo, goods});
}

// A loss or overflow audit booked its ledger total as the journal's cost
// difference; the total moved with the re-priced rows.
void followCostDifference(db::Database& db, const QString& flag, const QString& docNo) {
  // The note must match character for character, since it is how the journal row is found. The sum
  // covers the whole document, not just the goods being re-priced.
  const QString kind = flag == QLatin1String("bs") ? QStringLiteral("报损单") : QStringLiteral("报溢单");
  db.exec("UPDATE qmx_yyfy SET fy_je=(SELECT coalesce(sum(l.gl_zje),0) FROM qmx_goodslist l WHERE l.gl_djh=? "
          "AND l.gl_flag=?) WHERE gl_djh=? AND fy_note=?",
          {docNo, flag, docNo, kind + docNo + QStringLiteral("成本差额")});
}

void repricePair(db::Database& db, const QString& goods, const QString& warehouse, const CostSyncRun& run) {
  const auto rows = db.query(QStringLiteral("SELECT id, gl_flag, gl_kdrq, gl_djh, gl_sl, gl_dj, gl_cbj, gl_zje, "
                                            "gl_pjjj, gl_kc FROM qmx_goodslist WHERE g_sn=? AND ck_sn=? AND "
                                            "gl_kdrq>=? AND gl_flag IN %1 ORDER BY gl_kdrq, id")
                                 .arg(kKinds),
                             {goods, warehouse, run.startDate});
  std::set<std::pair<QString, QString>> differences;
  // Date order with id as tie-break matters: a correction to an earlier row is already stored when
  // the cost before a later row is computed.
  for (const auto& r : rows.rows) {
    const qint64 id = r[0].toLongLong();
    const QString flag = r[1].toString(), docNo = r[3].toString();
    const double sl = r[4].toDouble();
    const double d = costPriceBefore(db, goods, warehouse, r[2].toString(), id, run.settings);
    // Sales keep their cost in gl_cbj because gl_dj is the selling price; the other kinds carry
    // the cost in gl_dj itself.
    const double stored = isSale(flag) ? r[6].toDouble() : r[5].toDouble();
    if (stored != d) {
      // A sale keeps its amount and gives the difference to profit: 3 sold for 50 at cost 12 store
      // gl_zcb 36 and gl_lr 14. Other kinds have no profit here, so both amounts become 36.
      if (isSale(flag))
        db.exec("UPDATE qmx_goodslist SET gl_cbj=?, gl_zcb=?, gl_lr=? WHERE id=?",
                {d, sl * d, r[7].toDouble() - sl * d, id});
      else
        db.exec("UPDATE qmx_goodslist SET gl_dj=?, gl_zje=?, gl_je=? WHERE id=?", {d, sl * d, sl * d, id});
      if (flag == QLatin1String("bs") || flag == QLatin1String("by")) differences.insert({flag, docNo});
    }
    // Runs even when the ledger row already agreed, so that document lines that differ are brought
    // to the same cost.
    if (run.documentLines) repriceLine(db, flag, docNo, goods, d);
    // Fills an average cost that is zero or null and values the stock in gl_kc with it.
    if (stored == d && r[8].toDouble() == 0)
      db.exec("UPDATE qmx_goodslist SET gl_pjjj=?, gl_kczje=? WHERE id=?", {d, r[9].toDouble() * d, id});
  }
  // Done after the loop because each sum needs the document's final rows; the set makes it one
  // update per document.
  for (const auto& [flag, docNo] : differences) followCostDifference(db, flag, docNo);
}

}  // namespace

int synchroniseOutgoingCosts(db::Database& db, const CostSyncRun& run,
                             const std::function<void(int, int)>& progress) {
  db::Statement pairs;
  pairs.add(QStringLiteral("SELECT DISTINCT g_sn, ck_sn FROM qmx_goodslist WHERE gl_flag IN %1 AND gl_kdrq>=? "
                           "AND g_sn<>? AND ck_sn IS NOT NULL")
                .arg(kKinds),
            {run.startDate, documents::kPlaceholderGoods});
  // The warehouse "-1" stands for no restriction.
  if (run.warehouseSn != QLatin1String("-1")) pairs.add(" AND ck_sn=?", {run.warehouseSn});
  pairs.add(" ORDER BY g_sn, ck_sn");
  const auto list = db.query(pairs);
  for (int i = 0; i < list.size(); ++i) {
    db::inTransaction(db, [&] { repricePair(db, list.text(i, "g_sn"), list.text(i, "ck_sn"), run); });
    // Reported after the pair's transaction has returned, counting from 1; with no pairs it is not
    // called and the result is 0.
    if (progress) progress(i + 1, list.size());
  }
  return list.size();
}

}  // namespace posting
