#pragma once
#include <QString>
#include <vector>

#include "core/db/database.h"
#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "posting/audit/dispatch.h"
#include "posting/ledgers/ledgersettings.h"

// The rows every posting writes, one routine per ledger, and the undo of a
// posted document. Postings call these in their own order inside the audit's
// transaction; each also runs on its own in a transaction of its own.
namespace posting {

// The goods-ledger rows of a document, one per row its source selects, in
// one INSERT ... SELECT built by column name. The writer fills the columns
// every kind fills alike from the source's aliases (the line p, the header
// h, the goods g, the handler u, the warehouse c, the partner r) and from
// the posting context: kind, number, date, goods names, handler, operator,
// warehouse, partner, checker and check date, the header's note, average
// cost, and the running and opening columns at 0. The kind sets what
// differs: quantity and its sign, prices, totals, tax, cost, links.
class LedgerRows {
 public:
  LedgerRows(const documents::TDocKind& kind, const QString& flag, const PostingContext& ctx);
  LedgerRows(const documents::TDocKind& kind, const PostingContext& ctx) : LedgerRows(kind, kind.ledgerKind, ctx) {}

  // Sets a column, or replaces the writer's expression for it.
  LedgerRows& set(const QString& column, const QString& expr, const db::Params& params = {});
  // Price, taxed price, discount, quantity, amount, total, tax and tax
  // amount from the kind's line columns, quantity and amounts times `sign`.
  LedgerRows& lineAmounts(int sign);
  // Cost price and cost total from the kind's line columns, the total
  // times `sign`.
  LedgerRows& lineCosts(int sign);

  // How linesFrom joins: a handler, warehouse or partner that is gone
  // leaves its columns empty (outer) or the line out (inner).
  struct Joins {
    bool outer = false;         // handler, warehouse and partner
    bool outerHandler = false;  // the handler alone
    QString warehouse{};        // what c.ck_sn equals; empty: the header's warehouse
    db::Params warehouseParams{};
    QString where{};  // a further condition on the lines
  };
  // FROM the document's lines joined with its audited header, the goods,
  // the handler, the warehouse and (for a kind with a side) the partner,
  // in line order.
  db::Statement linesFrom(const QString& docNo, const Joins& joins) const;
  db::Statement linesFrom(const QString& docNo) const { return linesFrom(docNo, Joins{}); }

  db::Statement statement(const db::Statement& from) const;
  void write(db::Database& db, const db::Statement& from) const;

 private:
  const documents::TDocKind& kind_;
  db::SelectedColumns columns_;
};

// A cash and bank journal row, audited (xj_chk "1"), balance 0 until the
// caller runs recalcCashBalances for the account.
struct CashRow {
  QString date{};  // xj_rq
  QString docNo{};
  QString kind{};  // xj_dlx
  double amount = 0;
  QString handlerName{};  // u_name
  QString partnerName{};  // ghs_name
  QString partnerSn{};    // ghs_sn
  QString warehouseName{};
  QString account{};  // xj_kmmc
  QString note{};
  QString operatorName{};
};
qint64 writeCashRow(db::Database& db, const CashRow& row);

// An audited expense or income journal row of qmx_yyfy.
struct ExpenseRow {
  QString docNo{};
  QString date{};
  QString kind{};  // fy_lx
  double amount = 0;
  QString handlerSn{};
  QString note{};
  QString operatorName{};
  QString section{};      // fy_sc
  QString department{};   // de_sn
  QString account{};      // fy_kmmc
  QString flag = QStringLiteral("1");  // fy_flag: "1" an expense, "2" an income
};
qint64 writeExpenseRow(db::Database& db, const ExpenseRow& row);

// One goods-ledger row's stock movement: the book quantity kc_zsl and the
// current quantity kc_sl of the goods in the warehouse move (a missing stock
// row is created at the row's price), then the goods' history in the
// warehouse is replayed from the row.
struct StockStep {
  qint64 ledgerId = 0;
  QString goods{};
  QString warehouse{};
  double book = 0;
  double current = 0;
  double price = 0;  // gl_dj
};
void moveStock(db::Database& db, const StockStep& step, const LedgerSettings& settings);
// moveStock for each step, in a few statements for all of them when the
// steps' goods x warehouse pairs differ from each other; otherwise one by
// one, each building on the one before.
void moveStocks(db::Database& db, const std::vector<StockStep>& steps, const LedgerSettings& settings);

// The goods' average cost over its warehouses weighted by book stock, or -1
// when its book stock adds up to 0.
double goodsAverageCost(db::Database& db, const QString& goodsSn, const LedgerSettings& settings);
// g_pjjj := that average, or `price` when there is none or it is negative.
void setGoodsAverage(db::Database& db, const QString& goodsSn, double price, const LedgerSettings& settings);
// setGoodsAverage for each goods and its price; the goods must differ.
struct GoodsPrice {
  QString goods{};
  double price = 0;
};
void setGoodsAverages(db::Database& db, const std::vector<GoodsPrice>& goods, const LedgerSettings& settings);

// The month row of the document's date takes the warehouse's stock.
void refreshMonthRows(db::Database& db, const QString& warehouseSn, const QString& date);

// A till document's goods-ledger rows carry gl_fdmc '99', so that the till
// reports tell them from the back office's rows of the same kind.
void markTillRows(db::Database& db, const documents::TDocKind& kind, const QString& docNo);

// The freight and packing of a document that the shop pays ("我方付运费"):
// for each fee above 0 an expense row in the account "现金" and a payment
// row in the document's account, both noted docText + number + "产生的运费"
// (or "产生的包装费"), then one recalculation of that account. Any other
// payer writes nothing.
struct SellerFees {
  QString docNo{};
  QString date{};
  QString docText{};  // "采购单", "销售单"
  QString payer{};    // who pays the freight
  double freight = 0;
  double packing = 0;
  QString account{};
  QString handlerSn{};
  QString handlerName{};
  QString partnerName{};
  QString partnerSn{};
  QString operatorName{};
};
void writeSellerFees(db::Database& db, const SellerFees& fees);

// What the undo of a kind reverses beyond its rows.
struct UndoPlan {
  // The line column of the current quantity moved at audit (jh_rksl);
  // empty: the ledger quantity, as the kind's stock move says.
  QString receivedColumn{};
  // A goods counter the audit raised per row (g_cgpl), and by how much.
  QString counterColumn{};
  int counterStep = 0;
  // Rows linked to a line of another document (id2 other than 0: the
  // remainder a stock-in or stock-out wrote off) moved the book stock only.
  bool linkedBookOnly = false;
  // The audit set the goods' average cost g_pjjj, so the undo sets it again.
  bool setsGoodsAverage = true;
  // An outgoing kind's audit raised the warehouse's sold quantity kc_xssl
  // (a sale, a customer return); a loan's did not.
  bool movesSoldQuantity = true;
  // How the colour-and-size stock goes back: by the kind's direction in the
  // header's warehouse, or each cell in its own warehouse (split, bundle).
  enum class Cells { ByKind, SubPerLine, AddPerLine };
  Cells cells = Cells::ByKind;
};

// Takes back every row the document's audit posted: the stock columns of
// each goods-ledger row (and the sold quantity of a sale or return), the
// colour-and-size stock, the document's rows of every ledger (by its
// number), then replays each goods x warehouse from the document's earliest
// date and recalculates each partner, account and invoice side that held a
// row. The header is left to the caller.
void undoPosting(db::Database& db, const documents::TDocKind& kind, const QString& docNo, const UndoPlan& plan,
                 const LedgerSettings& settings);
// After rows of the goods in the warehouse were taken out: its rows from
// `from` on replay without them, and the warehouse keeps the cost of its
// last remaining row.
void replayAfterUndo(db::Database& db, const QString& goods, const QString& warehouse, const QString& from,
                     const LedgerSettings& settings);

// True when the undo would take colour-and-size stock out of the warehouse
// (the audit put some in), which the shortage check then has to allow.
bool undoTakesCellsOut(db::Database& db, const documents::TDocKind& kind, const QString& docNo,
                       const UndoPlan& plan);
// Refuses the undo with the shortage report ("出库") while it would take a
// colour x size cell of the document's warehouse below zero.
void refuseUndoShortage(db::Database& db, const documents::TDocKind& kind, const QString& docNo,
                        const UndoPlan& plan, const LedgerSettings& settings);

// The lines of another document that a remainder return wrote off: the
// goods-ledger links (id2) of the return's rows, read before the undo.
std::vector<qint64> remainderLinks(db::Database& db, const QString& docNo);
// A remainder return's cancel reopens what it wrote off: the source lines'
// written-off quantity back to 0, the return's lines unlinked and its note
// cleared, and each source document whose lines are open again reopened
// for stock-in or stock-out.
struct RemainderSource {
  const documents::TDocKind& source;  // the receipt or the sale
  const documents::TDocKind& remainder;
  QString writtenOff;  // jh_qxsl, ls_qxsl
  QString done;        // jh_rksl, ls_cksl
  QString closed;      // j_crk, ls_crk
};
void reopenRemainder(db::Database& db, const RemainderSource& s, const QString& docNo,
                     const std::vector<qint64>& links);

}  // namespace posting
