#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/db/database.h"
#include "core/db/statement.h"

// The salespeople's commission, computed once for every caller: the
// salesperson statistics for a period, the till's commission screen (its
// own three rules) and the daily mail for one day. The summary lives in
// the operator's rows of qmx_qmxhz; the detail is one query.
namespace reports::commission {

// The back office's rules, or the till screen's: the unit price before the
// discount factor in the profit method, the placeholder and gift lines as
// a statement of their own, and no gift exclusion.
enum class Variant { BackOffice, Till };

// The kinds of the kind combo, by its index.
enum Kinds { AllKinds = 0, ByAmount = 1, ByProfit = 2, GoodsPerPiece = 3, GoodsByAmount = 4, GoodsByProfit = 5 };

struct Options {
  QDate from;
  QDate to;                      // both days included
  QString salespersonSn;         // u_sn; empty or "-1": every salesperson
  int kinds = AllKinds;          // one of Kinds
  bool excludeGifts = false;     // "赠品不参与提成" (the back office's only)
  Variant variant = Variant::BackOffice;
  QString operatorName;          // whose rows of qmx_qmxhz are replaced
};

// The kind codes of the summary rows and their texts.
QString kindText(const QString& code);
// The kind combo's items, by Kinds.
QStringList kindChoices();

// Replaces the operator's rows of qmx_qmxhz by the summary of the period,
// in one write transaction.
void computeSummary(db::Database& db, const Options& o);

// The operator's summary rows in the grid's order (salesperson code, kind
// code), with the columns of summaryColumns() first.
db::Statement summaryRows(const QString& operatorName);

// computeSummary, then summaryRows: the statement of what the summary grid
// shows, for the screens, which run it themselves.
db::Statement computedSummary(db::Database& db, const Options& o);
// The same rows, read at once (the daily mail).
db::ResultSet summary(db::Database& db, const Options& o);

// A column of the summary grid, in on-screen order.
struct GridColumn {
  enum Format { Text, Amount, Qty, Rate };  // Rate: "0.0000;-0.0000"
  QString field;
  QString caption;
  Format format = Text;
  bool sum = false;   // summed in the footer
  bool shown = true;  // false: in the grid but hidden
};
inline const QString kRateFormat = QStringLiteral("0.0000;-0.0000");

// The summary grid's columns: every one for the back office; the till
// screen hides the profit columns and the threshold.
QList<GridColumn> summaryColumns(Variant v = Variant::BackOffice);

// The detail table (back office only): one row per commissioned line.
db::Statement detailRows(const db::Database& db, const Options& o);

}  // namespace reports::commission
