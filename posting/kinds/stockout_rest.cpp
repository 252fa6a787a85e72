/*
 * Writes off what an audited sale still has open and books an audited remainder return for it, all
 * under one transaction. cancelUndelivered checks the sale, draws a return number and runs the
 * steps of kSteps over one shared Rest record. The line step comes first, because it stores the
 * return's lines and adds up the total that the header, partner and invoice rows use. The goods
 * step builds its ledger rows from those stored lines and then moves the stock. A step that throws
 * skips the commit.
 */
#include <functional>
#include <vector>

#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "core/services/codes.h"
#include "core/services/oplog.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "posting/ledgers/cashjournal.h"
#include "posting/ledgers/invoiceledger.h"
#include "posting/ledgers/ledgerwriter.h"
#include "posting/ledgers/partnerledger.h"
#include "posting/kinds/stockout_posting.h"
#include "posting/ledgers/tempstock.h"

namespace posting::stockout {

namespace {

// Relies on the XT kind being known to kindByPrefix.
const documents::TDocKind& returnKind() { return *documents::kindByPrefix(QStringLiteral("XT")); }

// One run of the cancel: the sale, the return it writes and its total.
struct Rest {
  // The database and the context are references to the caller's objects, so a Rest must not
  // outlive the call that builds it.
  db::Database& db;
  const PostingContext& ctx;
  int totalDecimals;
  db::ResultSet sale;  // the audited header with its names
  QString saleNo, returnNo, note, today;
  // Sum of the rounded line totals, filled by linesStep; the later steps store it negated.
  double total = 0;
  // Reads row 0, so it may be used only once the sale was found; cancelUndelivered throws before
  // the first step otherwise.
  QString text(const char* c) const { return sale.text(0, c); }
};

// The left joins keep the sale when its customer, warehouse or handler no longer exists; only the
// name is then missing.
constexpr auto kSale = R"(SELECT s.*, k.kh_name, c.ck_name, u.u_name FROM qmx_lsxsd s
  LEFT JOIN qmx_khxx k ON k.kh_sn=s.kh_sn LEFT JOIN qmx_ckxx c ON c.ck_sn=s.ck_sn LEFT JOIN qmx_user u ON u.u_sn=s.u_sn
WHERE s.gl_djh=? AND s.ls_status=1 ORDER BY s.id LIMIT 1)";

// A stock-out not yet audited holds cells the cancel would count again.
constexpr auto kPendingStockOut = R"(SELECT min(p.gl_djh) FROM qmx_cksp p WHERE p.gl_djh2=? AND NOT EXISTS
  (SELECT 1 FROM qmx_ckd d WHERE d.gl_djh=p.gl_djh AND d.ck_status=1))";

// Only what is open now: a line written off before stays with its return.
constexpr auto kOpenLines = R"(SELECT * FROM qmx_lsxssp WHERE gl_djh=? AND g_sn<>? AND
  coalesce(ls_sl,0)-coalesce(ls_cksl,0)-coalesce(ls_qxsl,0)>0 ORDER BY id)";

// What stock-outs of the sales line took out of each of its cells.
constexpr auto kTakenOutCells = R"(SELECT m.color_sn, m.cm_sn, sum(m.t_sl) FROM qmx_ckspmx m
  JOIN qmx_cksp p ON p.id=m.tid WHERE p.id2=? AND m.g_sn=? GROUP BY m.color_sn, m.cm_sn)";

// The remainder's ledger rows: as an audited return's, each naming the
// sales line it wrote off and checked at once.
void writeLedgerRows(const Rest& r) {
  // The return's lines must be stored before this runs, since the rows are selected from them by
  // number. gl_lr is cost less amount: th_zcb 60 and th_zje 100 give -40, the margin with its sign
  // turned.
  LedgerRows rows(returnKind(), r.ctx);
  rows.lineAmounts(-1)
      .lineCosts(-1)
      .set("gl_lr", "coalesce(p.th_zcb,0)-coalesce(p.th_zje,0)")
      .set("gl_sysl", "p.th_sl")
      .set("gl_chkrq", "?", {r.today})
      .set("gl_lsj", "p.th_lsj")
      .set("tid", "p.tid")
      .set("id2", "p.id2");
  rows.write(r.db, rows.linesFrom(r.returnNo, {.outer = true}));
}

// The rows are read back after writing because the stock moves need their ids and their signed
// quantities.
constexpr auto kPostedRows =
    "SELECT id, g_sn, gl_sl, gl_dj FROM qmx_goodslist WHERE gl_djh=? AND g_sn<>? ORDER BY id";
constexpr auto kUnsold = "UPDATE qmx_kcsp SET kc_xssl=coalesce(kc_xssl,0)+? WHERE g_sn=? AND ck_sn=?";

// The lines, their cells and the written-off quantities.
void linesStep(Rest& r) {
  db::Database& db = r.db;
  // The open lines are read in full before the loop, so raising ls_qxsl below does not change the
  // set being walked.
  const auto open = db.query(kOpenLines, {r.saleNo, documents::kPlaceholderGoods});
  // The small addend lifts products that binary floating point leaves just under a half: 1.005 is
  // held slightly too low, and with two decimals it still becomes 1.01. A negative totalDecimals
  // leaves amounts unrounded.
  const auto rounded = [&](double v) { return r.totalDecimals >= 0 ? roundTo(v + 0.000000001, r.totalDecimals) : v; };
  for (int i = 0; i < open.size(); ++i) {
    const qint64 id2 = open.value(i, "id2").toLongLong();
    const QString goods = open.text(i, "g_sn");
    // Cells sold less what stock-outs of this very line took out.
    const auto taken = db.query(kTakenOutCells, {id2, goods});
    struct Cell {
      QVariant colour, size, operatorName;
      double qty;
    };
    std::vector<Cell> cells;
    const auto sold = db.query("SELECT color_sn, cm_sn, t_sl, a_name FROM qmx_lsxsspmx WHERE tid=? ORDER BY id",
                               {open.value(i, "tid")});
    // Sums the remaining cells. A line with cells of 6 and 4, of which stock-outs took 5 and 4,
    // keeps one cell of 1, and qty ends at 1.
    double qty = 0;
    for (const auto& c : sold.rows) {
      double left = c[2].toDouble();
      for (const auto& t : taken.rows)
        if (db::valueText(t[0]) == db::valueText(c[0]) && db::valueText(t[1]) == db::valueText(c[1]))
          left -= t[2].toDouble();
      // A cell with nothing left is dropped; one with more taken than sold is dropped too and does
      // not lower the quantity of the others.
      if (!(left > 0)) continue;
      cells.push_back({c[0], c[1], c[3], left});
      qty += left;
    }
    // A line sold without cells has only its own quantities to go by: 10 sold, 7 issued and 1
    // written off leave 2.
    if (sold.empty()) qty = open.number(i, "ls_sl") - open.number(i, "ls_cksl") - open.number(i, "ls_qxsl");
    // Such a line gets neither a write-off nor a return line.
    if (!(qty > 0)) continue;
    // Added to the old value, so an earlier write-off of the line stays counted.
    db.exec("UPDATE qmx_lsxssp SET ls_qxsl=coalesce(ls_qxsl,0)+? WHERE id=?", {qty, open.value(i, "id")});
    // A missing rate means full price, while a stored 0 stays 0 and makes the amounts 0.
    const double discount = open.value(i, "ls_dzl").isNull() ? 1 : open.number(i, "ls_dzl");
    const double price = open.number(i, "ls_dj"), taxed = open.number(i, "ls_taxdj"), tax = open.number(i, "ls_tax"),
                 cost = open.number(i, "ls_cbj");
    // The same rounded value is stored and summed, so the header agrees with its lines. A qty of 2
    // at a taxed price of 11.3 and a rate of 0.9 gives 20.34; th_zhje keeps the unrounded product.
    const double zje = rounded(qty * taxed * discount);
    r.total += zje;
    const qint64 lineId = db::insertRow(db, QStringLiteral("qmx_xsthsp"),
                                        {{"gl_djh", r.returnNo},
                                         {"th_dj", price},
                                         {"th_sl", qty},
                                         {"th_zje", zje},
                                         {"th_dzl", discount},
                                         {"th_zhje", qty * taxed * discount},
                                         {"g_sn", goods},
                                         {"a_name", open.text(i, "a_name")},
                                         {"th_je", rounded(qty * price * discount)},
                                         {"th_tax", tax},
                                         {"th_taxdj", taxed},
                                         {"th_taxje", rounded(qty * price * tax / 100)},
                                         {"th_lsj", open.number(i, "ls_lsj")},
                                         {"th_cbj", cost},
                                         {"th_zcb", rounded(qty * cost)},
                                         {"id2", id2}});
    // The line's own id is known only after the insert. The cells below carry the same number, and
    // the ledger rows copy tid from here.
    db.exec("UPDATE qmx_xsthsp SET tid=id WHERE id=?", {lineId});
    for (const Cell& c : cells)
      db::insertRow(db, QStringLiteral("qmx_xsthspmx"),
                    {{"gl_djh", r.returnNo}, {"g_sn", goods}, {"cm_sn", c.size}, {"color_sn", c.colour},
                     {"t_sl", c.qty}, {"a_name", c.operatorName}, {"tid", lineId}});
  }
  // Done once after the loop, also when no line led to a return row.
  db.exec("UPDATE qmx_lsxsd SET ls_crk=1 WHERE gl_djh=? AND ls_status=1", {r.saleNo});
}

void headerStep(Rest& r) {
  // The header is entered as audited, with the operator as checker and the posting date as audit
  // date, so it is never pending. Lines of 20.34 and 10 give a th_yfje of -30.34.
  db::insertRow(r.db, QStringLiteral("qmx_xsthd"),
                {{"gl_djh", r.returnNo},
                 {"kh_sn", r.text("kh_sn")},
                 {"ck_sn", r.text("ck_sn")},
                 {"th_xsrq", r.today},
                 {"th_yfje", -r.total},
                 {"th_sfje", 0},
                 {"u_sn", r.text("u_sn")},
                 {"th_note", r.note},
                 {"a_name", r.ctx.operatorName},
                 {"th_status", 1},
                 {"th_checker", r.ctx.operatorName},
                 {"th_chkrq", r.today},
                 {"th_fpno", QString()},
                 {"th_fpje", 0},
                 {"th_jsfs", 1},
                 {"th_hkje", 0},
                 {"th_kmmc", r.text("ls_kmmc")},
                 {"th_qk", 0}});
}

void cashStep(Rest& r) {
  const QString account = r.text("ls_kmmc");
  // No money is paid out here, yet the return gets its cash row. The row comes first because
  // settling needs its id.
  const qint64 cashRow = writeCashRow(r.db, CashRow{.date = r.today,
                                                    .docNo = r.returnNo,
                                                    .kind = QStringLiteral("顾客退货"),
                                                    .amount = 0,
                                                    .handlerName = r.text("u_name"),
                                                    .partnerName = r.text("kh_name"),
                                                    .partnerSn = r.text("kh_sn"),
                                                    .warehouseName = r.text("ck_name"),
                                                    .account = account,
                                                    .note = r.note,
                                                    .operatorName = r.ctx.operatorName});
  settleCashRow(r.db, account, r.today, cashRow);
}

// The customer's rows name the sale's kind with the return's text, as the
// customer reconciliation reads them.
void partnerStep(Rest& r) {
  // The negative due is what credits the customer with the return's total.
  writePartnerRow(r.db, {.docNo = r.returnNo,
                         .date = r.today,
                         .partnerSn = r.text("kh_sn"),
                         .kind = QStringLiteral("kh"),
                         .docKind = QStringLiteral("XS"),
                         .docText = QStringLiteral("顾客退货"),
                         .account = r.text("ls_kmmc"),
                         .due = -r.total,
                         .note = r.note,
                         .handlerSn = r.text("u_sn"),
                         .operatorName = r.ctx.operatorName});
}

void invoiceStep(Rest& r) {
  // With the setting off only this row is left out; the other steps run as usual.
  if (!r.ctx.settings.invoiceLedger) return;
  writeInvoiceRow(r.db, {.docNo = r.returnNo,
                         .date = r.today,
                         .kind = QStringLiteral("XS"),
                         .partnerSn = r.text("kh_sn"),
                         .toInvoice = -r.total,
                         .note = r.note,
                         .handlerSn = r.text("u_sn"),
                         .operatorName = r.ctx.operatorName,
                         .docText = QStringLiteral("顾客退货")});
}

// The book stock rises and the sold quantity falls; the goods never left,
// so the current and colour x size stock stay.
void goodsStep(Rest& r) {
  db::Database& db = r.db;
  // The ledger rows must exist before the query below, which drives the stock moves.
  writeLedgerRows(r);
  copyLedgerDetail(db, returnKind().sizes.table, r.returnNo);
  const QString warehouse = r.text("ck_sn");
  const auto rows = db.query(kPostedRows, {r.returnNo, documents::kPlaceholderGoods});
  for (const auto& row : rows.rows) {
    const QString goods = row[1].toString();
    const double qty = row[2].toDouble();  // negative
    // The stored quantity is negative, so it is negated for the book stock and the second amount
    // stays 0. A ledger row of -2 moves the book stock by +2 and the current stock by 0, while
    // kUnsold adds -2 to kc_xssl.
    moveStock(db, {row[0].toLongLong(), goods, warehouse, -qty, 0, row[3].toDouble()}, r.ctx.settings);
    db.exec(kUnsold, {qty, goods, warehouse});
  }
  writeLogAs(db, r.ctx.operatorName,
             QStringLiteral("销售单") + r.saleNo + QStringLiteral("通过审核，共") + QString::number(rows.size()) +
                 QStringLiteral("种商品"));
  // Once after the loop is enough, as all lines share the sale's warehouse.
  refreshMonthRows(db, warehouse, r.today);
}

using Step = std::function<void(Rest&)>;
// The order matters: a step that reads r.total or the return's lines must stand after linesStep.
const std::vector<Step> kSteps = {linesStep, headerStep, cashStep, partnerStep, invoiceStep, goodsStep};

}  // namespace

QString cancelUndelivered(db::Database& db, const QString& saleNo, const PostingContext& ctx, int totalDecimals) {
  db::ScopedTransaction tx(db);
  // The number and the note stay empty until the checks are passed. The day is the context's
  // posting date, not the clock.
  Rest r{db, ctx, totalDecimals, db.query(kSale, {saleNo}), saleNo, {}, {}, ctx.date};
  if (r.sale.empty()) throw UserError(QStringLiteral("销售单") + saleNo + QStringLiteral("不存在或尚未审核！"));
  // The whole return put the goods and the money back already.
  if (r.sale.number(0, "ls_th") == 1)
    throw UserError(QStringLiteral("销售单") + saleNo + QStringLiteral("已经整单退货，不能取消出库！"));
  const QString pending = db::valueText(db.scalar(kPendingStockOut, {saleNo}));
  if (!pending.isEmpty())
    throw UserError(QStringLiteral("销售单：") + saleNo + QStringLiteral("，还有未审核的出库单：") + pending +
                    QStringLiteral("，\r\n\r\n请先审核或删除该出库单，然后才能取消出库！"));
  // Nothing open is no error: the sale is still marked closed, that change is committed and an
  // empty number tells the caller that no return was written.
  if (db.query(kOpenLines, {saleNo, documents::kPlaceholderGoods}).empty()) {
    db.exec("UPDATE qmx_lsxsd SET ls_crk=1 WHERE gl_djh=? AND ls_status=1", {saleNo});
    tx.commit();
    return {};
  }
  const documents::TDocKind& k = returnKind();
  // Drawn after the refusals and inside the transaction that also stores the return under it.
  r.returnNo = newDocNoForDate(db, k.lines.table, k.lines.number, k.prefix, r.today);
  r.note = QStringLiteral("单据") + saleNo + QStringLiteral("取消出库");
  for (const Step& step : kSteps) step(r);
  tx.commit();
  return r.returnNo;
}

}  // namespace posting::stockout
