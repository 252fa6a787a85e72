#pragma once
#include <QString>
#include <optional>

#include "core/db/database.h"
#include "core/db/statement.h"
#include "coreui/stats/rules/conditions.h"

// The daily and monthly reports of goods in from suppliers (cj, ct) and
// out to customers (xs, xt, with cost and profit): per partner, goods and
// date text or month, net of returns.
namespace reports {

enum class InOut { In, Out };

// What the summaries are limited to. A partner box with text limits them
// to the partner picked last (none picked: no rows), not to the text.
struct InOutFilter {
  std::optional<QString> partnerSn;  // nullopt: every partner
  QString goods;                     // part of the ledger's goods code, short code or name
  bool bound = true;                 // the operator's warehouses only (not for the daily mail)
};

db::Statement inOutDaily(const db::Database& db, InOut side, const QDate& from, const QDate& to,
                         const InOutFilter& r);
db::Statement inOutDailyDetail(const db::Database& db, InOut side, const QString& date, const QString& partnerSn,
                               const QString& goodsSn);
// Months as "yyyy-MM", both included.
db::Statement inOutMonthly(const db::Database& db, InOut side, const QString& fromMonth, const QString& toMonth,
                           const InOutFilter& r);
db::Statement inOutMonthlyDetail(const db::Database& db, InOut side, const QString& month, const QString& partnerSn,
                                 const QString& goodsSn);

}  // namespace reports
