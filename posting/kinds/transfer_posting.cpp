/*
 * Posts an audited stock transfer, takes it back on cancel, and checks a pending one. The audit
 * reads the header once into a Transfer and passes it through the steps in a fixed order: ledger
 * rows, then the stock moves built from those rows, the log line, and last the colour-and-size
 * cells. Posting and cancel each run inside one transaction. The pending check and the posting
 * share the same refusals, so a document that broke in between is still stopped.
 */
#include "posting/kinds/transfer_posting.h"

#include <functional>
#include <vector>

#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "core/services/oplog.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "posting/store/documentstore.h"
#include "posting/ledgers/ledgerwriter.h"
#include "posting/ledgers/tempstock.h"

namespace posting {

namespace {

// Looked up once and kept for the life of the program. The result is dereferenced untested, so the
// documents table must hold a kind with the prefix DB.
const documents::TDocKind& transferKind() {
  static const documents::TDocKind& k = *documents::kindByPrefix(QStringLiteral("DB"));
  return k;
}

struct Transfer {
  QString docNo;
  PostingContext ctx;
  QString date, from, to;
};

// The left joins keep the header row when a warehouse is gone and leave out_sn or in_sn null,
// which lets refuseBroken tell a missing warehouse from a missing document.
constexpr auto kHeader = R"(SELECT h.db_dbrq, h.ck_out, h.ck_in, o.ck_sn AS out_sn, i.ck_sn AS in_sn
FROM qmx_kcdbd h LEFT JOIN qmx_ckxx o ON o.ck_sn=h.ck_out LEFT JOIN qmx_ckxx i ON i.ck_sn=h.ck_in
WHERE h.gl_djh=? AND h.db_status=1 ORDER BY h.id DESC LIMIT 1)";

// Lines whose product is gone, or whose cells do not hold the quantity:
// posted, they would part the ledger from the colour-and-size stock.
constexpr auto kBadLines = R"(SELECT p.g_sn, g.g_sn AS known, p.db_sl,
  (SELECT sum(m.t_sl) FROM qmx_dbspmx m WHERE m.tid=p.id AND m.gl_djh=p.gl_djh) AS cells
FROM qmx_dbsp p LEFT JOIN qmx_goods g ON g.g_sn=p.g_sn WHERE p.gl_djh=? ORDER BY p.id)";

// Has no status condition, because the check runs before the header is marked. The column names
// must match kHeader's, since refuseBroken reads either result.
constexpr auto kPendingHeader = R"(SELECT h.db_dbrq, h.ck_out, h.ck_in, o.ck_sn AS out_sn, i.ck_sn AS in_sn
FROM qmx_kcdbd h LEFT JOIN qmx_ckxx o ON o.ck_sn=h.ck_out LEFT JOIN qmx_ckxx i ON i.ck_sn=h.ck_in
WHERE h.gl_djh=? ORDER BY h.id DESC)";

// The refusals of a header row (from kHeader or kPendingHeader) and the
// number's lines.
void refuseBroken(db::Database& db, const QString& docNo, const db::ResultSet& h) {
  if (h.value(0, "out_sn").isNull() || h.value(0, "in_sn").isNull())
    throw UserError(QStringLiteral("单据") + docNo + QStringLiteral("的调出仓库或调入仓库不存在，不能审核！"));
  const auto lines = db.query(kBadLines, {docNo});
  if (lines.empty()) throw UserError(QStringLiteral("单据") + docNo + QStringLiteral("中没有调拨商品，不能审核！"));
  for (int i = 0; i < lines.size(); ++i) {
    const QString goods = lines.text(i, "g_sn");
    if (lines.value(i, "known").isNull())
      throw UserError(QStringLiteral("单据") + docNo + QStringLiteral("中的商品") + goods +
                      QStringLiteral("不存在，不能审核！"));
    const double qty = lines.number(i, "db_sl"), cells = lines.number(i, "cells");
    // Rounding to 6 decimals keeps binary noise in the summed cells from refusing a sound line,
    // while 5 against cells of 3 and 1 leaves 1 and is refused.
    if (!(qty > 0) || roundTo(qty - cells, 6) != 0)
      throw UserError(QStringLiteral("单据") + docNo + QStringLiteral("中商品") + goods +
                      QStringLiteral("的颜色尺码数量与调拨数量不符，不能审核！"));
  }
}

Transfer readTransfer(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  const auto h = db.query(kHeader, {docNo});
  if (h.empty()) throw UserError(QStringLiteral("单据") + docNo + QStringLiteral("不存在或尚未审核，不能记账！"));
  refuseBroken(db, docNo, h);
  // Ten characters keep the day of a yyyy-MM-dd date and drop any time after it.
  return {docNo, ctx, h.text(0, "db_dbrq").left(10), h.text(0, "ck_out"), h.text(0, "ck_in")};
}

// One ledger row per line into `warehouse`, signed by `sign`; the handler
// joined outside, so a deleted handler leaves the name empty.
void writeLedgerRows(db::Database& db, const Transfer& t, double sign, const QString& text, const QString& warehouse) {
  // A line of 5 at price 12 gives quantity 5 and amount 60 on the receiving side, -5 and -60 on
  // the sending side; gl_sysl stays 5 on both. The warehouse is bound as a parameter so that the
  // same lines can be written once per side.
  LedgerRows rows(transferKind(), t.ctx);
  rows.set("gl_dj", "p.db_dj")
      .set("gl_taxdj", "p.db_dj")
      .set("gl_sl", "?*p.db_sl", {sign})
      .set("gl_zje", "?*p.db_dj*p.db_sl", {sign})
      .set("gl_je", "?*p.db_dj*p.db_sl", {sign})
      .set("gl_sysl", "p.db_sl")
      .set("ghs_sn", "''")
      .set("ghs_name", "?", {text})
      .set("u_name", "coalesce(u.u_name,'')")
      .set("id2", "p.id");
  rows.write(db, rows.linesFrom(t.docNo, {.outerHandler = true, .warehouse = "?", .warehouseParams = {warehouse}}));
}

constexpr auto kPostedRows = "SELECT id, g_sn, ck_sn, gl_sl, gl_dj FROM qmx_goodslist WHERE gl_djh=? ORDER BY id";

void ledgerStep(db::Database& db, const Transfer& t) {
  struct Side {
    double sign;
    const char* text;
    const QString& warehouse;
  };
  for (const Side& s : {Side{1, "调拨入库", t.to}, Side{-1, "调拨出库", t.from}})
    writeLedgerRows(db, t, s.sign, QString::fromUtf8(s.text), s.warehouse);
}

// Must follow ledgerStep, whose rows it reads back. Their gl_sl is already signed, so one loop
// serves both warehouses. Each line has two rows, so 3 lines give 6 rows and a result of 3; the
// halving holds only while the number has no other ledger rows.
int stockStep(db::Database& db, const Transfer& t) {
  const auto rows = db.query(kPostedRows, {t.docNo});
  std::vector<StockStep> steps;
  for (const auto& r : rows.rows) {
    const double qty = r[3].toDouble();
    steps.push_back({r[0].toLongLong(), r[1].toString(), r[2].toString(), qty, qty, r[4].toDouble()});
  }
  moveStocks(db, steps, t.ctx.settings);
  refreshMonthRows(db, t.to, t.date);
  refreshMonthRows(db, t.from, t.date);
  return rows.size() / 2;
}

void cellStep(db::Database& db, const Transfer& t) {
  const QString& cells = transferKind().sizes.table;
  tempStockAdd(db, cells, t.docNo, t.to);
  tempStockSub(db, cells, t.docNo, t.from);
}

}  // namespace

void auditTransfer(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  db::inTransaction(db, [&] {
    const Transfer t = readTransfer(db, docNo, ctx);
    ledgerStep(db, t);
    const int goods = stockStep(db, t);
    writeLogAs(db, ctx.operatorName,
               QStringLiteral("增加已审核库存调拨单") + docNo + QStringLiteral("，共") + QString::number(goods) +
                   QStringLiteral("种商品"));
    cellStep(db, t);
  });
}

void cancelTransferPosting(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  const documents::TDocKind& k = transferKind();
  db::inTransaction(db, [&] {
    const auto h = db.query(kHeader, {docNo});
    // The header must still have db_status 1 when this runs; otherwise the cancel ends here
    // without an error and undoes nothing.
    if (h.empty()) return;
    const QString date = h.text(0, "db_dbrq").left(10), from = h.text(0, "ck_out"), to = h.text(0, "ck_in");
    // Asked before anything is undone, and of the receiving warehouse, since a cancel takes goods
    // out of it: if 5 came in and only 2 are left, the cell would fall to -3.
    const QString report = negativeStockReport(db, k.sizes.table, to, docNo, k.texts.shortageVerb, ctx.settings);
    if (!report.isEmpty()) throw UserError(report);
    // The undo moves each row's own warehouse back and returns the cells
    // to the sending warehouse (the header's); the receiving warehouse's
    // cells and month row are the transfer's own. The transfer never set
    // the goods' average cost.
    UndoPlan plan;
    plan.setsGoodsAverage = false;
    undoPosting(db, k, docNo, plan, ctx.settings);
    tempStockSub(db, k.sizes.table, docNo, to);
    refreshMonthRows(db, to, date);
  });
}

bool checkTransfer(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  return DocumentStore(db, transferKind()).audit({.docNo = docNo, .quietWhenUnsaved = true}, ctx);
}

void registerTransferPostings(PostingRegistry& registry) {
  registry.registerAudit(QStringLiteral("DB"), auditTransfer);
  registry.registerCancel(QStringLiteral("DB"), cancelTransferPosting);
  // Both warehouses and every line sound, then no cell of the sending
  // warehouse below zero.
  registry.registerCheck(QStringLiteral("DB"), [](db::Database& db, const QString& docNo, const PostingContext& ctx) {
    const auto header = db.query(kPendingHeader, {docNo});
    refuseBroken(db, docNo, header);
    const documents::TDocKind& k = transferKind();
    // The audit takes goods from the sending warehouse, so that one is tested here, the reverse of
    // the cancel. auditTransfer repeats refuseBroken but does not ask for this report.
    const QString report =
        negativeStockReport(db, k.sizes.table, header.text(0, "ck_out"), docNo, k.texts.shortageVerb, ctx.settings);
    if (!report.isEmpty()) throw UserError(report);
  });
}

}  // namespace posting
