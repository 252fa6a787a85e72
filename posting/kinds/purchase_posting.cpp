/*
 * Posts an audited purchase receipt and cancels such a posting. The receipt's header is read and
 * checked once, then a fixed list of steps writes the cash row, the payable, the invoice row, the
 * fees and finally the goods, all within one transaction. The goods step marks the lines, writes
 * ledger rows from them and joins the two again to move stock, costs and goods records. The period
 * check built here is shared with other document kinds.
 */
#include "posting/kinds/purchase_posting.h"

#include <functional>
#include <stdexcept>
#include <set>
#include <vector>

#include "core/db/prepared.h"
#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "core/services/lookups.h"
#include "core/services/oplog.h"
#include "platform/base/usererror.h"
#include "posting/ledgers/cashjournal.h"
#include "posting/ledgers/invoiceledger.h"
#include "posting/ledgers/ledgerwriter.h"
#include "posting/ledgers/partnerledger.h"
#include "posting/ledgers/tempstock.h"
#include "posting/store/totalgap.h"
#include "posting/store/valuelist.h"

namespace posting {

QString checkPeriod(const QString&, const QString&) { return QStringLiteral("ok"); }
QString checkPeriodNo(const QString&) { return QStringLiteral("ok"); }

// The statement is built once, at registration, and copied into the returned function, so an
// unknown prefix fails at start-up and not at the first document. An empty dateColumn stands for
// the kind's own date column. latestHeader decides which header counts when a number occurs more
// than once: the highest id or the lowest.
PostingFn periodCheck(const QString& prefix, const QString& dateColumn, bool latestHeader) {
  const documents::TDocKind* k = documents::kindByPrefix(prefix);
  if (!k || k->header.table.isEmpty()) throw std::logic_error("no period check for " + prefix.toStdString());
  const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3=? ORDER BY id %4 LIMIT 1")
                          .arg(db::checkedName(dateColumn.isEmpty() ? k->header.date : dateColumn),
                               db::checkedName(k->header.table), db::checkedName(k->header.number),
                               latestHeader ? QStringLiteral("DESC") : QString());
  return [sql](db::Database& db, const QString& docNo, const PostingContext&) {
    const QString period = checkPeriod(docNo, db::valueText(db.scalar(sql, {docNo})).left(10));
    if (period != QLatin1String("ok")) throw UserError(period);
  };
}

namespace {

const documents::TDocKind& purchaseKind() {
  static const documents::TDocKind& k = *documents::kindByPrefix(QStringLiteral("CJ"));
  return k;
}

// The receipt as the posting reads it once.
struct Receipt {
  const documents::TDocKind& kind;
  QString docNo;
  PostingContext ctx;
  // One row holding every header column plus handler_name, supplier_name and warehouse_name from
  // the joins.
  db::ResultSet header;
  QString text(const char* column) const { return header.text(0, QString::fromLatin1(column)); }
  double number(const char* column) const { return header.number(0, QString::fromLatin1(column)); }
  QString date() const { return text("j_jhrq").left(10); }
  QString partner() const { return header.text(0, kind.header.partner); }
  QString warehouse() const { return header.text(0, kind.header.warehouse); }
  bool settlesByPaid() const { return text("j_jsfs") == QLatin1String("0"); }
  // With 1000 in j_yfje and 980 in j_sfje, a receipt settled by what was paid owes 980 and leaves
  // nothing open; otherwise it owes 1000 and 20 stays open.
  double payable() const { return settlesByPaid() ? number("j_sfje") : number("j_yfje"); }
};

// The left joins keep the header when a handler, supplier or warehouse is gone, so the caller can
// name that reason. There is no LIMIT, because the caller must see a second audited header with
// the same number.
QString headerSql(const documents::TDocKind& k) {
  return QStringLiteral(
             "SELECT h.*, u.u_name AS handler_name, s.ghs_name AS supplier_name, c.ck_name AS warehouse_name "
             "FROM %1 h LEFT JOIN qmx_user u ON u.u_sn=h.u_sn LEFT JOIN qmx_ghsxx s ON s.ghs_sn=h.%3 "
             "LEFT JOIN qmx_ckxx c ON c.ck_sn=h.%4 WHERE h.%2=? AND h.%5=1 ORDER BY h.id")
      .arg(db::checkedName(k.header.table), db::checkedName(k.header.number), db::checkedName(k.header.partner),
           db::checkedName(k.header.warehouse), db::checkedName(k.header.status));
}

// The checks come before any step runs. A number shared by two audited receipts is refused,
// because the lines are found by number alone and could not be told apart.
Receipt readReceipt(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  Receipt r{purchaseKind(), docNo, ctx, db.query(headerSql(purchaseKind()), {docNo})};
  if (r.header.empty())
    throw UserError(QStringLiteral("单据") + docNo + QStringLiteral("不存在或尚未审核，不能记账！"));
  if (r.header.size() > 1)
    throw UserError(QStringLiteral("单据号") + docNo + QStringLiteral("被多张已审核的单据使用，不能记账！"));
  if (r.header.value(0, "handler_name").isNull() || r.header.value(0, "supplier_name").isNull() ||
      r.header.value(0, "warehouse_name").isNull())
    throw UserError(QStringLiteral("单据") + docNo + QStringLiteral("的经办人、供货商或仓库不存在，不能审核！"));
  return r;
}

void cashStep(db::Database& db, const Receipt& r) {
  // Money leaves the till, hence the minus: a payment of 980 is written as -980. The id of the new
  // row is kept for the settling that follows.
  const qint64 cashRow = writeCashRow(db, {.date = r.text("j_jhrq"),
                                           .docNo = r.docNo,
                                           .kind = QStringLiteral("采购进货"),
                                           .amount = -r.number("j_sfje"),
                                           .handlerName = r.text("handler_name"),
                                           .partnerName = r.text("supplier_name"),
                                           .partnerSn = r.partner(),
                                           .warehouseName = r.text("warehouse_name"),
                                           .account = r.text("j_kmmc"),
                                           .note = r.text("j_note"),
                                           .operatorName = r.ctx.operatorName});
  // Before the freight we pay adds its own rows after it.
  settleCashRow(db, r.text("j_kmmc"), r.text("j_jhrq"), cashRow);
}

// Due and paid go into one row, so a receipt paid in full on the spot still appears in the partner
// ledger.
void payableStep(db::Database& db, const Receipt& r) {
  writePartnerRow(db, {.docNo = r.docNo,
                       .date = r.text("j_jhrq"),
                       .partnerSn = r.partner(),
                       .kind = QStringLiteral("ghs"),
                       .docKind = r.kind.prefix,
                       .docText = r.kind.docName,
                       .account = r.text("j_kmmc"),
                       .due = r.payable(),
                       .paid = r.number("j_sfje"),
                       .note = r.text("j_note"),
                       .handlerSn = r.text("u_sn"),
                       .operatorName = r.ctx.operatorName});
}

void invoiceStep(db::Database& db, const Receipt& r) {
  if (!r.ctx.settings.invoiceLedger) return;
  // Uses the same payable() as the partner ledger, which keeps the two ledgers agreed on what the
  // receipt owes.
  writeInvoiceRow(db, {.docNo = r.docNo,
                       .date = r.text("j_jhrq"),
                       .kind = r.kind.prefix,
                       .partnerSn = r.partner(),
                       .toInvoice = r.payable(),
                       .paid = r.number("j_sfje"),
                       .invoiced = r.number("j_fpje"),
                       .invoiceNo = r.text("j_fpno"),
                       .note = r.text("j_note"),
                       .handlerSn = r.text("u_sn"),
                       .operatorName = r.ctx.operatorName});
}

void feesStep(db::Database& db, const Receipt& r) {
  writeSellerFees(db, {.docNo = r.docNo,
                       .date = r.text("j_jhrq"),
                       .docText = QStringLiteral("采购单"),
                       .payer = r.text("j_yffs"),
                       .freight = r.number("j_yf"),
                       .packing = r.number("j_bzf"),
                       .account = r.text("j_kmmc"),
                       .handlerSn = r.text("u_sn"),
                       .handlerName = r.text("handler_name"),
                       .partnerName = r.text("supplier_name"),
                       .partnerSn = r.partner(),
                       .operatorName = r.ctx.operatorName});
}

// Gives each line its own id as the key that is copied into the ledger row's id2. It must run
// before the ledger rows are written, or the join in kPostedRows would not find a line's row by
// that key.
constexpr auto kMarkLines = "UPDATE qmx_jhsp SET id2=id, jh_qxsl=0 WHERE j_sn=?";

// One goods-ledger row per line whose goods exists, in line order.
void writeLedgerRows(db::Database& db, const Receipt& r) {
  LedgerRows rows(r.kind, r.ctx);
  // Since the lines were just marked, tid and id2 both carry the line's id here, and gl_qxsl
  // starts at 0.
  rows.lineAmounts(+1)
      .set("gl_sysl", "p.jh_sl")
      .set("gl_bz", "p.jh_bz")
      .set("g_xlh", "p.g_xlh")
      .set("tid", "p.id")
      .set("id2", "p.id2")
      .set("gl_djh2", "h.j_sn2")
      .set("gl_qxsl", "p.jh_qxsl");
  rows.write(db, rows.linesFrom(r.docNo));
}

// The lines and ledger rows are read once each and joined in memory, not
// walked once per ledger row.
constexpr auto kPostedRows =
    "WITH p AS MATERIALIZED (SELECT j_sn, id2, g_sn, jh_rksl FROM qmx_jhsp WHERE j_sn=?), "
    "l AS MATERIALIZED (SELECT id, gl_djh, id2, g_sn, gl_sl, gl_dj FROM qmx_goodslist WHERE gl_djh=? AND g_sn<>?) "
    "SELECT l.id, l.g_sn, l.gl_sl, l.gl_dj, coalesce(p.jh_rksl,0) FROM l "
    "JOIN p ON p.j_sn=l.gl_djh AND p.id2=l.id2 AND p.g_sn=l.g_sn ORDER BY l.id";
// Stock grows by the received quantity, while g_cgpl counts one per line. The price and the
// supplier are overwritten, so the last line posted decides them.
constexpr auto kGoodsRecord =
    "UPDATE qmx_goods SET g_kc=coalesce(g_kc,0)+?, g_cgpl=coalesce(g_cgpl,0)+1, g_scjj=?, ghs_sn=? WHERE g_sn=?";
// The batch form of kGoodsRecord. An UPDATE with FROM changes each goods row once even if several
// value rows match, so every goods may occur only once in the list.
constexpr auto kGoodsRecords =
    "UPDATE qmx_goods SET g_kc=coalesce(g_kc,0)+v.column2, g_cgpl=coalesce(g_cgpl,0)+1, g_scjj=v.column3, ghs_sn=? "
    "FROM %1 WHERE qmx_goods.g_sn=v.column1";

// Each line's stock, cost and goods record. Lines of distinct goods each
// touch only their own goods' rows, so their steps are taken for all lines
// together; a receipt that names a goods twice goes line by line, each line
// building on the one before.
void postLines(db::Database& db, const Receipt& r, const db::ResultSet& rows) {
  std::set<QString> seen;
  bool repeated = false;
  // Compares goods codes over all rows before anything is written, because the choice between the
  // two ways holds for the whole receipt.
  for (const auto& row : rows.rows) repeated = !seen.insert(row[1].toString()).second || repeated;
  std::vector<StockStep> steps;
  std::vector<GoodsPrice> prices;
  ValueList records({ValueType::Text, ValueType::Number, ValueType::Number});
  for (const auto& row : rows.rows) {
    const QString goods = row[1].toString();
    const double qty = row[2].toDouble(), price = row[3].toDouble(), rk = row[4].toDouble();
    // Carries the ledger quantity and the received quantity side by side; they differ when a line
    // was booked for 10 and only 8 came in.
    const StockStep step{row[0].toLongLong(), goods, r.warehouse(), qty, rk, price};
    // Here stock, goods record and average are finished for one line before the next begins, so a
    // second line of the same goods starts from the first one's result. The lists stay empty, and
    // the batch calls after the loop receive nothing to do.
    if (repeated) {
      moveStock(db, step, r.ctx.settings);
      db::Prepared(db, kGoodsRecord).exec({rk, price, r.partner(), goods});
      setGoodsAverage(db, goods, price, r.ctx.settings);
      continue;
    }
    steps.push_back(step);
    records.add({goods, rk, price});
    prices.push_back({goods, price});
  }
  moveStocks(db, steps, r.ctx.settings);
  records.forChunks([&](const QString& table, const db::Params& params) {
    // The supplier is bound first because its placeholder stands before the value list in the
    // statement.
    db.exec(QString::fromLatin1(kGoodsRecords).arg(table), db::Params{r.partner()} + params);
  });
  setGoodsAverages(db, prices, r.ctx.settings);
}

// The order matters: marking feeds the ledger rows, and the rows must exist before they can be
// read back with their ids for the stock moves.
void goodsStep(db::Database& db, const Receipt& r) {
  db.exec(kMarkLines, {r.docNo});
  writeLedgerRows(db, r);
  copyLedgerDetail(db, r.kind.sizes.table, r.docNo);

  // The number is bound twice, once for the lines and once for the ledger rows. Placeholder goods
  // are filtered out, so they move no stock and are not counted in the log.
  const auto rows = db.query(kPostedRows, {r.docNo, r.docNo, documents::kPlaceholderGoods});
  postLines(db, r, rows);
  // Whatever its sign, what was received moved the stock, so it moves the
  // cells too.
  bool received = false;
  // Tests line by line and not the sum: lines of +5 and -5 add up to 0 but still have cells to
  // move.
  for (const auto& row : rows.rows)
    if (row[4].toDouble() != 0) received = true;
  writeLogAs(db, r.ctx.operatorName,
             QStringLiteral("审核采购进货单") + r.docNo + QStringLiteral("，共") + QString::number(rows.size()) +
                 QStringLiteral("种商品"));
  if (received) tempStockAdd(db, r.kind.sizes.table, r.docNo, r.warehouse());
  refreshMonthRows(db, r.warehouse(), r.date());
  incUserPurchaseUse(db, r.text("u_sn"));
}

using Step = std::function<void(db::Database&, const Receipt&)>;
// The steps run in this order on the same Receipt, so a step added here joins the transaction and
// sees the header as it was first read, not as an earlier step may have changed it.
const std::vector<Step> kSteps = {cashStep, payableStep, invoiceStep, feesStep, goodsStep};

}  // namespace

void auditPurchase(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  db::inTransaction(db, [&] {
    const Receipt r = readReceipt(db, docNo, ctx);
    for (const Step& step : kSteps) step(db, r);
  });
}

void cancelPurchasePosting(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  // Only what was received went into the cells, so only that comes out.
  const UndoPlan plan{QStringLiteral("jh_rksl"), QStringLiteral("g_cgpl"), 1};
  db::inTransaction(db, [&] {
    // The shortage test has to come first, while the stock still includes this receipt.
    refuseUndoShortage(db, purchaseKind(), docNo, plan, ctx.settings);
    undoPosting(db, purchaseKind(), docNo, plan, ctx.settings);
  });
}

// Both functions work on the kind that purchaseKind() looks up, so the key used here must stay the
// same as the prefix there.
void registerPurchasePostings(PostingRegistry& registry) {
  registry.registerAudit(QStringLiteral("CJ"), auditPurchase);
  registry.registerCancel(QStringLiteral("CJ"), cancelPurchasePosting);
  registry.registerBalance(QStringLiteral("CJ"), balancePurchaseTotal);
}

}  // namespace posting
