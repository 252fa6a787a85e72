/*
 * Builds the SQL for goods received and goods issued, summed per partner, goods and day or month,
 * and for the ledger lines behind one such sum. The functions return a db::Statement for the
 * caller to run. Both sums go through summary(), which takes the period's SQL expression and a
 * callback that adds the date range. The two detail functions start from the same kRows and
 * kinds() and narrow them to one partner and goods. Conditions are appended as " AND ...", which
 * works because kRows ends in WHERE 1=1.
 */
#include "reports/rules/inoutstats.h"

#include <QDate>
#include <functional>

namespace reports {

namespace {

QString kinds(InOut side) {
  return side == InOut::In ? QStringLiteral(" AND l.gl_flag IN ('cj','ct')") : QStringLiteral(" AND l.gl_flag IN ('xs','xt')");
}

QString sums(const db::Database& db, InOut side) {
  QString s = "sum(l.gl_sl) AS sl, " + stats::sumOnce(db, QStringLiteral("l.gl_zje")) + " AS zje, " +
              stats::sumOnce(db, QStringLiteral("l.gl_je")) + " AS je, " +
              stats::sumOnce(db, QStringLiteral("l.gl_taxje")) + " AS taxje";
  // Cost and profit exist only on the Out side: an In result has no zcb and lr columns at all, so
  // its reader must not ask for them.
  if (side == InOut::Out)
    s += ", " + stats::sumOnce(db, QStringLiteral("l.gl_zcb")) + " AS zcb, " +
         stats::sumOnce(db, QStringLiteral("l.gl_lr")) + " AS lr";
  return s;
}

// Rows of warehouses on file; the operator's own when he is bound.
constexpr auto kRows = " FROM qmx_goodslist l JOIN qmx_ckxx k ON k.ck_sn=l.ck_sn WHERE 1=1";

void limits(db::Statement& s, const db::Database& db, const InOutFilter& r) {
  // Only nullopt leaves every partner in; a code that is present but empty still adds the
  // condition.
  if (r.partnerSn) s.add(QStringLiteral(" AND l.ghs_sn=?"), {*r.partnerSn});
  stats::matchKey(s, db, r.goods, {QStringLiteral("l.g_sn"), QStringLiteral("l.g_jm"), QStringLiteral("l.g_name")});
  if (r.bound) stats::bindWarehouses(s, QStringLiteral("l.ck_sn"));
}

// The sums joined to the goods for their names (the ledger's name where
// the goods is gone).
db::Statement summary(const db::Database& db, InOut side, const QString& period, const QString& periodName,
                      const std::function<void(db::Statement&)>& range, const InOutFilter& r) {
  // The ledger is grouped first and the goods joined afterwards, so the goods' own columns need no
  // aggregate. The LEFT JOIN keeps a sum whose goods is gone, with NULL in the other goods
  // columns. The ledger name is not a grouping key, hence max().
  db::Statement s{"SELECT a.*, coalesce(g.g_name, a.lname) AS g_name, g.dw_name, g.gg_name, g.color_name, g.g_sptm, "
                  "g.g_sccs, g.g_bz FROM (SELECT l.ghs_name, l.ghs_sn, l.g_sn, " + period + " AS " + periodName +
                      ", max(l.g_name) AS lname, " + sums(db, side) + kRows + kinds(side),
                  {}};
  // The inner WHERE is still open here; both calls must come before the GROUP BY that ends it.
  range(s);
  limits(s, db, r);
  // ghs_name is a key beside ghs_sn, so a partner whose ledger rows carry two names gets two rows
  // for the same goods and period.
  s.add(" GROUP BY l.ghs_name, " + period + ", l.g_sn, l.ghs_sn) a LEFT JOIN qmx_goods g ON g.g_sn=a.g_sn ORDER BY a." +
        periodName + " DESC, a.g_sn, a.ghs_name");
  return s;
}

QString detailColumns(InOut side) {
  QString c = QStringLiteral("SELECT l.gl_flag, l.gl_djh, l.gl_kdrq, l.ghs_sn, l.ghs_name, l.g_sn, l.g_name, l.dw_name, "
                             "l.gg_name, l.color_name, l.ck_name, l.gl_dj, l.gl_dzl, l.gl_sl, l.gl_je, l.gl_tax, "
                             "l.gl_taxdj, l.gl_taxje, l.gl_zje");
  if (side == InOut::Out) c += QStringLiteral(", l.gl_cbj, l.gl_zcb, l.gl_lr");
  return c;
}

}  // namespace

db::Statement inOutDaily(const db::Database& db, InOut side, const QDate& from, const QDate& to, const InOutFilter& r) {
  // The lambda can capture by reference because summary calls it before returning.
  return summary(
      db, side, QStringLiteral("l.gl_kdrq"), QStringLiteral("gl_kdrq"),
      [&](db::Statement& s) {
        stats::Filters f;
        f.from = from;
        f.to = to;
        stats::matchDates(s, QStringLiteral("l.gl_kdrq"), f);
      },
      r);
}

db::Statement inOutMonthly(const db::Database& db, InOut side, const QString& fromMonth, const QString& toMonth,
                           const InOutFilter& r) {
  return summary(
      db, side, QStringLiteral("substr(l.gl_kdrq,1,7)"), QStringLiteral("tjrq"),
      [&](db::Statement& s) {
        // The months as a range of days, so that the date index serves.
        stats::Filters f;
        f.from = QDate::fromString(fromMonth + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
        const QDate last = QDate::fromString(toMonth + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
        // The last day is found by stepping a month on and a day back, whatever the month's
        // length: "2024-02" gives 2024-02-01, then 2024-03-01, then 2024-02-29.
        f.to = last.isValid() ? last.addMonths(1).addDays(-1) : last;
        if (f.from.isValid() && f.to.isValid()) {
          stats::matchDates(s, QStringLiteral("l.gl_kdrq"), f);
        } else {
          // Month texts that do not parse are compared as text with the first seven characters of
          // the date.
          s.add(QStringLiteral(" AND substr(l.gl_kdrq,1,7)>=? AND substr(l.gl_kdrq,1,7)<=?"), {fromMonth, toMonth});
        }
      },
      r);
}

db::Statement inOutDailyDetail(const db::Database&, InOut side, const QString& date, const QString& partnerSn,
                               const QString& goodsSn) {
  db::Statement s{detailColumns(side) + kRows + kinds(side) + " AND l.gl_kdrq=? AND l.ghs_sn=? AND l.g_sn=?",
                  {date, partnerSn, goodsSn}};
  stats::bindWarehouses(s, QStringLiteral("l.ck_sn"));
  s.add(QStringLiteral(" ORDER BY l.gl_kdrq DESC, l.g_sn, l.ghs_name, l.id"));
  return s;
}

db::Statement inOutMonthlyDetail(const db::Database&, InOut side, const QString& month, const QString& partnerSn,
                                 const QString& goodsSn) {
  db::Statement s{detailColumns(side) + kRows + kinds(side) + " AND l.ghs_sn=? AND l.g_sn=?", {partnerSn, goodsSn}};
  stats::Filters f;
  f.from = QDate::fromString(month + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
  // Same step as in inOutMonthly: "2024-04" covers 2024-04-01 to 2024-04-30.
  f.to = f.from.addMonths(1).addDays(-1);
  stats::matchDates(s, QStringLiteral("l.gl_kdrq"), f);
  stats::bindWarehouses(s, QStringLiteral("l.ck_sn"));
  s.add(QStringLiteral(" ORDER BY l.gl_kdrq DESC, l.g_sn, l.ghs_name, l.id"));
  return s;
}

}  // namespace reports
