#pragma once
#include <QString>

#include "core/db/database.h"
#include "core/db/statement.h"

// The financial reports: partner balances with their ledger rows, the
// operating statement and the statement of assets and liabilities (built
// line by line in the operator's scratch rows of qmx_tempspxf: g_sn code,
// ts_note caption, ts_zje cumulative or on the day, ts_dj in the period),
// the income and expense pies and the monthly profit and expenses. Every
// scratch write touches only the operator's own rows, in one transaction.
namespace finance::reports {

// Customers and suppliers (not disabled) with a non-zero balance whose
// code, name or short code begins with the trimmed, normalised text:
// dwsn, dwname, dwjm, ysje, yfje, dwlx ("客户"/"供货商").
db::Statement partnerBalances(const db::Database& db, const QString& text);

enum class RowFilter { All, Owing, Settled };
// The partner's ledger rows of the period, newest date first.
db::Statement partnerRows(const QString& partnerSn, bool supplier, const QString& from, const QString& to,
                          RowFilter filter);

// The operating statement of the period from..to ("yyyy-MM-dd"); the
// amounts count posted ledger rows and audited entries only.
void buildOperatingStatement(db::Database& db, const QString& operatorName, const QString& from, const QString& to);
// The operator's scratch lines by code (g_sn, ts_note, ts_dj, ts_zje).
db::Statement statementLines(const QString& operatorName);
// The rows behind a line (by its code and caption) in the period: rq,
// sm, je, gl_djh, u_name, note. False: the line has none (a heading), and
// the detail stays as it was.
bool lineRows(const QString& code, const QString& caption, const QString& from, const QString& to,
              db::Statement& out);

// The assets and liabilities on the day ("yyyy-MM-dd").
void buildBalanceSheet(db::Database& db, const QString& operatorName, const QString& day);

// The income pie (sales headers whatever their status, income types) and
// the expense pie (cost of sales, expense types), into the scratch rows.
void buildIncomePie(db::Database& db, const QString& operatorName);
void buildExpensePie(db::Database& db, const QString& operatorName);

// Per month "yyyy-MM" (js_rq) from..to (months as "yyyy-MM"): the gross
// profit of sales and returns, or the audited expenses (xslr).
db::Statement monthlyProfit(const QString& fromMonth, const QString& toMonth);
db::Statement monthlyExpenses(const QString& fromMonth, const QString& toMonth);

}  // namespace finance::reports
