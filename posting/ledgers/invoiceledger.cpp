/*
 * Maintains fp_ljje, the amount still to be invoiced, as a stored running total for each partner
 * and side. Writers change a row first and then refold that partner's audited rows from the row's
 * date, inside the same transaction, so rows and balances change together. Rows come from
 * postings, which are audited on insert, or from invoices entered on their own, which may wait as
 * pending and count in no balance until audited. Code that deletes a row must read its partner,
 * side and date beforehand, since the refold needs them.
 */
#include "posting/ledgers/invoiceledger.h"

#include <optional>
#include <stdexcept>

#include "core/db/batchwrite.h"
#include "core/services/codes.h"
#include "core/services/oplog.h"
#include "platform/base/numberformat.h"
#include "posting/ledgers/runningbalance.h"

namespace posting {

namespace {
// Each reads one partner's side through ix_fpdjb_partner in ledger order:
// the flag is compared with = (it holds 0 or 1) and the date range keeps
// out null dates, so that the index serves every condition and the order on
// both engines, and a posting reads only the rows it needs.
constexpr auto kBeforeUpTo =
    "SELECT fp_ljje FROM qmx_fpdjb WHERE fp_ghskh=? AND fp_type=? AND fp_check=1 AND fp_rq<=? "
    "ORDER BY fp_rq DESC, id DESC LIMIT 1";
// The id limit holds for every date, not just the last one: a row with an earlier date but a
// larger id is passed over as well.
constexpr auto kBeforeUpToId =
    "SELECT fp_ljje FROM qmx_fpdjb WHERE fp_ghskh=? AND fp_type=? AND fp_check=1 AND fp_rq<=? AND id<? "
    "ORDER BY fp_rq DESC, id DESC LIMIT 1";
// Strictly before the date, where kBeforeUpTo includes it: kFrom picks up the rows of the start
// date itself, and counting them here too would add them twice.
constexpr auto kStart =
    "SELECT fp_ljje FROM qmx_fpdjb WHERE fp_ghskh=? AND fp_type=? AND fp_check=1 AND fp_rq<? "
    "ORDER BY fp_rq DESC, id DESC LIMIT 1";
// The column order is what rewriteRunningBalances folds: id, opening, increase, decrease, stored
// balance. With 1000 before it, a row with 0, 300 and 200 ends at 1100.
constexpr auto kFrom =
    "SELECT id, fp_qcje, fp_yfje, fp_kpje, fp_ljje FROM qmx_fpdjb "
    "WHERE fp_ghskh=? AND fp_type=? AND fp_check=1 AND fp_rq>=? ORDER BY fp_rq, id";

double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }
}  // namespace

QString invoiceBalanceBefore(db::Database& db, const QString& partnerSn, const QString& side, const QString& rowId,
                             const QString& date) {
  // An empty rowId and "0" both mean no id limit, so the latest row up to and including the date
  // decides.
  const bool byId = !rowId.isEmpty() && rowId != QLatin1String("0");
  const auto rs = byId ? db.query(kBeforeUpToId, {partnerSn, side, date, rowId.toLongLong()})
                       : db.query(kBeforeUpTo, {partnerSn, side, date});
  const QString text = rs.empty() ? QString() : db::valueText(rs.rows[0][0]);
  return text.isEmpty() ? QStringLiteral("0") : text;
}

void recalcInvoiceBalances(db::Database& db, const QString& partnerSn, const QString& side,
                           const QString& fromDate) {
  db::inTransaction(db, [&] {
    const auto start = db.query(kStart, {partnerSn, side, fromDate});
    rewriteRunningBalances(db, "qmx_fpdjb", "fp_ljje", start.empty() ? 0.0 : num(start.rows[0][0]),
                           db.query(kFrom, {partnerSn, side, fromDate}));
  });
}

// The empty result for an unknown kind is what writeInvoiceRow relies on to refuse it.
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
// Must run before kDelete, because afterwards nothing tells which balances the document had
// touched.
constexpr auto kSidesOf = "SELECT DISTINCT fp_ghskh, fp_type FROM qmx_fpdjb WHERE gl_djh=?";
constexpr auto kDelete = "DELETE FROM qmx_fpdjb WHERE gl_djh=?";
}  // namespace

// CP and XP do have a side but are refused here: they enter through addInvoiceEntry, which takes
// their number itself.
qint64 writeInvoiceRow(db::Database& db, const InvoiceRow& row) {
  const QString side = invoiceSideOf(row.kind);
  if (side.isEmpty() || row.kind == QLatin1String("CP") || row.kind == QLatin1String("XP"))
    throw std::invalid_argument("not a posting kind of the invoice ledger: " + row.kind.toStdString());
  qint64 id = 0;
  db::inTransaction(db, [&] {
    // The balance put into the new row continues from the latest audited row up to its date: 1000
    // before, 300 to invoice and 100 invoiced give 1200. Rows dated later still lack this row's
    // 200, which is why the recalculation has to follow the insert.
    const double before = invoiceBalanceBefore(db, row.partnerSn, side, "0", row.date).toDouble();
    id = db.scalar(kInsert, {row.docNo, row.date, row.invoiceNo, row.toInvoice, row.paid, row.invoiced,
                      before + row.toInvoice - row.invoiced, side, row.kind,
                      row.docText.isEmpty() ? invoiceKindText(row.kind) : row.docText, row.note,
                      row.partnerSn, row.operatorName, row.date.left(10), row.handlerSn, row.operatorName})
             .toLongLong();
    recalcInvoiceBalances(db, row.partnerSn, side, row.date);
  });
  return id;
}

void deleteInvoiceRows(db::Database& db, const QString& docNo, const QString& date) {
  // Carry-forward rows have no number; an empty one must never reach them.
  if (docNo.isEmpty()) return;
  db::inTransaction(db, [&] {
    const auto sides = db.query(kSidesOf, {docNo});
    db.exec(kDelete, {docNo});
    // The one date serves every side found, so it must not be later than the date of any deleted
    // row; balances between the two would keep the deleted amounts.
    for (const auto& s : sides.rows) recalcInvoiceBalances(db, s[0].toString(), s[1].toString(), date);
  });
}

}  // namespace posting

namespace posting {

namespace {
// The amount to invoice is fixed at 0 and only fp_kpje is filled, so an entry can only lower the
// balance by its amount. Whether it counts at once depends on the fp_check parameter.
constexpr auto kEntryInsert =
    "INSERT INTO qmx_fpdjb (gl_djh, fp_rq, fp_no, fp_yfje, fp_sfje, fp_kpje, fp_qcje, fp_ljje, fp_flag, fp_type, "
    "fp_djlx, fp_djtxt, fp_note, fp_ghskh, fp_check, fp_checker, fp_chkrq, fp_kprq, u_sn, a_name) "
    "VALUES (?,?,?,0,0,?,0,?,1,?,?,?,?,?,?,?,?,'',?,?)";
// The conditions are the guard: an audited row, a document's row or one of the other side matches
// nothing, and the count of 0 tells the caller so.
constexpr auto kEntryUpdate =
    "UPDATE qmx_fpdjb SET a_name=?, u_sn=?, fp_kpje=?, fp_no=?, fp_note=?, fp_rq=? "
    "WHERE id=? AND fp_type=? AND fp_djlx=? AND fp_check=0";
constexpr auto kRowById = "SELECT fp_ghskh, fp_type, fp_rq, fp_djlx FROM qmx_fpdjb WHERE id=?";
constexpr auto kDeleteById = "DELETE FROM qmx_fpdjb WHERE id=?";
constexpr auto kAudit = "UPDATE qmx_fpdjb SET fp_check=1, fp_checker=?, fp_chkrq=? WHERE id=?";
// The test on fp_check makes the count 0 for a row already pending, which spares excludeInvoiceRow
// a recalculation.
constexpr auto kExclude = "UPDATE qmx_fpdjb SET fp_check=0, fp_checker='', fp_chkrq='' WHERE id=? AND fp_check<>0";
// Sets the invoice date fp_kprq and leaves fp_rq alone, so the row keeps its place in the ledger
// order.
constexpr auto kRegister =
    "UPDATE qmx_fpdjb SET a_name=?, u_sn=?, fp_kpje=?, fp_no=?, fp_note=?, fp_kprq=? WHERE id=?";

// Where a row sits in the ledger, as stored. The writes below recalculate from these values
// instead of trusting the caller's.
struct RowKey {
  QString partnerSn, side, date, kind;
};
std::optional<RowKey> rowKey(db::Database& db, qint64 id) {
  const auto rs = db.query(kRowById, {id});
  if (rs.empty()) return std::nullopt;
  const auto& r = rs.rows[0];
  return RowKey{db::valueText(r[0]), db::valueText(r[1]), db::valueText(r[2]), db::valueText(r[3])};
}

QString logSentence(const char* what, const InvoiceEntry& e) {
  return QString::fromUtf8(what) + invoicePartnerWord(e.side) + QStringLiteral("：") + e.partnerName +
         QStringLiteral("，金额：") + num::plainNumber(e.amount);
}
}  // namespace

// Any side other than "kh" counts as the supplier side, here and in invoicePartnerWord.
QString invoiceEntryPrefix(const QString& side) {
  return side == QLatin1String("kh") ? QStringLiteral("XP") : QStringLiteral("CP");
}

QString invoicePartnerWord(const QString& side) {
  return side == QLatin1String("kh") ? QStringLiteral("客户") : QStringLiteral("供货商");
}

QString addInvoiceEntry(db::Database& db, const InvoiceEntry& e, bool audited) {
  db::ScopedTransaction tx(db);
  const QString prefix = invoiceEntryPrefix(e.side);
  // The write lock is held from here on, so no other workstation can take
  // the same number before the row is in.
  const QString number = newDocNoForDate(db, "qmx_fpdjb", "gl_djh", prefix, e.date);
  // An invoice of 200 after a balance of 1000 stores 800. A pending entry holds this figure too,
  // but no balance query reads it, and the recalculation on audit replaces it.
  const double before = invoiceBalanceBefore(db, e.partnerSn, e.side, "0", e.date).toDouble();
  db.exec(kEntryInsert, {number, e.date, e.invoiceNo.trimmed(), e.amount, before - e.amount, e.side, prefix,
                         invoiceKindText(prefix), e.note.trimmed(), e.partnerSn, audited ? 1 : 0,
                         audited ? e.operatorName : QString(), audited ? e.date : QString(), e.handlerSn,
                         e.operatorName});
  writeLogAs(db, e.operatorName, logSentence("增加开票，", e));
  // A pending entry is filtered out by fp_check=1, so adding one leaves every balance as it was.
  if (audited) recalcInvoiceBalances(db, e.partnerSn, e.side, e.date);
  tx.commit();
  return number;
}

bool modifyInvoiceEntry(db::Database& db, qint64 id, const InvoiceEntry& e) {
  db::ScopedTransaction tx(db);
  // No recalculation is needed even when the date or amount changes, since only pending rows can
  // match and they carry no weight in the balances.
  const int changed = db.exec(kEntryUpdate, {e.operatorName, e.handlerSn, e.amount, e.invoiceNo.trimmed(),
                                             e.note.trimmed(), e.date, id, e.side, invoiceEntryPrefix(e.side)});
  if (changed == 0) return false;
  writeLogAs(db, e.operatorName, logSentence("修改开票，", e));
  tx.commit();
  return true;
}

bool deleteInvoiceEntry(db::Database& db, qint64 id, const QString& side) {
  db::ScopedTransaction tx(db);
  const auto key = rowKey(db, id);
  // Document rows share the table, so the kind is checked as well as the side: the id of a CJ row
  // returns false before anything is deleted.
  if (!key || key->side != side || key->kind != invoiceEntryPrefix(side)) return false;
  db.exec(kDeleteById, {id});
  // Uses the key read before the delete. For a pending entry the refold arrives at the same
  // balances as before.
  recalcInvoiceBalances(db, key->partnerSn, key->side, key->date);
  tx.commit();
  return true;
}

void auditInvoiceRows(db::Database& db, const QList<qint64>& ids, const QString& operatorName,
                      const QString& today) {
  db::ScopedTransaction tx(db);
  for (qint64 id : ids) {
    const auto key = rowKey(db, id);
    if (!key) continue;  // deleted meanwhile on another workstation
    db.exec(kAudit, {operatorName, today, id});
    // Starts from the row's own ledger date, not from today, because a row audited late still
    // changes every balance after its date.
    recalcInvoiceBalances(db, key->partnerSn, key->side, key->date);
  }
  tx.commit();
}

void excludeInvoiceRow(db::Database& db, qint64 id) {
  db::ScopedTransaction tx(db);
  const auto key = rowKey(db, id);
  // The flag has to be cleared before the recalculation, which then no longer sees the row: with
  // an invoice of 200 excluded, the later balances rise by 200.
  if (key && db.exec(kExclude, {id}) > 0) recalcInvoiceBalances(db, key->partnerSn, key->side, key->date);
  tx.commit();
}

void registerInvoice(db::Database& db, qint64 id, const InvoiceEntry& e) {
  db::ScopedTransaction tx(db);
  const auto key = rowKey(db, id);
  if (!key) return;
  db.exec(kRegister, {e.operatorName, e.handlerSn, e.amount, e.invoiceNo.trimmed(), e.note.trimmed(), e.date, id});
  // The start is the stored fp_rq and not e.date, which is only the invoice date. If that is later
  // than the row, starting there would leave the balances in between on the old amount.
  recalcInvoiceBalances(db, key->partnerSn, key->side, key->date);
  writeLogAs(db, e.operatorName, logSentence("发票登记，", e));
  tx.commit();
}

void recalcInvoiceSide(db::Database& db, const QString& side, const QString& partnerSn, const QString& fromDate) {
  db::ScopedTransaction tx(db);
  QStringList partners;
  if (!partnerSn.isEmpty()) {
    partners << partnerSn;
  } else {
    // With no partner given, the list comes from the partner table of the side, so a partner
    // without ledger rows is visited too and simply has nothing to rewrite.
    const auto rs = db.query(side == QLatin1String("kh") ? "SELECT kh_sn FROM qmx_khxx ORDER BY id"
                                                         : "SELECT ghs_sn FROM qmx_ghsxx ORDER BY id");
    for (const auto& r : rs.rows) partners << db::valueText(r[0]);
  }
  for (const QString& p : partners) recalcInvoiceBalances(db, p, side, fromDate);
  tx.commit();
}

}  // namespace posting
