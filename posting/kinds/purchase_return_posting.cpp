/*
 * Posts and undoes purchase returns, and prepares them from a purchase receipt in two ways. An
 * audited return is read once into a Return and passed through the steps of kSteps: header
 * cleanup, money rows, then goods. Return lines hold positive quantities while the header's
 * amounts and the goods-ledger rows are negative, so stock code adds the ledger quantity as it
 * stands. receiveWholeReturn only fills working lines for a later save, whereas cancelNotReceived
 * writes a finished, already audited return and posts it itself, against book stock alone. Each of
 * these jobs runs inside one transaction, so its steps must stay together.
 */
#include "posting/kinds/purchase_return_posting.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "core/services/lookups.h"
#include "core/services/oplog.h"
#include "core/services/codes.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "posting/audit/auditframe.h"
#include "posting/ledgers/cashjournal.h"
#include "posting/store/documentstore.h"
#include "posting/ledgers/invoiceledger.h"
#include "posting/store/linearith.h"
#include "posting/ledgers/ledgerwriter.h"
#include "posting/ledgers/partnerledger.h"
#include "posting/ledgers/tempstock.h"

namespace posting {

namespace {

// The lookup runs once, on first use, and its result is dereferenced straight away, so the CT kind
// has to exist by then.
const documents::TDocKind& returnKind() {
  static const documents::TDocKind& k = *documents::kindByPrefix(QStringLiteral("CT"));
  return k;
}
const documents::TDocKind& receiptKind() {
  static const documents::TDocKind& k = *documents::kindByPrefix(QStringLiteral("CJ"));
  return k;
}

// The audited return's header with the names the rows carry. Its amounts
// are stored negated, so they go into the ledgers as they stand.
struct Return {
  // The header is the single row readReturn has checked, which is why the accessors read row 0
  // without testing for an empty result.
  QString docNo;
  PostingContext ctx;
  db::ResultSet header;
  QString text(const char* column) const { return header.text(0, QString::fromLatin1(column)); }
  double number(const char* column) const { return header.number(0, QString::fromLatin1(column)); }
  // Keeps the first ten characters, so a stored "2024-03-05 14:20:00" gives the ledgers
  // "2024-03-05".
  QString date() const { return text("th_thrq").left(10); }
  QString supplier() const { return text("ghs_sn"); }
  QString warehouse() const { return text("ck_sn"); }
};

// The names come through LEFT JOINs so that a missing handler, supplier or warehouse leaves a null
// name instead of dropping the header. readReturn relies on this to tell a return that isn't
// audited from one with a broken reference.
constexpr auto kHeader = R"(SELECT h.*, u.u_name AS handler_name, s.ghs_name AS supplier_name,
  c.ck_name AS warehouse_name
FROM qmx_thd h LEFT JOIN qmx_user u ON u.u_sn=h.u_sn LEFT JOIN qmx_ghsxx s ON s.ghs_sn=h.ghs_sn
  LEFT JOIN qmx_ckxx c ON c.ck_sn=h.ck_sn
WHERE h.gl_djh=? AND h.th_status=1 ORDER BY h.id)";

// Makes every check on the header before the first step writes anything. It reads only headers
// with th_status 1, so the return must already be marked audited when the posting runs.
Return readReturn(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  Return r{docNo, ctx, db.query(kHeader, {docNo})};
  if (r.header.empty())
    throw UserError(QStringLiteral("单据") + docNo + QStringLiteral("不存在或尚未审核，不能记账！"));
  // The ledgers are keyed by the document number alone, so two audited headers under one number
  // could not be told apart in them. A lookup table holding the same key twice would also yield a
  // second row here and be refused.
  if (r.header.size() > 1)
    throw UserError(QStringLiteral("单据号") + docNo + QStringLiteral("被多张已审核的单据使用，不能记账！"));
  // A name column that is null in an existing row counts as missing too, since the test sees only
  // the joined value.
  for (const char* name : {"handler_name", "supplier_name", "warehouse_name"})
    if (r.header.value(0, QString::fromLatin1(name)).isNull())
      throw UserError(QStringLiteral("单据") + docNo + QStringLiteral("的经办人、供货商或仓库不存在，不能审核！"));
  return r;
}

// Pending copies of the number go first, and the handler's purchase
// counter counts the return as a use.
void strayCopiesStep(db::Database& db, const Return& r) {
  // A null status counts as pending. The audited header has status 1 and survives, and its values
  // are already held in the Return.
  db.exec("DELETE FROM qmx_thd WHERE gl_djh=? AND coalesce(th_status,0)=0", {r.docNo});
  incUserPurchaseUse(db, r.text("u_sn"));
}

// Writes the cash row, the supplier row and, if the setting asks for it, the invoice row. For a
// return of 100 with 40 paid back, the header holds th_yfje -100 and th_sfje -40: the cash row
// gets +40, while the supplier row gets due -100 and paid -40.
void moneyStep(db::Database& db, const Return& r) {
  const QString account = r.text("th_kmmc"), note = r.text("th_note"), handler = r.text("u_sn");
  // The sign is turned only here: th_sfje is stored negated, but money the supplier pays back is
  // income for the account.
  const qint64 cashRow = writeCashRow(db, CashRow{.date = r.date(),
                                                  .docNo = r.docNo,
                                                  .kind = QStringLiteral("采购退货"),
                                                  .amount = -r.number("th_sfje"),
                                                  .handlerName = r.text("handler_name"),
                                                  .partnerName = r.text("supplier_name"),
                                                  .partnerSn = r.supplier(),
                                                  .warehouseName = r.text("warehouse_name"),
                                                  .account = account,
                                                  .note = note,
                                                  .operatorName = r.ctx.operatorName});
  // Needs the id of the row just written, so it has to follow writeCashRow.
  settleCashRow(db, account, r.date(), cashRow);

  // No settlement rule: the return's amounts go in as they stand.
  PartnerRow due;
  due.docNo = r.docNo;
  due.date = r.date();
  due.partnerSn = r.supplier();
  due.kind = QStringLiteral("ghs");
  due.docKind = returnKind().prefix;
  due.docText = returnKind().docName;
  due.account = account;
  due.due = r.number("th_yfje");
  due.paid = r.number("th_sfje");
  due.note = note;
  due.handlerSn = handler;
  due.operatorName = r.ctx.operatorName;
  writePartnerRow(db, due);

  // Leaves the whole step when the invoice ledger is off, so anything that must be written
  // regardless belongs above this line.
  if (!r.ctx.settings.invoiceLedger) return;
  InvoiceRow inv;
  inv.docNo = r.docNo;
  inv.date = r.date();
  inv.kind = returnKind().prefix;
  inv.partnerSn = r.supplier();
  inv.toInvoice = r.number("th_yfje");
  inv.paid = r.number("th_sfje");
  inv.invoiced = r.number("th_fpje");
  inv.invoiceNo = r.text("th_fpno");
  inv.note = note;
  inv.handlerSn = handler;
  inv.operatorName = r.ctx.operatorName;
  writeInvoiceRow(db, inv);
}

// One goods-ledger row per line whose goods exists, quantities and amounts
// negated; the lines keep their id2.
void writeLedgerRows(db::Database& db, const Return& r) {
  LedgerRows rows(returnKind(), r.ctx);
  // The factor -1 and the explicit "-p.th_sl" both turn the positive line values into outgoing
  // ones. tid ties each ledger row to the return line it came from.
  rows.lineAmounts(-1)
      .set("gl_sysl", "-p.th_sl")
      .set("gl_bz", "p.th_bz")
      .set("g_xlh", "p.g_xlh")
      .set("tid", "p.id");
  rows.write(db, rows.linesFrom(r.docNo));
}

// The placeholder goods never holds stock, whatever line carries it.
constexpr auto kPostedRows =
    "SELECT id, g_sn, gl_sl, gl_dj FROM qmx_goodslist WHERE gl_djh=? AND g_sn<>? ORDER BY id";
// The quantity passed in is the ledger's negative one, so adding it lowers g_kc: a line of 5
// arrives as -5. g_cgpl drops by one per ledger row whatever the quantity, and the cancel's undo
// plan has to mirror that step.
constexpr auto kGoodsRecord = "UPDATE qmx_goods SET g_kc=coalesce(g_kc,0)+?, g_cgpl=coalesce(g_cgpl,0)-1 WHERE g_sn=?";

// The order matters: the ledger rows are written first, their colour and size detail is copied
// next, and only then are the rows read back to move stock, because moveStock needs their ids and
// signed quantities. The month rows are refreshed last, when the movements they cover are in
// place.
void goodsStep(db::Database& db, const Return& r) {
  const QString& cells = returnKind().sizes.table;
  writeLedgerRows(db, r);
  copyLedgerDetail(db, cells, r.docNo);

  const auto rows = db.query(kPostedRows, {r.docNo, documents::kPlaceholderGoods});
  for (const auto& row : rows.rows) {
    const QString goods = row[1].toString();
    const double qty = row[2].toDouble(), price = row[3].toDouble();
    // The same quantity goes in for both the book and the current stock, since these goods really
    // leave the warehouse. cancelNotReceived passes 0 for the second one.
    moveStock(db, {row[0].toLongLong(), goods, r.warehouse(), qty, qty, price}, r.ctx.settings);
    db.exec(kGoodsRecord, {qty, goods});
    setGoodsAverage(db, goods, price, r.ctx.settings);
  }
  // The count is of ledger rows, so one goods on two lines is logged as two.
  writeLogAs(db, r.ctx.operatorName,
             QStringLiteral("增加采购退货单") + r.docNo + QStringLiteral("，共") + QString::number(rows.size()) +
                 QStringLiteral("种商品"));
  // The detail stock falls along with the current stock. The remainder return has no such call, as
  // its goods never came in.
  tempStockSub(db, cells, r.docNo, r.warehouse());
  refreshMonthRows(db, r.warehouse(), r.date());
}

using Step = std::function<void(db::Database&, const Return&)>;
// Run in this order by auditPurchaseReturn. An exception in any step leaves the later ones undone
// and passes out through the transaction.
const std::vector<Step> kSteps = {strayCopiesStep, moneyStep, goodsStep};

}  // namespace

void auditPurchaseReturn(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  db::inTransaction(db, [&] {
    const Return r = readReturn(db, docNo, ctx);
    for (const Step& step : kSteps) step(db, r);
  });
}

// Serves both ordinary returns and remainder returns made by cancelNotReceived. For the latter it
// also gives the written-off quantity back to the purchase lines.
void cancelPurchaseReturnPosting(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  // The audit lowered g_cgpl by one per row: the undo raises it again. A
  // remainder return took book stock only and reopens the receipt.
  UndoPlan plan{QString(), QStringLiteral("g_cgpl"), -1};
  plan.linkedBookOnly = true;
  db::inTransaction(db, [&] {
    // The links are collected before undoPosting takes the posting back, and are used only after
    // it, so these two calls must not be swapped.
    const std::vector<qint64> links = remainderLinks(db, docNo);
    undoPosting(db, returnKind(), docNo, plan, ctx.settings);
    const documents::TDocKind& receipt = receiptKind();
    // Names the receipt columns that cancelNotReceived changed: jh_qxsl for the written-off
    // quantity and the closed flag. jh_rksl is the stocked-in quantity that the open amount is
    // reckoned against.
    reopenRemainder(db, {receipt, returnKind(), QStringLiteral("jh_qxsl"), QStringLiteral("jh_rksl"),
                         receipt.header.closed},
                    docNo, links);
  });
}

void auditPurchaseReturnDocument(db::Database& db, const documents::TDocKind& kind, const QString& docNo,
                                 const PostingContext& ctx) {
  auditDocument(db, kind, docNo, ctx);
}

namespace {

// What the receipt's audited stock-ins received of each cell of its line.
constexpr auto kReceivedCells = R"(SELECT m.color_sn, m.cm_sn, sum(m.t_sl) FROM qmx_rkspmx m
  JOIN qmx_rksp p ON p.id=m.tid JOIN qmx_rkd h ON h.gl_djh=p.gl_djh AND h.rk_status=1
WHERE p.j_sn=? AND p.id2=? AND m.g_sn=? GROUP BY m.color_sn, m.cm_sn)";

}  // namespace

// Copies the receipt's lines one by one into the return through the document store. Nothing is
// marked on the receipt here; markWholeReturn does that separately, so calling this again before
// the mark is not refused.
QString receiveWholeReturn(db::Database& db, const QString& receiptNo, const QString& returnNo, const QString& date,
                           bool onlyReceived) {
  db::ScopedTransaction tx(db);
  const auto receipt = db.query("SELECT j_th FROM qmx_jhd WHERE j_sn=? AND j_status=1", {receiptNo});
  if (receipt.empty()) throw UserError(QStringLiteral("进货单") + receiptNo + QStringLiteral("不存在或尚未审核！"));
  // j_th is the flag markWholeReturn sets.
  if (receipt.number(0, "j_th") == 1)
    throw UserError(QStringLiteral("进货单") + receiptNo + QStringLiteral("已经整单退货，不能重复退货！"));

  DocumentStore store(db, returnKind());
  const LineDecimals d = LineDecimals::current();
  // Starts as the requested number and is replaced by whatever addLine answers, so that if the
  // store moves the first line to a fresh number the following lines go there as well. With no
  // line to add, returnNo comes back unchanged.
  QString docNo = returnNo;
  const auto lines = db.query("SELECT * FROM qmx_jhsp WHERE j_sn=? AND g_sn<>? ORDER BY id",
                              {receiptNo, documents::kPlaceholderGoods});
  for (int i = 0; i < lines.size(); ++i) {
    const QVariant lineId = lines.value(i, "id");
    LineInput line;
    line.goodsSn = lines.text(i, "g_sn");
    for (const auto& c : db.query("SELECT color_sn, cm_sn, t_sl FROM qmx_jhspmx WHERE tid=? ORDER BY id", {lineId}).rows)
      line.cells.push_back({db::valueText(c[0]), db::valueText(c[1]), c[2].toDouble()});
    // Caps each cell at what audited stock-ins received: 10 ordered with 6 received gives 6, and
    // 12 received still gives 10. A cell without any stock-in row falls to 0.
    if (onlyReceived) {
      const auto got = db.query(kReceivedCells, {receiptNo, lineId, line.goodsSn});
      for (CellQty& c : line.cells) {
        double received = 0;
        for (const auto& r : got.rows)
          if (db::valueText(r[0]) == c.colorSn && db::valueText(r[1]) == c.sizeSn) received = r[2].toDouble();
        c.qty = std::min(c.qty, received);
      }
    }
    // The line's quantity is the sum of its cells, not jh_sl, so a line without cell rows sums to
    // 0 and is skipped.
    double qty = 0;
    for (const CellQty& c : line.cells) qty += c.qty;
    if (!(qty > 0)) continue;
    LineAmounts a;
    a.price = lines.number(i, "jh_dj");
    a.tax = lines.number(i, "jh_tax");
    a.taxedPrice = lines.number(i, "jh_taxdj");
    // A null discount factor stands for 1, the full price.
    a.discount = lines.value(i, "jh_dzl").isNull() ? 1 : lines.number(i, "jh_dzl");
    a.qty = lines.number(i, "jh_sl");
    a.amount = lines.number(i, "jh_je");
    a.taxAmount = lines.number(i, "jh_taxje");
    a.total = lines.number(i, "jh_zje");
    // An unchanged quantity keeps the receipt's stored amounts to the last decimal. Only a reduced
    // line is worked out anew, as recalculating might round differently from the receipt.
    line.amounts = qty == a.qty ? a : withQuantity(a, qty, d);
    docNo = store.addLine(docNo, date, line).docNo;
  }
  tx.commit();
  return docNo;
}

namespace {

// The remainder's ledger rows: as an audited return's, each naming the
// purchase line it wrote off and checked at once.
void writeRemainderRows(db::Database& db, const QString& docNo, const PostingContext& ctx, const QString& today) {
  // Differs from writeLedgerRows in carrying id2, the link to the purchase line, and in filling
  // the check date at once.
  LedgerRows rows(returnKind(), ctx);
  rows.lineAmounts(-1)
      .set("gl_sysl", "-p.th_sl")
      .set("gl_chkrq", "?", {today})
      .set("tid", "p.id")
      .set("id2", "p.id2");
  rows.write(db, rows.linesFrom(docNo, {.outer = true}));
}

// What stock-ins of the purchase line hold of each of its cells.
constexpr auto kTakenInCells = R"(SELECT m.color_sn, m.cm_sn, sum(m.t_sl) FROM qmx_rkspmx m
  JOIN qmx_rksp p ON p.id=m.tid WHERE p.id2=? AND m.g_sn=? GROUP BY m.color_sn, m.cm_sn)";

}  // namespace

// Works in a fixed order: refuse pending stock-ins, pick the open lines, close the receipt, write
// lines and cells, then the header with the summed total, and finally the ledgers. It does not go
// through auditPurchaseReturn, because that would also lower the current stock and the purchase
// counter.
QString cancelNotReceived(db::Database& db, const QString& receiptNo, const PostingContext& ctx, int totalDecimals) {
  db::ScopedTransaction tx(db);
  const auto h = db.query(R"(SELECT j.*, u.u_name, s.ghs_name, c.ck_name FROM qmx_jhd j
  LEFT JOIN qmx_user u ON u.u_sn=j.u_sn LEFT JOIN qmx_ghsxx s ON s.ghs_sn=j.ghs_sn LEFT JOIN qmx_ckxx c ON c.ck_sn=j.ck_sn
WHERE j.j_sn=? AND j.j_status=1 ORDER BY j.id LIMIT 1)",
                          {receiptNo});
  if (h.empty()) throw UserError(QStringLiteral("进货单") + receiptNo + QStringLiteral("不存在或尚未审核！"));
  // A stock-in not yet audited holds cells the write-off would count again.
  const QString pending = db::valueText(db.scalar(
      "SELECT min(p.gl_djh) FROM qmx_rksp p WHERE p.j_sn=? AND NOT EXISTS "
      "(SELECT 1 FROM qmx_rkd d WHERE d.gl_djh=p.gl_djh AND d.rk_status=1)",
      {receiptNo}));
  // min() over no rows is null, which reads as empty text and lets the run go on. Otherwise the
  // lowest pending number is named. A stock-in line with no header at all counts as pending too.
  if (!pending.isEmpty())
    throw UserError(QStringLiteral("进货单：") + receiptNo + QStringLiteral("，还有未审核的入库单：") + pending +
                    QStringLiteral("，\r\n\r\n请先审核或删除该入库单，然后才能取消入库！"));

  // Only what is open now: a quantity written off before stays with the
  // return that took it.
  const auto open = db.query(
      "SELECT * FROM qmx_jhsp WHERE j_sn=? AND g_sn<>? AND "
      "coalesce(jh_sl,0)-coalesce(jh_rksl,0)-coalesce(jh_qxsl,0)>0 ORDER BY id",
      {receiptNo, documents::kPlaceholderGoods});
  const documents::Header& receipt = receiptKind().header;
  // Closing comes before the test for open lines, so a receipt with nothing left open is still
  // closed and that change is committed. Table and column names come from the kind's definition;
  // only the number is bound as a parameter.
  db.exec(QStringLiteral("UPDATE %1 SET %2=1 WHERE %3=? AND %4=1")
              .arg(receipt.table, receipt.closed, receipt.number, receipt.status),
          {receiptNo});
  if (open.empty()) {
    tx.commit();
    return {};
  }
  const QString today = ctx.date;
  const QString docNo = newDocNoForDate(db, returnKind().lines.table, returnKind().lines.number,
                                        returnKind().prefix, today);
  const QString note = QStringLiteral("单据") + receiptNo + QStringLiteral("取消出库");
  // A negative totalDecimals switches rounding off.
  const auto rounded = [&](double v) { return totalDecimals >= 0 ? roundTo(v, totalDecimals) : v; };
  double total = 0;
  for (int i = 0; i < open.size(); ++i) {
    // With 10 ordered, 6 stocked in and 1 written off earlier, 3 are open. The update below raises
    // jh_qxsl to 4, so nothing stays open and a second run finds no line.
    const double qty = open.number(i, "jh_sl") - open.number(i, "jh_rksl") - open.number(i, "jh_qxsl");
    const qint64 id2 = open.value(i, "id2").toLongLong();
    const QString goods = open.text(i, "g_sn");
    db.exec("UPDATE qmx_jhsp SET jh_qxsl=coalesce(jh_qxsl,0)+? WHERE id=?", {qty, open.value(i, "id")});
    const double discount = open.value(i, "jh_dzl").isNull() ? 1 : open.number(i, "jh_dzl");
    const double price = open.number(i, "jh_dj"), taxed = open.number(i, "jh_taxdj"), tax = open.number(i, "jh_tax");
    // The tax is a percentage. For 3 pieces at 100, taxed price 113, discount 0.9 and tax 13, zje
    // is 305.1, je is 270 and taxje is 35.1. Each is rounded on its own, and the header total adds
    // up the rounded zje values.
    const double zje = rounded(qty * taxed * discount), je = rounded(qty * price * discount),
                 taxje = rounded(qty * price * discount * tax / 100);
    total += zje;
    const qint64 lineId = db::insertRow(db, QStringLiteral("qmx_thsp"),
                                        {{"gl_djh", docNo},
                                         {"th_dj", price},
                                         {"th_sl", qty},
                                         {"th_zje", zje},
                                         {"g_sn", goods},
                                         {"a_name", open.text(i, "a_name")},
                                         {"th_je", je},
                                         {"th_tax", tax},
                                         {"th_taxdj", taxed},
                                         {"th_taxje", taxje},
                                         {"th_dzl", discount},
                                         {"id2", id2}});
    // The line points to itself through tid, and its id is known only after the insert.
    db.exec("UPDATE qmx_thsp SET tid=id WHERE id=?", {lineId});
    // Cells ordered less what stock-ins of this very line took in.
    const auto taken = db.query(kTakenInCells, {id2, goods});
    for (const auto& c : db.query("SELECT color_sn, cm_sn, t_sl, a_name FROM qmx_jhspmx WHERE tid=? ORDER BY id",
                                  {open.value(i, "tid")})
                             .rows) {
      // A cell of 5 with 3 taken in leaves 2. Cells fully received, or received beyond the order,
      // get no row at all, so no zero or negative cell enters the return.
      double left = c[2].toDouble();
      for (const auto& t : taken.rows)
        if (db::valueText(t[0]) == db::valueText(c[0]) && db::valueText(t[1]) == db::valueText(c[1]))
          left -= t[2].toDouble();
      if (!(left > 0)) continue;
      db::insertRow(db, QStringLiteral("qmx_thspmx"),
                    {{"gl_djh", docNo}, {"g_sn", goods}, {"cm_sn", c[1]}, {"color_sn", c[0]}, {"t_sl", left},
                     {"a_name", c[3]}, {"tid", lineId}});
    }
  }
  const QString account = h.text(0, "j_kmmc"), supplier = h.text(0, "ghs_sn"), handler = h.text(0, "u_sn"),
                warehouse = h.text(0, "ck_sn");
  // Inserted only now because the total is known after the last line. The header is born audited,
  // with status 1, checker and check date. It carries the total negated, as other return headers
  // do, while the lines above stay positive.
  db::insertRow(db, QStringLiteral("qmx_thd"),
                {{"gl_djh", docNo},       {"ghs_sn", supplier},   {"ck_sn", warehouse},
                 {"th_thrq", today},      {"th_yfje", -total},    {"th_sfje", 0},
                 {"u_sn", handler},       {"th_note", note},      {"a_name", ctx.operatorName},
                 {"th_status", 1},        {"th_checker", ctx.operatorName}, {"th_chkrq", today},
                 {"th_fpno", QString()},  {"th_fpje", 0},         {"th_jsfs", 1},
                 {"th_hkje", 0},          {"th_kmmc", account},   {"th_qk", 0}});

  // No money is paid back for goods that never arrived, so the amount is 0. The row is still
  // written and settled like that of an ordinary return.
  const qint64 cashRow = writeCashRow(db, CashRow{.date = today,
                                                  .docNo = docNo,
                                                  .kind = QStringLiteral("采购退货"),
                                                  .amount = 0,
                                                  .handlerName = h.text(0, "u_name"),
                                                  .partnerName = h.text(0, "ghs_name"),
                                                  .partnerSn = supplier,
                                                  .warehouseName = h.text(0, "ck_name"),
                                                  .account = account,
                                                  .note = note,
                                                  .operatorName = ctx.operatorName});
  settleCashRow(db, account, today, cashRow);
  PartnerRow due;
  due.docNo = docNo;
  due.date = today;
  due.partnerSn = supplier;
  due.kind = QStringLiteral("ghs");
  due.docKind = returnKind().prefix;
  due.docText = returnKind().docName;
  due.account = account;
  // Only the amount owed is set, and it lowers the payable. paid is left alone because nothing was
  // paid back.
  due.due = -total;
  due.note = note;
  due.handlerSn = handler;
  due.operatorName = ctx.operatorName;
  writePartnerRow(db, due);
  if (ctx.settings.invoiceLedger) {
    InvoiceRow inv;
    inv.docNo = docNo;
    inv.date = today;
    inv.kind = returnKind().prefix;
    inv.partnerSn = supplier;
    inv.toInvoice = -total;
    inv.note = note;
    inv.handlerSn = handler;
    inv.operatorName = ctx.operatorName;
    writeInvoiceRow(db, inv);
  }

  // As in goodsStep, the ledger rows must exist before their detail is copied and before
  // kPostedRows reads them back.
  writeRemainderRows(db, docNo, ctx, today);
  copyLedgerDetail(db, returnKind().sizes.table, docNo);
  const auto rows = db.query(kPostedRows, {docNo, documents::kPlaceholderGoods});
  for (const auto& row : rows.rows) {
    const QString goods = row[1].toString();
    const double price = row[3].toDouble();
    // The 0 is the current-stock quantity: only the book stock takes the negative ledger quantity.
    // For the same reason neither kGoodsRecord nor tempStockSub is used here.
    moveStock(db, {row[0].toLongLong(), goods, warehouse, row[2].toDouble(), 0, price}, ctx.settings);
    setGoodsAverage(db, goods, price, ctx.settings);
  }
  writeLogAs(db, ctx.operatorName,
             QStringLiteral("增加采购退货单") + docNo + QStringLiteral("，共") + QString::number(rows.size()) +
                 QStringLiteral("种商品"));
  refreshMonthRows(db, warehouse, today);
  tx.commit();
  return docNo;
}

// Sets the flag on which receiveWholeReturn refuses a second whole return. A receipt that isn't
// audited matches no row and stays as it is, without an error.
void markWholeReturn(db::Database& db, const QString& receiptNo, const QString& returnNo) {
  db.exec("UPDATE qmx_jhd SET j_th=1, j_dhdid=? WHERE j_sn=? AND j_status=1", {returnNo, receiptNo});
}

// Ties posting, undo and shortage check to the CT prefix, so audits of returns reach the functions
// above through the registry.
void registerPurchaseReturnPostings(PostingRegistry& registry) {
  registry.registerAudit(QStringLiteral("CT"), auditPurchaseReturn);
  registry.registerCancel(QStringLiteral("CT"), cancelPurchaseReturnPosting);
  registry.registerCheck(QStringLiteral("CT"), shortageCheck(QStringLiteral("CT")));
}

}  // namespace posting
