#include "posting/ledgers/cashjournal.h"

#include "core/db/batchwrite.h"
#include "platform/base/rounding.h"

namespace posting {

namespace {
constexpr auto kLatest =
    "SELECT xj_ljje FROM qmx_xjyh WHERE xj_kmmc=? AND xj_chk='1' "
    "ORDER BY xj_rq DESC NULLS LAST, id DESC LIMIT 1";
constexpr auto kBefore =
    "SELECT xj_ljje FROM qmx_xjyh WHERE xj_kmmc=? AND xj_chk='1' AND xj_rq<? "
    "ORDER BY xj_rq DESC, id DESC LIMIT 1";
constexpr auto kFrom =
    "SELECT id, xj_je, xj_ljje FROM qmx_xjyh WHERE xj_kmmc=? AND xj_chk='1' AND xj_rq>=? "
    "ORDER BY xj_rq, id";
}  // namespace

QString cashAccountBalance(db::Database& db, const QString& accountName) {
  const auto rs = db.query(kLatest, {accountName});
  if (rs.empty()) return QStringLiteral("0");
  const QString text = db::valueText(rs.rows[0][0]);
  return text.isEmpty() ? QStringLiteral("0") : text;
}

void recalcCashBalances(db::Database& db, const QString& accountName, const QString& fromDate) {
  db::inTransaction(db, [&] {
    const auto start = db.query(kBefore, {accountName, fromDate});
    double balance = start.empty() ? 0.0 : start.rows[0][0].toDouble();
    std::vector<db::RowValues> writes;
    for (const auto& r : db.query(kFrom, {accountName, fromDate}).rows) {
      // Six decimals, as the columns keep them: no binary drift over many rows.
      balance = roundTo(balance + r[1].toDouble(), 6);
      if (r[2].isNull() || r[2].toDouble() != balance) writes.push_back({r[0].toLongLong(), {balance}});
    }
    db::updateById(db, "qmx_xjyh", {"xj_ljje"}, writes);
  });
}

}  // namespace posting
