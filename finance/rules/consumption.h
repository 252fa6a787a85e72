#pragma once
#include <QDate>
#include <QString>

#include "core/db/database.h"
#include "core/db/statement.h"

// What customers bought (the goods ledger's sales and returns) per
// customer type and per area, and the customers who bought nothing for a
// number of days. Each statistics row has xssl, je, taxje, xsje and xslr;
// returns enter with their signs.
namespace finance::consumption {

inline const QString kNoType = QStringLiteral("无类型");
inline const QString kNoArea = QStringLiteral("无地区");

enum class Grouping { Type, Area };

// One row per type (the customer's type row by kt_sn; customers without one
// are left out) or per area (the customer's z_name, "无地区" for none)
// whose name contains the pattern (empty: every one), label in `lb`.
db::Statement groupStats(const db::Database& db, Grouping g, const QDate& from, const QDate& to,
                         const QString& pattern);
// The drill-down of one row: per customer of that label, the same measures.
db::Statement groupCustomers(const db::Database& db, Grouping g, const QDate& from, const QDate& to,
                             const QString& label);

// Rebuilds the operator's scratch rows: one per customer with sales or
// returns, g_sn its last business date; those whose last day lies `days`
// days or less before `today` are dropped. One write transaction.
void markLostCustomers(db::Database& db, const QString& operatorName, int days, const QDate& today);
// The marked customers with their all-time totals (xssl, xsje, xslr), by code.
db::Statement lostCustomers(const db::Database& db, const QString& operatorName);
// One customer's sales and return rows, newest first.
db::Statement customerHistory(const db::Database& db, const QString& customerSn);

}  // namespace finance::consumption
