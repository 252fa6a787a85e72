/*
 * Keeps the running balance xj_ljje of each cash account in step with its audited rows. A refold
 * takes the last audited row before a date as its opening value and passes the rows from that date
 * on to rewriteRunningBalances. Settling a newly added row first tries a shortcut on the two
 * newest rows, and uses the refold when that declines.
 */
#include "posting/ledgers/cashjournal.h"

#include "core/db/prepared.h"
#include "posting/ledgers/runningbalance.h"

namespace posting {

namespace {
// Undated rows sort last, so one supplies the balance only when the account has no dated audited
// row.
constexpr auto kLatest =
    "SELECT xj_ljje FROM qmx_xjyh WHERE xj_kmmc=? AND xj_chk='1' "
    "ORDER BY xj_rq DESC NULLS LAST, id DESC LIMIT 1";
// The strict < complements the >= of kFrom: rows of the start date are refolded, never taken as
// the opening value.
constexpr auto kBefore =
    "SELECT xj_ljje FROM qmx_xjyh WHERE xj_kmmc=? AND xj_chk='1' AND xj_rq<? "
    "ORDER BY xj_rq DESC, id DESC LIMIT 1";
// In the shape rewriteRunningBalances folds: a row only raises the balance
// by its amount (a payment's is negative).
constexpr auto kFrom =
    "SELECT id, 0, xj_je, 0, xj_ljje FROM qmx_xjyh WHERE xj_kmmc=? AND xj_chk='1' AND xj_rq>=? "
    "ORDER BY xj_rq, id";
// The last two rows in that order, newest first.
constexpr auto kTail =
    "SELECT id, 0, xj_je, 0, xj_ljje FROM qmx_xjyh WHERE xj_kmmc=? AND xj_chk='1' AND xj_rq IS NOT NULL "
    "ORDER BY xj_rq DESC, id DESC LIMIT 2";
}  // namespace

QString cashAccountBalance(db::Database& db, const QString& accountName) {
  const auto rs = db::Prepared(db, kLatest).query({accountName});
  if (rs.empty()) return QStringLiteral("0");
  const QString text = db::valueText(rs.rows[0][0]);
  return text.isEmpty() ? QStringLiteral("0") : text;
}

void recalcCashBalances(db::Database& db, const QString& accountName, const QString& fromDate) {
  db::inTransaction(db, [&] {
    const auto start = db::Prepared(db, kBefore).query({accountName, fromDate});
    rewriteRunningBalances(db, "qmx_xjyh", "xj_ljje", start.empty() ? 0.0 : start.rows[0][0].toDouble(),
                           db::Prepared(db, kFrom).query({accountName, fromDate}));
  });
}

void settleCashRow(db::Database& db, const QString& accountName, const QString& date, qint64 rowId) {
  db::inTransaction(db, [&] {
    if (!appendRunningBalance(db, "qmx_xjyh", "xj_ljje", rowId, db::Prepared(db, kTail).query({accountName})))
      recalcCashBalances(db, accountName, date);
  });
}

}  // namespace posting
