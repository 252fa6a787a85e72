/*
 * Keeps the running balance of uninvoiced amounts per partner and side in qmx_fpdjb. A new row is
 * stored with a balance worked out from the row before it, and a deletion removes a document's
 * rows; both then call recalcInvoiceBalances to carry the change into later rows. Order is by date
 * and then id throughout, and rows count only with fp_check 1. The write and its recalculation
 * share one transaction.
 */
#include "posting/invoiceledger.h"

#include <stdexcept>

#include "core/db/batchwrite.h"
#include "posting/runningbalance.h"

namespace posting {

namespace {
// Each reads one partner's side through ix_fpdjb_partner in ledger order:
// the flag is compared with = (it holds 0 or 1) and the date range keeps
// out null dates, so that the index serves every condition and the order on
// both engines, and a posting reads only the rows it needs.
constexpr auto kBeforeUpTo =
    "SELECT fp_ljje FROM qmx_fpdjb WHERE fp_ghskh=? AND fp_type=? AND fp_check=1 AND fp_rq<=? "
    "ORDER BY fp_rq DESC, id DESC LIMIT 1";
constexpr auto kBeforeUpToId =
    "SELECT fp_ljje FROM qmx_fpdjb WHERE fp_ghskh=? AND fp_type=? AND fp_check=1 AND fp_rq<=? AND id<? "
    "ORDER BY fp_rq DESC, id DESC LIMIT 1";
// Strictly before the date, whereas kFrom starts on it. Together they split the rows without gap
// or overlap, so no row serves both as the starting balance and as a row to rewrite.
constexpr auto kStart =
    "SELECT fp_ljje FROM qmx_fpdjb WHERE fp_ghskh=? AND fp_type=? AND fp_check=1 AND fp_rq<? "
    "ORDER BY fp_rq DESC, id DESC LIMIT 1";
constexpr auto kFrom =
    "SELECT id, fp_qcje, fp_yfje, fp_kpje, fp_ljje FROM qmx_fpdjb "
    "WHERE fp_ghskh=? AND fp_type=? AND fp_check=1 AND fp_rq>=? ORDER BY fp_rq, id";

double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }
}  // namespace

QString invoiceBalanceBefore(db::Database& db, const QString& partnerSn, const QString& side, const QString& rowId,
                             const QString& date) {
  // An empty or "0" row id means no particular row, and the whole of the given date counts. With a
  // real id, rows from that id on are left out, so a row does not see its own balance.
  const bool byId = !rowId.isEmpty() && rowId != QLatin1String("0");
  const auto rs = byId ? db.query(kBeforeUpToId, {partnerSn, side, date, rowId.toLongLong()})
                       : db.query(kBeforeUpTo, {partnerSn, side, date});
  const QString text = rs.empty() ? QString() : db::valueText(rs.rows[0][0]);
  // A partner without earlier rows starts from "0", so callers can convert the text without
  // testing it.
  return text.isEmpty() ? QStringLiteral("0") : text;
}

// The starting balance is trusted as stored, so fromDate must not be later than the earliest
// changed row. Anything changed before it would stay out of the new balances.
void recalcInvoiceBalances(db::Database& db, const QString& partnerSn, const QString& side,
                           const QString& fromDate) {
  db::inTransaction(db, [&] {
    const auto start = db.query(kStart, {partnerSn, side, fromDate});
    rewriteRunningBalances(db, "qmx_fpdjb", "fp_ljje", start.empty() ? 0.0 : num(start.rows[0][0]),
                           db.query(kFrom, {partnerSn, side, fromDate}));
  });
}

// Suppliers' kinds give ghs and customers' kinds give kh; the result is stored in fp_type and
// selects which balance chain a row joins. An unknown kind gives an empty text.
QString invoiceSideOf(const QString& kind) {
  if (kind == QLatin1String("CJ") || kind == QLatin1String("CT") || kind == QLatin1String("CP"))
    return QStringLiteral("ghs");
  if (kind == QLatin1String("XS") || kind == QLatin1String("XT") || kind == QLatin1String("XP"))
    return QStringLiteral("kh");
  return {};
}

QString invoiceKindText(const QString& kind) {
  if (kind == QLatin1String("CJ")) return QStringLiteral("采购进货单");
  if (kind == QLatin1String("CT")) return QStringLiteral("采购退货单");
  if (kind == QLatin1String("XS")) return QStringLiteral("商品销售单");
  if (kind == QLatin1String("XT")) return QStringLiteral("顾客退货单");
  if (kind == QLatin1String("CP") || kind == QLatin1String("XP")) return QStringLiteral("增加发票");
  return {};
}

namespace {
constexpr auto kInsert =
    "INSERT INTO qmx_fpdjb (gl_djh, fp_rq, fp_no, fp_yfje, fp_sfje, fp_kpje, fp_qcje, fp_ljje, fp_flag, fp_type, "
    "fp_djlx, fp_djtxt, fp_note, fp_ghskh, fp_check, fp_checker, fp_chkrq, u_sn, a_name) "
    "VALUES (?,?,?,?,?,?,0,?,1,?,?,?,?,?,1,?,?,?,?) RETURNING id";
constexpr auto kSidesOf = "SELECT DISTINCT fp_ghskh, fp_type FROM qmx_fpdjb WHERE gl_djh=?";
constexpr auto kDelete = "DELETE FROM qmx_fpdjb WHERE gl_djh=?";
}  // namespace

qint64 writeInvoiceRow(db::Database& db, const InvoiceRow& row) {
  const QString side = invoiceSideOf(row.kind);
  // CP and XP have a side but are not accepted for posting, so an empty side alone is not a
  // sufficient test.
  if (side.isEmpty() || row.kind == QLatin1String("CP") || row.kind == QLatin1String("XP"))
    throw std::invalid_argument("not a posting kind of the invoice ledger: " + row.kind.toStdString());
  qint64 id = 0;
  db::inTransaction(db, [&] {
    // Read before the insert and including rows of the same date. From a balance of 500, 200 to
    // invoice and 150 invoiced give 500+200-150 = 550; the paid amount is stored but does not
    // enter.
    const double before = invoiceBalanceBefore(db, row.partnerSn, side, "0", row.date).toDouble();
    id = db.scalar(kInsert, {row.docNo, row.date, row.invoiceNo, row.toInvoice, row.paid, row.invoiced,
                      before + row.toInvoice - row.invoiced, side, row.kind, invoiceKindText(row.kind), row.note,
                      row.partnerSn, row.operatorName, row.date.left(10), row.handlerSn, row.operatorName})
             .toLongLong();
    // Later-dated rows were computed without the new one, so a back-dated posting has to shift
    // them.
    recalcInvoiceBalances(db, row.partnerSn, side, row.date);
  });
  return id;
}

void deleteInvoiceRows(db::Database& db, const QString& docNo, const QString& date) {
  // Carry-forward rows have no number; an empty one must never reach them.
  if (docNo.isEmpty()) return;
  db::inTransaction(db, [&] {
    // Must be read before the delete, after which nothing tells which partners and sides the
    // document touched.
    const auto sides = db.query(kSidesOf, {docNo});
    db.exec(kDelete, {docNo});
    // Each partner and side is its own chain and is recalculated separately. The caller's date
    // must not be later than the deleted rows, or balances between them keep the removed amounts.
    for (const auto& s : sides.rows) recalcInvoiceBalances(db, s[0].toString(), s[1].toString(), date);
  });
}

}  // namespace posting
