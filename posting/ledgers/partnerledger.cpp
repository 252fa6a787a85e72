/*
 * Posts customer receipts, supplier payments and receivable or payable registrations into the
 * partner ledger, and takes them back on cancel. Registered handlers load the registration and
 * write ledger rows through writePartnerRow; money documents also bring a write-off remainder, a
 * cash journal row and a change to the settled document's paid-back amount. The customer and
 * supplier sides share the code, with constant tables carrying their differences. Running balances
 * follow date and id order, and the balance kept with the partner is refreshed along with them.
 * Cancels delete rows first and recalculate afterwards, since the recalculation builds on what is
 * left.
 */
#include "posting/ledgers/partnerledger.h"

#include "core/db/prepared.h"
#include "core/documents/documents.h"
#include "core/services/codes.h"
#include "core/services/lookups.h"
#include "core/services/oplog.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "posting/audit/auditframe.h"
#include "posting/ledgers/cashjournal.h"
#include "posting/ledgers/ledgerwriter.h"
#include "posting/ledgers/runningbalance.h"

namespace posting {

namespace {

// Takes the last row in ledger order up to and including the date, so a row added on that date
// continues from the newest one already there. Rows without a date fail the comparison and are
// left out.
constexpr auto kBefore =
    "SELECT k_ljje FROM qmx_ysyfk WHERE k_ghskh=? AND k_type=? AND k_rq<=? "
    "ORDER BY k_rq DESC, id DESC LIMIT 1";
constexpr auto kBeforeId =
    "SELECT k_ljje FROM qmx_ysyfk WHERE k_ghskh=? AND k_type=? AND k_rq<=? AND id<? "
    "ORDER BY k_rq DESC, id DESC LIMIT 1";
// NULLS LAST puts undated rows behind the dated ones, so one of them is picked only when the
// partner has no dated row of the kind.
constexpr auto kLatest =
    "SELECT k_ljje FROM qmx_ysyfk WHERE k_ghskh=? AND k_type=? ORDER BY k_rq DESC NULLS LAST, id DESC LIMIT 1";
// Strictly before the date, while kFrom takes the date itself and later: the two split the dated
// rows without overlap, so the balance found here is the one the rewrite has to start from.
constexpr auto kStart =
    "SELECT k_ljje FROM qmx_ysyfk WHERE k_ghskh=? AND k_type=? AND k_rq<? ORDER BY k_rq DESC, id DESC LIMIT 1";
// The column order is fixed, because the running-balance functions read id, opening, due, paid and
// stored balance by index 0 to 4. kTail selects the same columns for the same reason.
constexpr auto kFrom =
    "SELECT id, k_qcje, k_yfje, k_sfje, k_ljje FROM qmx_ysyfk WHERE k_ghskh=? AND k_type=? AND k_rq>=? "
    "ORDER BY k_rq, id";
// The last two rows in the rewrite's order, newest first.
constexpr auto kTail =
    "SELECT id, k_qcje, k_yfje, k_sfje, k_ljje FROM qmx_ysyfk WHERE k_ghskh=? AND k_type=? AND k_rq IS NOT NULL "
    "ORDER BY k_rq DESC, id DESC LIMIT 2";
constexpr auto kCustomerBalance = "UPDATE qmx_khxx SET kh_lwje=? WHERE kh_sn=?";
constexpr auto kSupplierBalance = "UPDATE qmx_ghsxx SET ghs_lwje=? WHERE ghs_sn=?";

// A NULL balance counts as zero, so a row without one still gives a number to go on from.
double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// No row and an empty value both give "0", so the text can be parsed as a number without a further
// check.
QString textOrZero(const db::ResultSet& rs) {
  const QString text = rs.empty() ? QString() : db::valueText(rs.rows[0][0]);
  return text.isEmpty() ? QStringLiteral("0") : text;
}

}  // namespace

QString partnerBalanceBefore(db::Database& db, const QString& partnerSn, const QString& kind, const QString& rowId,
                             const QString& date) {
  // With an id, rows from that id on are excluded, which gives the balance ahead of an existing
  // row. writePartnerRow passes "0" because its row has no id yet.
  const bool byId = !rowId.isEmpty() && rowId != QLatin1String("0");
  return textOrZero(byId ? db::Prepared(db, kBeforeId).query({partnerSn, kind, date, rowId.toLongLong()})
                         : db::Prepared(db, kBefore).query({partnerSn, kind, date}));
}

QString partnerBalance(db::Database& db, const QString& partnerSn, const QString& kind,
                       const QString& totalDecimals) {
  const auto rs = db::Prepared(db, kLatest).query({partnerSn, kind});
  if (rs.empty()) return QStringLiteral("0");
  // Only the returned text is rounded; the stored k_ljje keeps its decimals, so rounding for
  // display never feeds back into the chain.
  return roundedText(num(rs.rows[0][0]), totalDecimals.toInt());
}

namespace {
// A kind other than these two matches neither test and leaves both partner tables unchanged.
void storePartnerBalance(db::Database& db, const QString& partnerSn, const QString& kind, double balance) {
  if (kind == QLatin1String("kh")) db::Prepared(db, kCustomerBalance).exec({balance, partnerSn});
  if (kind == QLatin1String("ghs")) db::Prepared(db, kSupplierBalance).exec({balance, partnerSn});
}
}  // namespace

void recalcPartnerBalances(db::Database& db, const QString& partnerSn, const QString& kind,
                           const QString& fromDate) {
  db::inTransaction(db, [&] {
    // Starts from the balance of the last row before fromDate, or from zero if there is none. Due
    // 100 on day 1, due 50 on day 2 and paid 20 on day 3 give 100, 150 and 130; once day 2's row
    // is deleted, a recalculation from day 2 starts at 100 and turns day 3 into 80.
    const auto start = db::Prepared(db, kStart).query({partnerSn, kind, fromDate});
    const double balance =
        rewriteRunningBalances(db, "qmx_ysyfk", "k_ljje", start.empty() ? 0.0 : num(start.rows[0][0]),
                               db::Prepared(db, kFrom).query({partnerSn, kind, fromDate}));
    // With no row left from the date on, the rewrite returns its start value, so the partner falls
    // back to the earlier balance, or to 0 when no row is left before it either.
    storePartnerBalance(db, partnerSn, kind, balance);
  });
}

qint64 writePartnerRow(db::Database& db, const PartnerRow& row) {
  qint64 id = 0;
  db::inTransaction(db, [&] {
    // Read before the insert, since afterwards the query could find the new row itself.
    const double before = partnerBalanceBefore(db, row.partnerSn, row.kind, "0", row.date).toDouble();
    // The provisional balance adds opening and due and subtracts paid: 100 before, 50 due and 20
    // paid give 130. The discount is stored but does not enter the sum.
    id = db::insertRow(db, "qmx_ysyfk",
                       {{"gl_djh", row.docNo},
                        {"k_rq", row.date},
                        {"k_fkfs", row.account},
                        {"k_yfje", row.due},
                        {"k_sfje", row.paid},
                        {"k_qcje", row.opening},
                        {"k_yhje", row.discount},
                        {"k_ljje", roundTo(row.opening + before + row.due - row.paid, 6)},
                        {"k_flag", row.flag},
                        {"k_type", row.kind},
                        {"k_djlx", row.docKind},
                        {"k_djtxt", row.docText},
                        {"gl_djh2", row.relatedNo},
                        {"k_note", row.note},
                        {"u_sn", row.handlerSn},
                        {"a_name", row.operatorName},
                        {"k_ghskh", row.partnerSn}});
    // A day's rows all carry the same date without a time: rewriting from
    // the date would read the whole day for every new row of it.
    const auto appended =
        appendRunningBalance(db, "qmx_ysyfk", "k_ljje", id, db::Prepared(db, kTail).query({row.partnerSn, row.kind}));
    // No value comes back when the new row is not the last in order, such as one dated last week,
    // or when the row before it has no balance. Later rows may then need shifting, hence the
    // rewrite from the row's date.
    if (appended)
      storePartnerBalance(db, row.partnerSn, row.kind, *appended);
    else
      recalcPartnerBalances(db, row.partnerSn, row.kind, row.date);
  });
  return id;
}

namespace {

// The two sides of a receipt or payment and what differs between them.
struct MoneySide {
  const char* prefix;        // "SK" / "FK"
  const char* kind;          // k_type
  const char* partnerTable;  // with its code and name columns
  const char* partnerCode;
  const char* partnerName;
  // Starts the remainder's own number and also serves as its k_djlx, by which cancelMoney finds
  // the row again.
  const char* remainderPrefix;
  const char* remainderAccount;
  const char* remainderText;
  // The number of the receipt or payment is appended to this text.
  const char* remainderNote;
  const char* ledgerFlag;  // of the placeholder goods' row
  bool profit;             // the remainder counts as (negative) profit
  const char* cashText;
  // Turns the paid amount into a journal movement: a payment of 80 is entered as -80, a receipt of
  // 80 as 80. cancelMoney also reads the sign to tell the two sides apart.
  double cashSign;
  const char* logText;
};

// The values are matched to the members by position, so they must stay in the order of MoneySide;
// two swapped texts would still compile.
const MoneySide kReceipt{"SK",           "kh",   "qmx_khxx",       "kh_sn",       "kh_name",
                         "YS",           "应收款", "增加应收款(抹零)", "收款单抹零登记：", "xs",
                         true,           "收款单", 1.0,             "审核收款，客户："};
const MoneySide kPayment{"FK",           "ghs",  "qmx_ghsxx",      "ghs_sn",      "ghs_name",
                         "YF",           "应付款", "增加应付款(抹零)", "付款单抹零登记：", "cj",
                         false,          "付款单", -1.0,            "审核付款，供货商："};

// Table and column names cannot be bound as query parameters, so they are filled into the text
// from the constants above, while the document number stays a bound value.
QString sqlOf(const char* text, const MoneySide& s) {
  return QString::fromUtf8(text).arg(QString::fromLatin1(s.partnerTable), QString::fromLatin1(s.partnerCode),
                                     QString::fromLatin1(s.partnerName));
}

// The left joins keep a registration whose handler or partner row is gone; the name then comes
// back NULL, which lets the posting refuse it with its own message. Inner joins would make it look
// as if the document did not exist.
constexpr auto kRegistration =
    "SELECT r.*, u.u_name AS handler_name, p.%3 AS partner_name FROM qmx_ysyfk_dj r "
    "LEFT JOIN qmx_user u ON u.u_sn=r.u_sn LEFT JOIN %1 p ON p.%2=r.k_ghskh WHERE r.gl_djh=? ORDER BY r.id LIMIT 1";

// The remainder's goods-ledger row: a sale (or purchase) of the placeholder
// goods that moves no stock.
void writeRemainderGoodsRow(db::Database& db, const MoneySide& s, const QString& remainderNo, const QString& date,
                            double due, const QString& handlerName, const QString& partnerSn,
                            const QString& partnerName, const QString& operatorName, const QString& note,
                            const QString& relatedNo, qint64 partnerRowId, const QString& today) {
  // postMoney passes due as the negated write-off: a receipt with 5 written off gives -5 in
  // gl_zje, gl_je and gl_lr, while for a payment gl_lr stays 0. id2 ties the line to the
  // remainder's ledger row, and gl_djh2 holds the number of the receipt or payment, which
  // cancelMoney deletes by.
  db::insertRow(db, "qmx_goodslist",
                {{"gl_flag", QString::fromLatin1(s.ledgerFlag)},
                 {"gl_djh", remainderNo},
                 {"gl_kdrq", date},
                 {"g_sn", documents::kPlaceholderGoods},
                 {"g_name", QStringLiteral("优惠商品")},
                 {"g_jm", QStringLiteral("YHSP")},
                 {"dw_name", QString()},
                 {"gl_dj", 0},
                 {"gl_sl", 0},
                 {"gl_zje", due},
                 {"gl_lr", s.profit ? due : 0.0},
                 {"gl_dzl", 1},
                 {"u_name", handlerName},
                 {"a_name", operatorName},
                 {"ck_sn", defaultWarehouseSn(db)},
                 {"ck_name", defaultWarehouseName(db)},
                 {"ghs_sn", partnerSn},
                 {"ghs_name", partnerName},
                 {"gg_name", QString()},
                 {"color_name", QString()},
                 {"gl_sysl", 0},
                 {"gl_fdmc", QString()},
                 {"gl_dqkc", 0},
                 {"gl_kc", 0},
                 {"gl_pjjj", 0},
                 {"gl_kczje", 0},
                 {"gl_checker", operatorName},
                 {"gl_chkrq", today},
                 {"gl_sqsl", 0},
                 {"gl_sqje", 0},
                 {"gl_bz", QString()},
                 {"gl_note", note},
                 {"gl_tax", 0},
                 {"gl_taxdj", 0},
                 {"gl_taxje", 0},
                 {"gl_je", due},
                 {"gl_lsj", 0},
                 {"gl_cbj", 0},
                 {"gl_zcb", 0},
                 {"id2", partnerRowId},
                 {"gl_djh2", relatedNo},
                 {"gl_qxsl", 0}});
}

// A receipt or payment made against a document (gl_djh2) moves that
// document's paid-back amount with its audit: raised by the audit, taken
// back by its cancel, so a pending or cancelled one leaves it alone. The
// amount carries the document's sign (a return's settlement is negative).
void movePaidBack(db::Database& db, const MoneySide& s, const QString& relatedNo, double amount, bool raise) {
  // The first two characters of the number decide the document kind. A shorter number, including
  // the empty one of money not tied to a document, gives no kind.
  const documents::TDocKind* doc = relatedNo.size() >= 2 ? documents::kindByPrefix(relatedNo.left(2)) : nullptr;
  const documents::TDocKind* own = documents::kindByPrefix(QString::fromLatin1(s.prefix));
  // Nothing moves for an unknown kind, for a kind without a paid-back column or for a document of
  // the other side, so a customer receipt cannot change a supplier document.
  if (!doc || !own || doc->header.paidBack.isEmpty() || doc->side != own->side) return;
  const documents::Header& h = doc->header;
  // These names become part of the SQL text, so each one passes checkedName first.
  const QString table = db::checkedName(h.table), number = db::checkedName(h.number),
                back = db::checkedName(h.paidBack);
  const auto d = db.query(QStringLiteral("SELECT id, coalesce(%1,0) AS back FROM %2 WHERE %3=?").arg(back, table, number),
                          {relatedNo});
  for (int i = 0; i < d.size(); ++i) {
    const double now = d.number(i, "back");
    // Raising adds the signed amount: 30 plus 20 gives 50, and a return's -20 takes 0 to -20.
    // Taking back goes through paidBackAfterTakingBack, which also gets the document kind; it
    // works on the current value, which is why that is read first instead of being changed inside
    // the UPDATE.
    db.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE id=?").arg(table, back),
            {raise ? now + amount : documents::paidBackAfterTakingBack(*doc, now, amount), d.value(i, "id")});
  }
}

// The posting proper; the audit frame has checked and marked the
// registration inside the same transaction.
void postMoney(db::Database& db, const MoneySide& s, const QString& docNo, const PostingContext& ctx) {
  const auto r = db.query(sqlOf(kRegistration, s), {docNo});
  if (r.empty()) throw UserError(QStringLiteral("单据") + docNo + QStringLiteral("不存在！"));
  const QString partnerSn = r.text(0, "k_ghskh"), date = r.text(0, "k_rq"), handlerName = r.text(0, "handler_name"),
                partnerName = r.text(0, "partner_name"), operatorName = r.text(0, "a_name"),
                account = r.text(0, "k_fkfs"), note = r.text(0, "k_note"), handlerSn = r.text(0, "u_sn");
  // Tested ahead of the first insert, because the goods and journal rows below store both names as
  // text.
  if (r.value(0, "handler_name").isNull() || r.value(0, "partner_name").isNull())
    throw UserError(QStringLiteral("单据") + docNo + QStringLiteral("的经办人或往来单位不存在，不能审核！"));
  const double paid = r.number(0, "k_sfje"), writtenOff = r.number(0, "k_mlje"), opening = r.number(0, "k_qcje");

  writePartnerRow(db, {.docNo = docNo,
                       .date = date,
                       .partnerSn = partnerSn,
                       .kind = r.text(0, "k_type"),
                       .docKind = r.text(0, "k_djlx"),
                       .docText = r.text(0, "k_djtxt"),
                       .account = account,
                       .due = r.number(0, "k_yfje"),
                       .paid = paid,
                       .discount = r.number(0, "k_yhje"),
                       .opening = opening,
                       .flag = r.value(0, "k_flag").toInt(),
                       .relatedNo = r.text(0, "gl_djh2"),
                       .note = note,
                       .handlerSn = handlerSn,
                       .operatorName = operatorName});

  // The waived amount becomes a second ledger row with a negative due. If a partner owes 100, pays
  // 95 and has 5 written off, with no opening or due amount registered, the first row brings the
  // balance to 5 and this one to 0.
  if (writtenOff != 0) {
    const QString kind = QString::fromLatin1(s.kind);
    // Only the first ten characters, the day, go into the numbering, so a time behind the date has
    // no effect on it.
    const QString remainderNo =
        newDocNoForDate(db, "qmx_ysyfk", "gl_djh", QString::fromLatin1(s.remainderPrefix), date.left(10));
    const QString remainderNote = QString::fromUtf8(s.remainderNote) + docNo;
    // relatedNo is the number of the receipt or payment itself; together with docKind it lets the
    // cancel find this row. The flag keeps its default of 1, and the returned id links the goods
    // line to the row.
    const qint64 rowId = writePartnerRow(db, {.docNo = remainderNo,
                                              .date = date,
                                              .partnerSn = partnerSn,
                                              .kind = kind,
                                              .docKind = QString::fromLatin1(s.remainderPrefix),
                                              .docText = QString::fromUtf8(s.remainderText),
                                              .account = QString::fromUtf8(s.remainderAccount),
                                              .due = -writtenOff,
                                              .opening = opening,
                                              .relatedNo = docNo,
                                              .note = remainderNote,
                                              .handlerSn = handlerSn,
                                              .operatorName = operatorName});
    writeRemainderGoodsRow(db, s, remainderNo, date, -writtenOff, handlerName, partnerSn, partnerName, operatorName,
                           remainderNote, docNo, rowId, ctx.date);
  }

  // The journal takes the paid amount only; the written-off part never was money and appears just
  // in the partner and goods ledgers.
  const qint64 cashRow = writeCashRow(db, {.date = date,
                                           .docNo = docNo,
                                           .kind = QString::fromUtf8(s.cashText),
                                           .amount = s.cashSign * paid,
                                           .handlerName = handlerName,
                                           .partnerName = partnerName,
                                           .partnerSn = partnerSn,
                                           .account = account,
                                           .note = note,
                                           .operatorName = operatorName});
  // Needs the id of the journal row, so it can only follow the insert.
  settleCashRow(db, account, date, cashRow);
  // The settled document is the one named in the registration's own gl_djh2. Its paid-back amount
  // moves by what was paid, without the write-off.
  movePaidBack(db, s, r.text(0, "gl_djh2"), paid, true);
  // The log entry goes under the operator of the posting context, while the rows above carry the
  // operator name saved in the registration.
  writeLogAs(db, ctx.operatorName,
             QString::fromUtf8(s.logText) + partnerName + QStringLiteral("，金额：") + r.text(0, "k_sfje"));
}

// The frame checks the registration is pending, marks it audited and
// runs postMoney through the registry, all in one transaction.
void auditMoney(db::Database& db, const MoneySide& s, const QString& docNo, const PostingContext& ctx) {
  auditDocument(db, *documents::kindByPrefix(QString::fromLatin1(s.prefix)), docNo, ctx);
}

}  // namespace

// The posting is reached through the registry, so registerPartnerPostings must have run before the
// first call.
void auditCustomerReceipt(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  auditMoney(db, kReceipt, docNo, ctx);
}
void auditSupplierPayment(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  auditMoney(db, kPayment, docNo, ctx);
}

namespace {

// A receivable (YS) or payable (YF) registration: its one ledger row.
struct RegistrationSide {
  const char* prefix;
  const MoneySide& money;  // the partner table of the same side
  const char* auditLog;
  const char* cancelLog;
};
const RegistrationSide kReceivable{"YS", kReceipt, "审核应收款，客户：", "取消审核应收款，客户："};
const RegistrationSide kPayable{"YF", kPayment, "审核应付款，供货商：", "取消审核应付款，供货商："};

// Shared by posting and cancelling. The result has one row, but its joined names may be NULL, and
// the callers decide whether that matters.
db::ResultSet registrationOf(db::Database& db, const MoneySide& s, const QString& docNo) {
  const auto r = db.query(sqlOf(kRegistration, s), {docNo});
  if (r.empty()) throw UserError(QStringLiteral("单据") + docNo + QStringLiteral("不存在！"));
  return r;
}

// Only the partner ledger changes here: unlike postMoney this writes no journal row or goods line
// and moves no paid-back amount, so its cancel has just the ledger to undo.
void postRegistration(db::Database& db, const RegistrationSide& s, const QString& docNo, const PostingContext& ctx) {
  const auto r = registrationOf(db, s.money, docNo);
  // The handler's name is not tested, as nothing below uses it; the ledger row takes only the u_sn
  // code.
  if (r.value(0, "partner_name").isNull())
    throw UserError(QStringLiteral("单据") + docNo + QStringLiteral("的经办人或往来单位不存在，不能审核！"));
  writePartnerRow(db, {.docNo = docNo,
                       .date = r.text(0, "k_rq"),
                       .partnerSn = r.text(0, "k_ghskh"),
                       .kind = r.text(0, "k_type"),
                       .docKind = r.text(0, "k_djlx"),
                       .docText = r.text(0, "k_djtxt"),
                       .account = r.text(0, "k_fkfs"),
                       .due = r.number(0, "k_yfje"),
                       .paid = r.number(0, "k_sfje"),
                       .discount = r.number(0, "k_yhje"),
                       .opening = r.number(0, "k_qcje"),
                       .flag = r.value(0, "k_flag").toInt(),
                       .note = r.text(0, "k_note"),
                       .handlerSn = r.text(0, "u_sn"),
                       .operatorName = r.text(0, "a_name")});
  // The amount logged is the due k_yfje, where receipts and payments log the paid k_sfje.
  writeLogAs(db, ctx.operatorName,
             QString::fromUtf8(s.auditLog) + r.text(0, "partner_name") + QStringLiteral("，金额：") + r.text(0, "k_yfje"));
}

void cancelRegistration(db::Database& db, const RegistrationSide& s, const QString& docNo, const PostingContext& ctx) {
  const auto r = registrationOf(db, s.money, docNo);
  // The registration is kept in qmx_ysyfk_dj, so deleting the ledger row leaves it in place.
  db.exec("DELETE FROM qmx_ysyfk WHERE gl_djh=?", {docNo});
  // Has to follow the delete, or the removed row would be counted again. Dues of 50, 30 and 20
  // give balances 50, 80 and 100; without the first row the others become 30 and 50.
  recalcPartnerBalances(db, r.text(0, "k_ghskh"), r.text(0, "k_type"), r.text(0, "k_rq"));
  writeLogAs(db, ctx.operatorName,
             QString::fromUtf8(s.cancelLog) + r.text(0, "partner_name") + QStringLiteral("，金额：") + r.text(0, "k_yfje"));
}

// Takes out every row the receipt's or payment's audit wrote: its ledger
// row and write-off row, its journal row and the write-off's placeholder
// goods line, and runs both recalculations from its date.
void cancelMoney(db::Database& db, const MoneySide& s, const QString& docNo, const PostingContext& ctx) {
  // A handler or partner row that has gone missing does not stop the cancel, although it would
  // stop the audit.
  const auto r = registrationOf(db, s, docNo);
  const QString date = r.text(0, "k_rq"), account = r.text(0, "k_fkfs");
  // The k_djlx test limits the second half to the write-off row, so other ledger rows that merely
  // refer to this number in gl_djh2 stay.
  db.exec("DELETE FROM qmx_ysyfk WHERE gl_djh=? OR (gl_djh2=? AND k_djlx=?)",
          {docNo, docNo, QString::fromLatin1(s.remainderPrefix)});
  db.exec("DELETE FROM qmx_xjyh WHERE gl_djh=?", {docNo});
  // One run covers both deleted rows, because the audit gave the write-off row the same partner
  // and date.
  recalcPartnerBalances(db, r.text(0, "k_ghskh"), r.text(0, "k_type"), date);
  // The placeholder goods code and the ledger flag keep other goods lines with the same gl_djh2
  // out of the delete.
  db.exec("DELETE FROM qmx_goodslist WHERE gl_djh2=? AND g_sn=? AND gl_flag=?",
          {docNo, documents::kPlaceholderGoods, QString::fromLatin1(s.ledgerFlag)});
  // Runs once the journal row is gone, so that the account's balances are worked out without it.
  recalcCashBalances(db, account, date);
  // Uses the same k_sfje the audit raised the document by, read from the registration, which the
  // deletes above do not touch.
  movePaidBack(db, s, r.text(0, "gl_djh2"), r.number(0, "k_sfje"), false);
  const QString amount = QStringLiteral("，金额：") + r.text(0, "k_sfje");
  const QString partner = r.text(0, "partner_name");
  writeLogAs(db, ctx.operatorName,
             s.cashSign > 0 ? QStringLiteral("取消审核收款，单据号：") + docNo + QStringLiteral("，客户：") + partner + amount
                            : QStringLiteral("取消审核付款，供货商：") + partner + amount);
}

}  // namespace

void registerPartnerPostings(PostingRegistry& registry) {
  for (const MoneySide* s : {&kReceipt, &kPayment}) {
    // The handlers stay in the registry after this loop ends, so they copy the pointer; the
    // constants it points to last as long as the program. Capturing by reference would leave them
    // with a dead loop variable.
    registry.registerAudit(QString::fromLatin1(s->prefix),
                           [s](db::Database& db, const QString& docNo, const PostingContext& ctx) {
                             postMoney(db, *s, docNo, ctx);
                           });
    registry.registerCancel(QString::fromLatin1(s->prefix),
                            [s](db::Database& db, const QString& docNo, const PostingContext& ctx) {
                              cancelMoney(db, *s, docNo, ctx);
                            });
  }
  // Write-off rows carry YS and YF as their k_djlx too, but postMoney writes those straight into
  // the ledger and cancelMoney removes them; the handlers here serve registrations with a number
  // of their own.
  for (const RegistrationSide* s : {&kReceivable, &kPayable}) {
    registry.registerAudit(QString::fromLatin1(s->prefix),
                           [s](db::Database& db, const QString& docNo, const PostingContext& ctx) {
                             postRegistration(db, *s, docNo, ctx);
                           });
    registry.registerCancel(QString::fromLatin1(s->prefix),
                            [s](db::Database& db, const QString& docNo, const PostingContext& ctx) {
                              cancelRegistration(db, *s, docNo, ctx);
                            });
  }
}

}  // namespace posting
