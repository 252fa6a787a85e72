#pragma once
#include <QDate>
#include <QList>
#include <QString>

#include "core/db/database.h"
#include "core/db/statement.h"

// The business analysis: one page of a period's figures (documents,
// stock, money owed and paid, the gross profit of sales), a table per day
// and a table per month with the month-end stock. It only reads. The page
// is a handful of grouped statements, each aggregate once over its rows.
namespace reports {

// Audited documents of one kind in the period: how many, and the sums of
// their lines' quantities and amounts (positive for returns too).
struct DocumentFigures {
  qint64 count = 0;
  double qty = 0;
  double amount = 0;
};

struct BusinessSummary {
  DocumentFigures purchases, purchaseReturns, sales, customerReturns, transfers, losses, overflows;
  // Current stock of goods in use, whatever the period.
  double stockQty = 0;
  double stockValue = 0;  // at cost, rounded to the total decimals
  // The partner ledger of partners not disabled.
  qint64 supplierPayments = 0;
  double owedToSuppliers = 0, paidToSuppliers = 0;
  qint64 customerReceipts = 0;
  double owedByCustomers = 0, paidByCustomers = 0;
  // Over the sales and customer-return ledger rows.
  double salesCost = 0, salesProfit = 0;
  double profitRate = 0;  // percent of the total with tax, 0 on a zero base
};

// The period's summary; `warehouse` empty: every warehouse (the partner
// figures never have one). The total decimals round the stock value.
BusinessSummary businessSummary(db::Database& db, const QDate& from, const QDate& to, const QString& warehouse,
                                int totalDecimals);

// Its statements, in the order the summary runs them (for measuring).
QList<db::Statement> businessSummaryStatements(const db::Database& db, const QDate& from, const QDate& to,
                                               const QString& warehouse);

// One row per ledger date text of the period, ascending: purchases (cj, ct)
// and sales (xs, xt) net, the sales cost and the margin on the amount
// before tax. Limited to the operator's warehouses when he is bound.
db::Statement businessDaily(const db::Database& db, const QDate& from, const QDate& to);

// One row per month "yyyy-MM" of the month-end stock rows in the range,
// descending, with that month's purchases and sales; a month without stock
// rows is left out whatever its business.
db::Statement businessMonthly(const db::Database& db, const QString& fromMonth, const QString& toMonth);

// The page's section titles that open a detail screen, under the right
// with which the main window opens it (any of the positions).
struct BusinessLink {
  QString title;
  QString screen;
  QString module;
  QList<int> rights;
  QString item;  // the main window's item, named by its refusal
};
const QList<BusinessLink>& businessLinks();
const BusinessLink* businessLink(const QString& title);
bool mayOpen(db::Database& db, const BusinessLink& link);

}  // namespace reports
