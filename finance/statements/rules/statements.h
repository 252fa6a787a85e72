#pragma once
#include <QDate>
#include <QString>

#include "core/db/database.h"
#include "core/db/statement.h"
#include "coreui/stats/rules/conditions.h"

// The statements behind the customer and supplier account statements: the
// audited documents with what is still owed on each, the fee summary, a
// document's ledger lines, the goods bought, the sales of a supplier's goods
// and the closing ledger balance. Typed text reaches them only bound.
namespace finance::statements {

enum class Side { Customer, Supplier };

// What the document statement is limited to.
struct DocumentFilter {
  QDate from;
  QDate to;
  QString partnerSn;  // empty: every partner
  QString docNo;      // the number contains it; empty: any
  bool descending = false;
};

// One row per audited sales document and customer return (XS, XT), or
// purchase receipt and purchase return (CJ, CT), of the period: djh, rq,
// yfje, sfje, wfje (owed), yhje, hkje, the type text, dsort, freight columns,
// checker, chkrq, dnote, a_name and the partner, warehouse and handler.
db::Statement documentStatement(const db::Database& db, Side side, const DocumentFilter& f);

// Per partner and freight payer: the audited sales (purchase receipts) of
// the period that carry freight or a packing fee. The number text matches
// the partner's code, short code or name here.
db::Statement feeSummary(const db::Database& db, Side side, const DocumentFilter& f);

// The document's goods-ledger rows by id; on the customer side a return's
// quantity and total are shown negated.
db::Statement documentLines(Side side, const QString& docNo);

// The partner's running balance at the end of the day `end` (its latest
// ledger row of that day or before, by date then id), or the sum of every
// partner's such balance when partnerSn is empty; 0 without rows.
double closingBalance(db::Database& db, Side side, const QString& partnerSn, const QDate& end);
// The balance as the statement prints it.
QString balanceText(double balance);

// The goods-bought tab and the sales of a supplier's goods: the period, the
// partner box's text (a pattern on the partner's code, name and short
// code; empty: every partner), and the goods keyword.
struct GoodsFilter {
  QDate from;
  QDate to;
  QString partnerText;
  QString goodsKey;
  bool descending = false;
};

// Per goods over the sales and returns (purchase receipts and returns):
// sl, zje, je, taxje with the goods' columns. The supplier side leaves out
// the placeholder goods and disabled goods.
db::Statement goodsSummary(const db::Database& db, Side side, const GoodsFilter& f);
// The customer summary's lower grid: the goods' qualifying rows whose
// number, customer name or short code contains the box text.
db::Statement goodsSummaryLines(const db::Database& db, const GoodsFilter& f, const QString& goodsSn);
// The qualifying ledger rows with lr and lrl.
db::Statement goodsFlow(const db::Database& db, Side side, const GoodsFilter& f);
// Per month (kdrq "yyyy-MM", newest first) over the sales rows only:
// xssl, xsje, xslr.
db::Statement monthlySales(const db::Database& db, const GoodsFilter& f);

// Colour and size rows of every sales document and customer return (pending
// ones too; a return's quantity negated), newest first. A colour or size of
// "-1" or empty is no condition.
struct CellFilter {
  QDate from;
  QDate to;
  QString customerSn;
  QString colorSn;
  QString sizeSn;
};
db::Statement colourSizeLines(const db::Database& db, const CellFilter& f);

// Sales of the goods whose supplier matches the box text: per goods, and
// the ledger rows newest first.
db::Statement supplierGoodsSales(const db::Database& db, const GoodsFilter& f);
db::Statement supplierGoodsSalesFlow(const db::Database& db, const GoodsFilter& f);

}  // namespace finance::statements
