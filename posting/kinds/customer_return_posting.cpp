/*
 * Turns an audited customer return into money, goods-ledger, stock and log entries, in one
 * transaction. The header is read first; the ledger rows are then written from the document's
 * lines, and the stock step reads those rows back, so they must exist before stock moves. Amounts
 * and quantities keep their negative sign all the way, which lets the return go through helpers
 * built for sales.
 */
#include "posting/kinds/customer_return_posting.h"

#include <vector>

#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "core/services/lookups.h"
#include "core/services/oplog.h"
#include "posting/ledgers/ledgerwriter.h"
#include "posting/kinds/purchase_posting.h"
#include "posting/kinds/sales_posting.h"
#include "posting/ledgers/tempstock.h"

namespace posting {

namespace {

const documents::TDocKind& returnKind() {
  static const documents::TDocKind& k = *documents::kindByPrefix(QStringLiteral("XT"));
  return k;
}

// One goods-ledger row per line, quantities and amounts negated, linked to
// the line's colour-and-size rows by its tid.
void writeLedgerRows(db::Database& db, const SalesHeader& h) {
  LedgerRows rows(returnKind(), h.ctx);
  // Cost minus amount goes into gl_lr, the opposite of a sale's margin: a line with cost 60 and
  // amount 100 gives -40.
  rows.lineAmounts(-1)
      .lineCosts(-1)
      .set("gl_lr", "coalesce(p.th_zcb,0)-coalesce(p.th_je,0)")
      .set("gl_sysl", "p.th_sl")
      .set("gl_bz", "p.th_bz")
      .set("gl_lsj", "p.th_lsj")
      .set("g_xlh", "p.g_xlh")
      .set("tid", "p.tid");
  rows.write(db, rows.linesFrom(h.docNo));
}

// The placeholder goods never holds stock.
constexpr auto kStockRows =
    "SELECT id, g_sn, gl_sl, gl_cbj FROM qmx_goodslist WHERE gl_djh=? AND gl_flag='xt' AND g_sn<>? ORDER BY id";

void postReturn(db::Database& db, const SalesHeader& h) {
  incUserSalesUse(db, h.handlerSn());
  postSalesMoney(db, h,
                 {.cashKind = QStringLiteral("顾客退货"),
                  .due = h.number("th_yfje"),
                  .paid = h.number("th_sfje"),
                  .invoiced = h.number("th_fpje"),
                  .invoiceNo = h.text("th_fpno"),
                  .account = h.text("th_kmmc"),
                  .note = h.text("th_note")});

  writeLedgerRows(db, h);
  copyLedgerDetail(db, h.kind.sizes.table, h.docNo);
  // Each row id read here ties a stock move to the ledger row just written, so this query has to
  // follow writeLedgerRows.
  const auto rows = db.query(kStockRows, {h.docNo, documents::kPlaceholderGoods});
  std::vector<SoldRow> returned;
  for (const auto& r : rows.rows) {
    const double qty = r[2].toDouble();  // negative: both stocks rise
    returned.push_back({r[0].toLongLong(), r[1].toString(), qty, qty, r[3].toDouble()});
  }
  moveSoldStocks(db, h, returned);
  // The logged count is of ledger rows without the placeholder goods; goods standing on two lines
  // count twice.
  writeLogAs(db, h.ctx.operatorName,
             QStringLiteral("审核顾客退货单") + h.docNo + QStringLiteral("，共") + QString::number(rows.size()) +
                 QStringLiteral("种商品"));
  tempStockAdd(db, h.kind.sizes.table, h.docNo, h.warehouse());
  refreshMonthRows(db, h.warehouse(), h.date());
}

}  // namespace

void auditCustomerReturn(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  // The header is read inside the transaction, so the posting works on the same state it writes
  // to.
  db::inTransaction(db, [&] { postReturn(db, readSalesHeader(db, returnKind(), docNo, ctx)); });
}

void registerCustomerReturnPostings(PostingRegistry& registry) {
  registry.registerAudit(QStringLiteral("XT"), auditCustomerReturn);
  // A return is held by the period of the sale it takes back.
  registry.registerCheck(QStringLiteral("XT"), periodCheck(QStringLiteral("XT"), QStringLiteral("th_xsrq")));
}

}  // namespace posting
