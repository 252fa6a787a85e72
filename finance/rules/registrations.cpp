/*
 * Keeps one-line money documents in qmx_ysyfk_dj, from input checks and saving through audit,
 * cancel, listing and the voucher balance. A MoneyKind found by its prefix steers the work: it
 * carries the screen texts, while the registry entry behind the same prefix decides the side, the
 * amount column and whether an account is involved. Adding, auditing and cancelling go through
 * posting::DocumentStore. Modify and delete write the table directly, each in its own transaction,
 * and only touch a row whose k_check is still 0. Refusals meant for the user are thrown as
 * UserError.
 */
#include "finance/rules/registrations.h"

#include <cmath>
#include <stdexcept>

#include "core/documents/documents.h"
#include "core/services/codes.h"
#include "core/services/lookups.h"
#include "core/services/oplog.h"
#include "core/services/text.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "posting/store/documentstore.h"
#include "posting/ledgers/partnerledger.h"
#include "core/db/dialect.h"

namespace finance {

namespace {

// YF and SK start as copies of YS, and FK as a copy of YF, so a field not set again below keeps
// the text of its source. SK, for instance, takes noPartner "请选择客户！" from YS, and FK takes
// partnerCaption "供货商名称" from YF. A changed or new field in YS therefore reaches the other kinds
// unless they override it.
std::vector<MoneyKind> makeKinds() {
  MoneyKind ys{.prefix = "YS",
               .kindText = "增加应收款",
               .method = "应收款",
               .screenTitle = "应收款登记",
               .addTitle = "增加应收款",
               .modiTitle = "修改应收款",
               .amountLabel = "应收金额：",
               .balanceLabel = "应收金额：",
               .accountLabel = "",
               .zeroAmount = "应收款不能为0！",
               .noPartner = "请选择客户！",
               .noAccount = "",
               .auditQuestion = "您确定要审核该应收款信息吗！",
               .deleteQuestion = "您确定要删除该应收款信息吗！",
               .addLog = "增加应收款，客户：",
               .modiLog = "修改应收款，客户：",
               .openRight = 1,
               .partnerCaption = "客户名称",
               .amountCaption = "应收金额",
               .listTitle = "应收款登记表",
               .voucherTemplate = "report/ysyfysk.fr3",
               .listTemplate = "",
               .listDataset = ""};
  MoneyKind yf = ys;
  yf.prefix = "YF";
  yf.kindText = "增加应付款";
  yf.method = "应付款";
  yf.screenTitle = "应付款登记";
  yf.addTitle = "增加应付款";
  yf.modiTitle = "修改应付款";
  yf.amountLabel = yf.balanceLabel = "应付金额：";
  yf.zeroAmount = "应付款不能为0！";
  yf.noPartner = "请选择供货商！";
  yf.auditQuestion = "您确定要审核该应付款信息吗！";
  yf.deleteQuestion = "您确定要删除该应付款信息吗！";
  yf.addLog = "增加未审核应付款，供货商：";
  yf.modiLog = "修改未审核应付款，供货商：";
  yf.openRight = 4;
  yf.partnerCaption = "供货商名称";
  yf.amountCaption = "应付金额";
  yf.listTitle = "应付款登记表";
  yf.voucherTemplate = "report/ysyfyfk.fr3";

  MoneyKind sk = ys;
  sk.prefix = "SK";
  sk.kindText = "收款";
  // A receipt stores its account in k_fkfs (see moneyFields), so the method text copied from YS is
  // cleared.
  sk.method = "";
  sk.screenTitle = "收款登记";
  sk.addTitle = "增加收款";
  sk.modiTitle = "修改收款";
  sk.amountLabel = "收款金额：";
  sk.accountLabel = "收款账户：";
  sk.zeroAmount = "收款不能为0！";
  sk.noAccount = "请选择收款账户！";
  sk.auditQuestion = "您确定要审核该收款信息吗！";
  sk.addLog = "增加收款，客户：";
  sk.modiLog = "修改收款，客户：";
  sk.openRight = 2;
  sk.amountCaption = "收款金额";
  sk.listTitle = "收款登记表";
  sk.voucherTemplate = "report/ysyfskd.fr3";
  sk.listTemplate = "report/ysksk.fr3";
  sk.listDataset = "ysksk";

  MoneyKind fk = yf;
  fk.prefix = "FK";
  fk.kindText = "付款";
  fk.method = "";
  fk.screenTitle = "付款登记";
  fk.addTitle = "增加付款";
  fk.modiTitle = "修改付款";
  fk.amountLabel = "付款金额：";
  fk.accountLabel = "付款账户：";
  fk.zeroAmount = "付款不能为0！";
  fk.noAccount = "请选择付款账户！";
  fk.auditQuestion = "您确定要审核该付款信息吗！";
  fk.deleteQuestion = "您确定要删除该付款信息吗！";
  fk.addLog = "增加付款，供货商：";
  fk.modiLog = "修改付款，供货商：";
  fk.openRight = 5;
  fk.amountCaption = "付款金额";
  fk.listTitle = "付款登记表";
  fk.voucherTemplate = "report/ysyffkd.fr3";
  fk.listTemplate = "report/yfkfk.fr3";
  fk.listDataset = "yfkfk";
  return {ys, yf, sk, fk};
}

// The prefix must be known to the document registry, because the lookup result is dereferenced as
// it comes.
const documents::TDocKind& docKind(const MoneyKind& k) { return *documents::kindByPrefix(k.prefix); }

}  // namespace

bool MoneyKind::customer() const { return docKind(*this).side == documents::Side::Customer; }
bool MoneyKind::cash() const { return docKind(*this).writesCashJournal; }
// Must agree with moneyFields, which puts the amount of a receipt or payment in the paid column
// and that of the other kinds in the payable one.
QString MoneyKind::amountColumn() const {
  const documents::Header& h = docKind(*this).header;
  return cash() ? h.paid : h.payable;
}
QString MoneyKind::cancelQuestion() const { return docKind(*this).texts.cancelQuestion; }
int MoneyKind::auditRight() const { return docKind(*this).cancelRight.position; }

namespace {

// The amount as the log shows it: its shortest decimal text.
QString amountText(double amount) { return roundedText(amount, 6); }

// The registration's own columns beyond the store's header columns.
db::Row moneyFields(const MoneyKind& k, const RegistrationInput& in, const QString& note) {
  // The amount lands in exactly one of k_yfje and k_sfje. An SK of 500 with a write-off of 20
  // gives k_yfje 0, k_sfje 500, k_mlje 20 and k_flag -1. A YS of 500 gives k_yfje 500, k_sfje 0
  // and k_flag 1, and its k_mlje is 0 whatever writeOff holds.
  return {{"k_fkfs", k.cash() ? in.account : k.method},
          {"k_yfje", k.cash() ? 0.0 : in.amount},
          {"k_sfje", k.cash() ? in.amount : 0.0},
          {"k_yhje", 0},
          {"k_qcje", 0},
          {"k_ljje", 0},
          {"k_mlje", k.cash() ? in.writeOff : 0.0},
          {"k_flag", k.flag()},
          {"k_type", k.ledgerKind()},
          {"k_djlx", k.prefix},
          {"k_djtxt", in.kindText.isEmpty() ? k.kindText : in.kindText},
          {"gl_djh2", in.relatedNo},
          {"k_note", note},
          {"u_sn", in.handlerSn}};
}

// The cut to 64 comes last, so it applies to the text as it is stored. A notePrefix is put in
// front afterwards by addRegistration and does not count towards the 64.
QString cleanNote(const QString& note) { return sanitizeTextKeepStar(note.trimmed()).left(64); }

}  // namespace

// The list is built once, on the first call, and never changed, so the returned reference stays
// valid and callers may keep it.
const MoneyKind& moneyKind(const QString& prefix) {
  static const std::vector<MoneyKind> kinds = makeKinds();
  for (const MoneyKind& k : kinds)
    if (k.prefix == prefix) return k;
  throw std::invalid_argument("not a registration kind: " + prefix.toStdString());
}

// The first check that fails decides the message, so the order here is what the user notices. Both
// add and modify call this before they write anything.
void checkRegistration(const MoneyKind& k, const RegistrationInput& in) {
  if (in.partnerSn.isEmpty()) throw UserError(k.noPartner);
  // Only exactly zero is refused; a negative amount passes.
  if (in.amount == 0) throw UserError(k.zeroAmount);
  if (in.handlerSn.isEmpty()) throw UserError(QStringLiteral("经办人不能为空！"));
  // An empty account would journal the money on no account.
  if (k.cash() && in.account.trimmed().isEmpty()) throw UserError(k.noAccount);
  // NaN compares unequal to 0 and so gets past the zero check; it is caught here together with
  // infinities. A magnitude of exactly 1e12 is still accepted. The write-off is tested for every
  // kind, even where moneyFields stores 0 for it.
  for (double v : {in.amount, in.writeOff})
    if (!std::isfinite(v) || std::fabs(v) > 1e12)
      throw UserError(QStringLiteral("“%1”不是有效的数字，请重新输入！").arg(QString::number(v, 'g', 15)));
}

QString previewNumber(db::Database& db, const MoneyKind& k, const QString& date) {
  return newDocNoForDate(db, "qmx_ysyfk", "gl_djh", k.prefix, date);
}

QString addRegistration(db::Database& db, const MoneyKind& k, const RegistrationInput& in, const QString& operatorName,
                        const QString& partnerName) {
  checkRegistration(k, in);
  posting::SaveInput save;
  save.date = in.date;
  // Without a name the partner's number stands in, so the text is not left blank.
  save.partnerText = partnerName.isEmpty() ? in.partnerSn : partnerName;
  save.partnerSn = in.partnerSn;
  save.fields = moneyFields(k, in, in.notePrefix + cleanNote(in.note));
  // The log line is handed to the store so that it is written as part of the save, through the
  // database handle the store passes in. The captures are references to this function's
  // parameters, which are still alive while save() runs below.
  save.after.push_back([&](db::Database& d, const QString&) {
    writeLogAs(d, operatorName, k.addLog + partnerName + QStringLiteral("，金额：") + amountText(in.amount));
  });
  return posting::DocumentStore(db, docKind(k)).save(save);
}

void modifyRegistration(db::Database& db, const MoneyKind& k, qint64 id, const RegistrationInput& in,
                        const QString& operatorName, const QString& partnerName) {
  checkRegistration(k, in);
  db::ScopedTransaction tx(db);
  // The statement grows piece by piece. Values are bound by position, so each added piece must
  // bring its values in the order of its question marks.
  db::Statement s{"UPDATE qmx_ysyfk_dj SET a_name=?, u_sn=?, k_note=?, k_rq=?",
                  {operatorName, in.handlerSn, cleanNote(in.note), in.date}};
  if (k.cash())
    s.add(", k_fkfs=?, k_sfje=?, k_mlje=?", {in.account, in.amount, in.writeOff});
  else
    s.add(", k_yfje=?", {in.amount});
  // Only while pending, as the database has it now.
  s.add(" WHERE id=? AND k_djlx=? AND coalesce(k_check,0)=0", {id, k.prefix});
  // The WHERE clause does the checking, which leaves no gap between looking at the state and
  // writing. A count of 0 can also mean that the row is gone or belongs to another kind; the
  // message is the same. The throw skips both the log line and the commit.
  if (db.exec(s) != 1) throw UserError(QStringLiteral("该单据已审核，不能修改！"));
  // Written before the commit, so the change and its log line are kept together.
  writeLogAs(db, operatorName, k.modiLog + partnerName + QStringLiteral("，金额：") + amountText(in.amount));
  tx.commit();
}

void deleteRegistration(db::Database& db, const MoneyKind& k, qint64 id) {
  db::ScopedTransaction tx(db);
  // Only while pending, as the database has it now. A registration's
  // delete writes no log line (the store's delete of documents does). A
  // pending settlement of a document has not touched its paid-back amount
  // (only the audit raises it), so nothing is taken back here.
  if (db.exec("DELETE FROM qmx_ysyfk_dj WHERE id=? AND k_djlx=? AND coalesce(k_check,0)=0", {id, k.prefix}) != 1)
    throw UserError(QStringLiteral("该单据已审核，不能删除！"));
  tx.commit();
}

bool auditRegistration(db::Database& db, const MoneyKind& k, const QString& docNo, const posting::PostingContext& ctx) {
  posting::DocumentStore::AuditCall call;
  call.docNo = docNo;
  // A document that is no longer pending is an ordinary outcome here: the caller gets false, and
  // auditAll simply leaves it out of its count.
  call.quietWhenUnsaved = true;
  return posting::DocumentStore(db, docKind(k)).audit(call, ctx);
}

bool auditAfterSave(db::Database& db, const MoneyKind& k, const QString& docNo, const posting::PostingContext& ctx,
                    bool saveAlsoAudits, bool holdsAuditRight) {
  // False thus has two causes: the audit was not attempted, or auditRegistration found nothing
  // left to audit.
  if (!saveAlsoAudits || !holdsAuditRight) return false;
  return auditRegistration(db, k, docNo, ctx);
}

bool cancelRegistration(db::Database& db, const MoneyKind& k, const QString& docNo,
                        const posting::PostingContext& ctx) {
  posting::CancelOptions o;
  o.batch = true;  // the screen asks its own question first
  // With the store's rights check switched off, the caller has to test the position given by
  // auditRight() first.
  o.checkRights = false;
  return posting::DocumentStore(db, docKind(k)).cancel(docNo, ctx, o);
}

AuditAllResult auditAll(db::Database& db, const MoneyKind& k, const QStringList& listedNumbers,
                        const QStringList& pendingNumbers, const posting::PostingContext& ctx) {
  // The two counts have different bases. With 10 numbers listed, 4 of them pending and one of
  // those audited elsewhere meanwhile, listed is 10 and audited is 3. An exception from one number
  // ends the loop, and the numbers after it are not tried.
  AuditAllResult r;
  r.listed = int(listedNumbers.size());
  for (const QString& no : pendingNumbers)
    if (auditRegistration(db, k, no, ctx)) ++r.audited;
  return r;
}

QString auditAllQuestion() {
  return QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n如需审核某个单据，请按右键！");
}

QString auditAllReport(const AuditAllResult& r) {
  return QStringLiteral("审核完成，共 ") + QString::number(r.listed) + QStringLiteral(" 个单据，") +
         QStringLiteral("\r\n\r\n") + QStringLiteral("审核成功 ") + QString::number(r.audited) +
         QStringLiteral(" 个单据。");
}

db::Statement registrationList(const db::Database& db, const MoneyKind& k, const RegistrationFilter& f) {
  const QString p = k.partnerPrefix();
  // Only the kind's own table and column names are spliced into the text; what the user enters is
  // bound. Both joins are inner, so a registration whose staff or partner row does not exist is
  // not listed. The end date gets a time appended: "2024-05-31" becomes "2024-05-31 23:59:59",
  // which keeps entries made during the last day in the period.
  db::Statement s{QStringLiteral("SELECT a.*, b.u_name, c.%1_name AS partner_name, c.%1_name FROM qmx_ysyfk_dj a "
                                 "JOIN qmx_user b ON b.u_sn=a.u_sn JOIN %2 c ON c.%1_sn=a.k_ghskh "
                                 "WHERE a.k_djlx=? AND a.k_rq>=? AND a.k_rq<=?")
                      .arg(p, k.partnerTable()),
                  {k.prefix, f.from, f.to + QStringLiteral(" 23:59:59")}};
  // Disabled partners are left out only for a bound operator; without that binding they stay in
  // the list.
  if (!f.boundOperatorSn.isEmpty())
    s.add(QStringLiteral(" AND c.%1_forbid=0 AND ").arg(p) + ownWarehouses(db, QStringLiteral("c")),
          {db::sql::listItemPattern(f.boundOperatorSn)});
  // A typed name filters by the partner picked last; none picked: no rows.
  if (f.partnerNamed) s.add(" AND a.k_ghskh=?", {f.partnerSn});
  // Tested after cleaning, so a key that is blank or cleans down to nothing adds no condition.
  const QString key = sanitizeText(f.key.trimmed());
  if (!key.isEmpty()) {
    const QString like = posting::likeContains(key);
    s.add(" AND (a.gl_djh LIKE ? ESCAPE '\\' OR a.k_note LIKE ? ESCAPE '\\')", {like, like});
  }
  s.add(" ORDER BY a.id DESC");
  return s;
}

QString voucherBalance(db::Database& db, const MoneyKind& k, const QString& docNo, const QString& totalDecimals) {
  const auto r = db.query("SELECT k_ghskh, k_yfje, coalesce(k_check,0) AS chk FROM qmx_ysyfk_dj WHERE gl_djh=?", {docNo});
  if (r.empty()) return QStringLiteral("0");
  const QString balance = posting::partnerBalance(db, r.text(0, "k_ghskh"), k.ledgerKind(), totalDecimals);
  // An audited registration is already in the partner's balance, and adding it again would count
  // it twice. A pending YS of 300 on a balance of 1200 shows 1500, while a receipt or payment
  // shows the plain balance, pending or not.
  if (k.cash() || r.value(0, "chk").toInt() != 0) return balance;
  return roundedText(balance.toDouble() + r.number(0, "k_yfje"), totalDecimals.toInt());
}

}  // namespace finance
