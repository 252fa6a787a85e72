/*
 * Turns one audited sale into money rows, goods-ledger rows and stock moves inside a single
 * transaction. auditSales reads the header once through readSalesHeader, which refuses an unusable
 * or already posted document, and hands that same SalesHeader to the money, fees and goods steps
 * in turn. The goods step writes its ledger rows first and reads them back, so stock moves by what
 * the ledger holds. The header reader, the money writer and the stock movers take the document
 * kind or header as a parameter; the steps themselves work on the sale's own columns.
 */
#include "posting/kinds/sales_posting.h"

#include <functional>
#include <set>
#include <vector>

#include "core/db/prepared.h"
#include "core/db/statement.h"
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

namespace {

// The joins are LEFT so that a missing handler, customer or warehouse still returns the header
// with an empty name. readSalesHeader can then tell that case from a document that is not there or
// not audited.
QString salesHeaderSql(const documents::TDocKind& k) {
  return QStringLiteral(
             "SELECT h.*, u.u_name AS handler_name, p.kh_name AS customer_name, c.ck_name AS warehouse_name "
             "FROM %1 h LEFT JOIN qmx_user u ON u.u_sn=h.%6 LEFT JOIN qmx_khxx p ON p.kh_sn=h.%3 "
             "LEFT JOIN qmx_ckxx c ON c.ck_sn=h.%4 WHERE h.%2=? AND h.%5=1 ORDER BY h.id")
      .arg(db::checkedName(k.header.table), db::checkedName(k.header.number), db::checkedName(k.header.partner),
           db::checkedName(k.header.warehouse), db::checkedName(k.header.status), db::checkedName(k.header.handler));
}

}  // namespace

SalesHeader readSalesHeader(db::Database& db, const documents::TDocKind& kind, const QString& docNo,
                            const PostingContext& ctx) {
  SalesHeader h{kind, docNo, ctx, db::Prepared(db, salesHeaderSql(kind)).query({docNo})};
  // The query asks for status 1, so an unknown number and an unaudited document both end here,
  // under one message.
  if (h.row.empty())
    throw UserError(QStringLiteral("单据") + docNo + QStringLiteral("不存在或尚未审核，不能记账！"));
  if (h.row.size() > 1)
    throw UserError(QStringLiteral("单据号") + docNo + QStringLiteral("被多张已审核的单据使用，不能记账！"));
  // The till writes its headers audited: a second call must not post again.
  if (!db::Prepared(db, "SELECT id FROM qmx_goodslist WHERE gl_djh=? AND gl_flag=? LIMIT 1")
           .query({docNo, kind.ledgerKind})
           .empty())
    throw UserError(QStringLiteral("单据") + docNo + QStringLiteral("已记账，不能重复记账！"));
  // A name is null when its join found no row. An empty but stored name passes, since only null is
  // tested.
  for (const char* joined : {"handler_name", "customer_name", "warehouse_name"})
    if (h.row.value(0, QString::fromLatin1(joined)).isNull())
      throw UserError(QStringLiteral("单据") + docNo + QStringLiteral("的经办人、客户或仓库不存在，不能审核！"));
  return h;
}

void postSalesMoney(db::Database& db, const SalesHeader& h, const SalesMoney& m) {
  const qint64 cashRow = writeCashRow(db, {.date = h.date(),
                                           .docNo = h.docNo,
                                           .kind = m.cashKind,
                                           .amount = m.paid,
                                           .handlerName = h.text("handler_name"),
                                           .partnerName = h.text("customer_name"),
                                           .partnerSn = h.customer(),
                                           .warehouseName = h.text("warehouse_name"),
                                           .account = m.account,
                                           .note = m.note,
                                           .operatorName = h.ctx.operatorName});
  // Needs the id of the cash row just written, so it cannot move ahead of writeCashRow.
  settleCashRow(db, m.account, h.date(), cashRow);
  writePartnerRow(db, {.docNo = h.docNo,
                       .date = h.date(),
                       .partnerSn = h.customer(),
                       .kind = QStringLiteral("kh"),
                       .docKind = h.kind.prefix,
                       .docText = invoiceKindText(h.kind.prefix),
                       .account = m.account,
                       .due = m.due,
                       .paid = m.paid,
                       .note = m.note,
                       .handlerSn = h.handlerSn(),
                       .operatorName = h.ctx.operatorName});
  // Leaves the function, not just a block: anything added below runs only while the invoice ledger
  // is in use.
  if (!h.ctx.settings.invoiceLedger) return;
  writeInvoiceRow(db, {.docNo = h.docNo,
                       .date = h.date(),
                       .kind = h.kind.prefix,
                       .partnerSn = h.customer(),
                       .toInvoice = m.due,
                       .paid = m.paid,
                       .invoiced = m.invoiced,
                       .invoiceNo = m.invoiceNo,
                       .note = m.note,
                       .handlerSn = h.handlerSn(),
                       .operatorName = h.ctx.operatorName});
}

namespace {
// Binds quantity, goods, warehouse in that order. A null counter starts from 0, as null plus a
// number would stay null.
constexpr auto kSold = "UPDATE qmx_kcsp SET kc_xssl=coalesce(kc_xssl,0)+? WHERE g_sn=? AND ck_sn=?";
// g_kc is kept per goods over all warehouses, hence no ck_sn here. g_xspl rises by 1 per ledger
// row whatever the quantity.
constexpr auto kGoodsSold = "UPDATE qmx_goods SET g_kc=coalesce(g_kc,0)-?, g_xspl=coalesce(g_xspl,0)+1 WHERE g_sn=?";
// The chunk form of kSold: %1 takes the value list, whose column1 is the goods and column2 the
// quantity. UPDATE ... FROM changes a target row once even when several source rows match, so a
// goods listed twice would lose a quantity.
constexpr auto kSoldAll =
    "UPDATE qmx_kcsp SET kc_xssl=coalesce(kc_xssl,0)+v.column2 FROM %1 WHERE qmx_kcsp.g_sn=v.column1 AND "
    "qmx_kcsp.ck_sn=?";
constexpr auto kGoodsSoldAll =
    "UPDATE qmx_goods SET g_kc=coalesce(g_kc,0)-v.column2, g_xspl=coalesce(g_xspl,0)+1 FROM %1 "
    "WHERE qmx_goods.g_sn=v.column1";
}  // namespace

// A positive qty is goods sold, hence the minus signs. With qty 3 and issued 0, book stock falls
// by 3 and the sold quantity rises by 3, while current stock and g_kc stay as they are.
void moveSoldStock(db::Database& db, const SalesHeader& h, qint64 ledgerId, const QString& goods, double qty,
                   double issued, double cost) {
  // Comes first because it creates a missing stock row; the kSold update below would otherwise
  // match nothing and the sold quantity would be lost.
  moveStock(db, {ledgerId, goods, h.warehouse(), -qty, -issued, cost}, h.ctx.settings);
  db::Prepared(db, kSold).exec({qty, goods, h.warehouse()});
  db::Prepared(db, kGoodsSold).exec({issued, goods});
}

void moveSoldStocks(db::Database& db, const SalesHeader& h, const std::vector<SoldRow>& rows) {
  std::set<QString> seen;
  bool repeated = false;
  for (const SoldRow& r : rows) repeated = !seen.insert(r.goods).second || repeated;
  // Row by row, a second line of the same goods sees the stock the first one left. The joined
  // updates further down could not add both quantities.
  if (repeated) {
    for (const SoldRow& r : rows) moveSoldStock(db, h, r.ledgerId, r.goods, r.qty, r.issued, r.cost);
    return;
  }
  // Each row touches only its own goods' rows, in the order moveSoldStock
  // takes them: stock and replay, then the sold quantity, then the goods.
  std::vector<StockStep> steps;
  ValueList sold({ValueType::Text, ValueType::Number});
  ValueList goods({ValueType::Text, ValueType::Number});
  for (const SoldRow& r : rows) {
    // The same signs as in moveSoldStock; the two paths have to be changed together.
    steps.push_back({r.ledgerId, r.goods, h.warehouse(), -r.qty, -r.issued, r.cost});
    sold.add({r.goods, r.qty});
    goods.add({r.goods, r.issued});
  }
  moveStocks(db, steps, h.ctx.settings);
  sold.forChunks([&](const QString& table, const db::Params& params) {
    // The warehouse is appended last because its marker stands in the WHERE clause, after those of
    // the value list in FROM.
    db.exec(QString::fromLatin1(kSoldAll).arg(table), params + db::Params{h.warehouse()});
  });
  goods.forChunks([&](const QString& table, const db::Params& params) {
    db.exec(QString::fromLatin1(kGoodsSoldAll).arg(table), params);
  });
}

namespace {

// Looked up on the first call and kept by reference. The result is dereferenced unchecked, so the
// XS kind must be known by then.
const documents::TDocKind& salesKind() {
  static const documents::TDocKind& k = *documents::kindByPrefix(QStringLiteral("XS"));
  return k;
}

void moneyStep(db::Database& db, const SalesHeader& h) {
  incUserSalesUse(db, h.handlerSn());
  // Settled by the amount received, the unpaid rest is a discount, not a
  // receivable.
  const bool byReceived = h.text("ls_jsfs") == QLatin1String("0");
  // With ls_yfje 100 and ls_sfje 95, mode "0" posts 95 due and 95 paid, which leaves nothing open.
  // Any other mode posts 100 due and 95 paid, which leaves 5 owed.
  postSalesMoney(db, h,
                 {.cashKind = QStringLiteral("商品销售"),
                  .due = byReceived ? h.number("ls_sfje") : h.number("ls_yfje"),
                  .paid = h.number("ls_sfje"),
                  .invoiced = h.number("ls_fpje"),
                  .invoiceNo = h.text("ls_fpno"),
                  .account = h.text("ls_kmmc"),
                  .note = h.text("ls_note")});
}

void feesStep(db::Database& db, const SalesHeader& h) {
  writeSellerFees(db, {.docNo = h.docNo,
                       .date = h.date(),
                       .docText = QStringLiteral("销售单"),
                       .payer = h.text("ls_yffs"),
                       .freight = h.number("ls_yf"),
                       .packing = h.number("ls_bzf"),
                       .account = h.text("ls_kmmc"),
                       .handlerSn = h.handlerSn(),
                       .handlerName = h.text("handler_name"),
                       .partnerName = h.text("customer_name"),
                       .partnerSn = h.customer(),
                       .operatorName = h.ctx.operatorName});
}

// Points each line's id2 at the line itself. The ledger rows copy id2 and ls_qxsl, and kPostedRows
// joins on id2, so this has to run before writeLedgerRows.
constexpr auto kMarkLines = "UPDATE qmx_lsxssp SET id2=id, ls_qxsl=0 WHERE gl_djh=?";

// One goods-ledger row per line whose goods exists, in line order; the
// gift mark follows the goods name.
void writeLedgerRows(db::Database& db, const SalesHeader& h) {
  LedgerRows rows(h.kind, h.ctx);
  // The set texts are SQL over the aliases p (line), h (header) and g (goods). Profit is amount
  // less total cost: a line of 120 with ls_zcb 80 gives gl_lr 40, and a null on either side counts
  // as 0.
  rows.lineAmounts(+1)
      .lineCosts(+1)
      .set("g_name", "coalesce(g.g_name,'') || coalesce(p.t_zp,'')")
      .set("gl_lr", "coalesce(p.ls_je,0)-coalesce(p.ls_zcb,0)")
      .set("gl_sysl", "p.ls_sl")
      .set("gl_bz", "p.ls_bz")
      .set("gl_lsj", "p.ls_lsj")
      .set("g_xlh", "p.g_xlh")
      .set("tid", "p.id")
      .set("id2", "p.id2")
      .set("gl_djh2", "h.gl_djh2")
      .set("gl_qxsl", "p.ls_qxsl");
  rows.write(db, rows.linesFrom(h.docNo));
}

// The whole discount line is profit.
constexpr auto kPlaceholderProfit = "UPDATE qmx_goodslist SET gl_lr=gl_je WHERE gl_djh=? AND gl_flag='xs' AND g_sn=?";

// Each stock row with the quantity its line issued at the sale. The lines
// and ledger rows are read once each and joined in memory, not walked once
// per ledger row.
constexpr auto kPostedRows =
    "WITH p AS MATERIALIZED (SELECT gl_djh, id2, g_sn, ls_cksl FROM qmx_lsxssp WHERE gl_djh=?), "
    "l AS MATERIALIZED (SELECT id, gl_djh, id2, g_sn, gl_sl, gl_cbj FROM qmx_goodslist "
    "WHERE gl_djh=? AND gl_flag='xs' AND g_sn<>?) "
    "SELECT l.id, l.g_sn, l.gl_sl, l.gl_cbj, coalesce(p.ls_cksl,0) FROM l "
    "JOIN p ON p.gl_djh=l.gl_djh AND p.id2=l.id2 AND p.g_sn=l.g_sn ORDER BY l.id";

// The order matters: lines are marked, ledger rows written from them, and only then can the
// placeholder's profit be set and the rows be read back for the stock.
void goodsStep(db::Database& db, const SalesHeader& h) {
  const documents::TDocKind& k = h.kind;
  db::Prepared(db, kMarkLines).exec({h.docNo});
  writeLedgerRows(db, h);
  copyLedgerDetail(db, k.sizes.table, h.docNo);
  db::Prepared(db, kPlaceholderProfit).exec({h.docNo, documents::kPlaceholderGoods});

  bool issued = false;
  // The placeholder goods is left out of the result, so a discount line has a ledger row but moves
  // no stock and is not counted in the log text.
  const auto rows = db::Prepared(db, kPostedRows).query({h.docNo, h.docNo, documents::kPlaceholderGoods});
  std::vector<SoldRow> sold;
  for (const auto& r : rows.rows) {
    const double out = r[4].toDouble();
    // The columns come as ledger id, goods, quantity, cost, issued quantity, while SoldRow wants
    // issued before cost; hence r[3] after out.
    sold.push_back({r[0].toLongLong(), r[1].toString(), r[2].toDouble(), out, r[3].toDouble()});
    if (out != 0) issued = true;  // a negative issue moved the stock as well
  }
  moveSoldStocks(db, h, sold);
  writeLogAs(db, h.ctx.operatorName,
             QStringLiteral("审核销售单") + h.docNo + QStringLiteral("，共") + QString::number(rows.size()) +
                 QStringLiteral("种商品"));
  // Without an issue at the sale the colour-and-size stock waits for the
  // stock-out documents.
  if (issued) tempStockSub(db, k.sizes.table, h.docNo, h.warehouse());
  refreshMonthRows(db, h.warehouse(), h.date());
}

using Step = std::function<void(db::Database&, const SalesHeader&)>;
// auditSales runs these in this order, each with the same header. A new step belongs here and must
// keep to the transaction it is called in.
const std::vector<Step> kSteps = {moneyStep, feesStep, goodsStep};

}  // namespace

// The header is read inside the transaction, together with the test for existing ledger rows.
// Those rows are written by goodsStep, which is what makes a second call for the same number
// refuse.
void auditSales(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  db::inTransaction(db, [&] {
    const SalesHeader h = readSalesHeader(db, salesKind(), docNo, ctx);
    for (const Step& step : kSteps) step(db, h);
  });
}

// All three entries share the XS key: the posting itself, the shortage check and the balancing of
// the total.
void registerSalesPostings(PostingRegistry& registry) {
  registry.registerAudit(QStringLiteral("XS"), auditSales);
  registry.registerCheck(QStringLiteral("XS"), shortageCheck(QStringLiteral("XS")));
  registry.registerBalance(QStringLiteral("XS"), balanceSalesTotal);
}

}  // namespace posting
