/*
 * Writes, audits and reports rows of qmx_xjyh, where the sign of xj_je gives the direction: money
 * in is positive, money out negative. A new row starts with xj_chk '0' and a zero running balance;
 * auditing flips the flag and recalculates the accounts concerned, and cancelling flips it back
 * and recalculates again. The write routines open a transaction first and commit last, so a throw
 * or early return in between leaves nothing written. The list functions only build statements and
 * run nothing, and digitBoxes touches no database.
 */
#include "finance/rules/journal.h"

#include <cmath>

#include "core/db/statement.h"
#include "core/services/codes.h"
#include "core/services/text.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "posting/ledgers/cashjournal.h"
#include "posting/store/documentstore.h"

namespace finance {

const char* const kDigitBoxNames[10] = {"yuan", "shi", "bai", "qian", "wan", "shiwan", "baiwan", "qianwan", "yi", "shiyi"};

namespace {

// These texts are stored in xj_dlx and compared again in modifyMovement, so changing one would
// stop rows already saved from being recognised.
const QString kDeposit = QStringLiteral("现金银行收款");
const QString kWithdrawal = QStringLiteral("现金银行付款");
const QString kTransfer = QStringLiteral("现金银行转账");

// NaN passes the callers' test for zero, since NaN == 0 is false, so it is caught here. Exactly
// 1e12 is still accepted.
void checkAmount(double v) {
  if (!std::isfinite(v) || std::fabs(v) > 1e12)
    throw UserError(QStringLiteral("“%1”不是有效的数字，请重新输入！").arg(QString::number(v, 'g', 15)));
}

// The amount must arrive already signed; nothing here derives the sign from the kind.
qint64 pendingRow(db::Database& db, const QString& docNo, const QString& account, double amount,
                  const QString& kind, const QString& date, const QString& handler, const QString& note,
                  const QString& operatorName) {
  return db::insertRow(db, "qmx_xjyh",
                       {{"gl_djh", docNo},
                        {"xj_rq", date},
                        {"xj_dlx", kind},
                        {"u_name", handler},
                        {"ghs_sn", QString()},
                        {"ghs_name", QString()},
                        {"ck_name", QString()},
                        {"xj_je", amount},
                        {"xj_ljje", 0},
                        {"xj_chk", QStringLiteral("0")},
                        {"xj_kmmc", account},
                        {"xj_note", note},
                        {"a_name", operatorName}});
}

// Cents compared as integers: the balance check never turns on a binary
// remainder.
qint64 cents(double v) { return qint64(std::llround(roundTo(v, 2) * 100)); }

// Spending the whole balance is allowed: with 100.00 in the account, 100.00 passes (10000 > 10000
// is false) and 100.01 is refused.
void checkSourceBalance(db::Database& db, const QString& account, double amount) {
  if (cents(amount) > cents(posting::cashAccountBalance(db, account).toDouble()))
    throw UserError(QStringLiteral("转出的金额不能大于出款账户中的金额！"));
}

// Call it after xj_chk has been changed, in the same transaction, so the recalculation sees the
// new state. It reads rows whatever their flag, which lets audit and cancel share it; a transfer
// yields two rows and so two accounts.
void recalcRowsOf(db::Database& db, const QString& docNo) {
  const auto rows = db.query("SELECT xj_kmmc, xj_rq FROM qmx_xjyh WHERE gl_djh=? ORDER BY id", {docNo});
  for (int i = 0; i < rows.size(); ++i) posting::recalcCashBalances(db, rows.text(i, "xj_kmmc"), rows.text(i, "xj_rq"));
}

bool isMovementNumber(const QString& docNo) {
  const QString p = docNo.left(2);
  return p == QLatin1String("XJ") || p == QLatin1String("XC") || p == QLatin1String("XZ");
}

}  // namespace

QString addMovement(db::Database& db, Movement kind, const MovementInput& in, const QString& operatorName) {
  if (in.amount == 0) throw UserError(QStringLiteral("金额必须填写！"));
  if (in.handlerName.isEmpty()) throw UserError(QStringLiteral("请选择经办人！"));
  checkAmount(in.amount);
  const bool deposit = kind == Movement::Deposit;
  db::ScopedTransaction tx(db);
  // The number is drawn inside the transaction that inserts the row using it.
  const QString no = newDocNoForDate(db, "qmx_xjyh", "gl_djh", deposit ? "XJ" : "XC", in.date);
  pendingRow(db, no, in.account, deposit ? in.amount : -in.amount, deposit ? kDeposit : kWithdrawal, in.date,
             in.handlerName, sanitizeTextKeepStar(in.note.trimmed()), operatorName);
  tx.commit();
  return no;
}

void modifyMovement(db::Database& db, qint64 id, const MovementInput& in) {
  if (in.amount == 0) throw UserError(QStringLiteral("金额必须填写！"));
  if (in.handlerName.isEmpty()) throw UserError(QStringLiteral("请选择经办人！"));
  checkAmount(in.amount);
  db::ScopedTransaction tx(db);
  // The input carries no kind, so the stored one decides the sign: a withdrawal edited to 80 is
  // written as -80. Transfer rows are refused, because changing one alone would unbalance the
  // pair.
  const QString kind = db::valueText(db.scalar("SELECT xj_dlx FROM qmx_xjyh WHERE id=?", {id}));
  if (kind != kDeposit && kind != kWithdrawal) throw UserError(QStringLiteral("只能修改出款和入款信息！"));
  const double amount = kind == kDeposit ? in.amount : -in.amount;
  // The xj_chk condition makes the update itself the test for still being pending; a count other
  // than 1 means the row was not, and the throw abandons the transaction.
  if (db.exec("UPDATE qmx_xjyh SET xj_rq=?, u_name=?, xj_je=?, xj_kmmc=?, xj_note=? WHERE id=? AND xj_chk='0'",
              {in.date, in.handlerName, amount, in.account, sanitizeTextKeepStar(in.note.trimmed()), id}) != 1)
    throw UserError(QStringLiteral("该单据已审核，不能修改！"));
  tx.commit();
}

void checkTransfer(db::Database& db, const TransferInput& in) {
  if (in.from == in.to) throw UserError(QStringLiteral("出款、入款不能为同一个账户！"));
  // Written as a negation so that NaN is refused too.
  if (!(in.amount > 0)) throw UserError(QStringLiteral("金额必须大于0！"));
  if (in.handlerName.isEmpty()) throw UserError(QStringLiteral("请选择经办人！"));
  checkAmount(in.amount);
  checkSourceBalance(db, in.from, in.amount);
}

QString addTransfer(db::Database& db, const TransferInput& in, const QString& operatorName) {
  db::ScopedTransaction tx(db);
  checkTransfer(db, in);
  const QString no = newDocNoForDate(db, "qmx_xjyh", "gl_djh", "XZ", in.date);
  const QString note = sanitizeTextKeepStar(in.note.trimmed());
  // Both rows share one number and cancel out: moving 500 stores -500 on the source and 500 on the
  // target. Auditing relies on the negative row to find the source.
  pendingRow(db, no, in.from, -in.amount, kTransfer, in.date, in.handlerName, note, operatorName);
  pendingRow(db, no, in.to, in.amount, kTransfer, in.date, in.handlerName, note, operatorName);
  tx.commit();
  return no;
}

bool auditMovement(db::Database& db, const QString& docNo) {
  db::ScopedTransaction tx(db);
  // Read before the flag changes, because the balance check below must come first and needs the
  // pending rows.
  const auto rows = db.query("SELECT xj_kmmc, xj_je FROM qmx_xjyh WHERE gl_djh=? AND xj_chk='0' ORDER BY id", {docNo});
  if (rows.empty()) return false;
  // What left the source may have been spent since the transfer was saved.
  if (docNo.startsWith(QLatin1String("XZ")))
    for (int i = 0; i < rows.size(); ++i)
      if (rows.number(i, "xj_je") < 0) checkSourceBalance(db, rows.text(i, "xj_kmmc"), -rows.number(i, "xj_je"));
  db.exec("UPDATE qmx_xjyh SET xj_chk='1' WHERE gl_djh=? AND xj_chk='0'", {docNo});
  recalcRowsOf(db, docNo);
  tx.commit();
  return true;
}

bool cancelMovement(db::Database& db, const QString& docNo) {
  if (!isMovementNumber(docNo)) throw UserError(QStringLiteral("只能取消审核出款、入款和转账信息！"));
  db::ScopedTransaction tx(db);
  // No audited row under the number means nothing to undo, so false is returned before any
  // recalculation.
  if (db.exec("UPDATE qmx_xjyh SET xj_chk='0' WHERE gl_djh=? AND xj_chk='1'", {docNo}) == 0) return false;
  recalcRowsOf(db, docNo);
  tx.commit();
  return true;
}

void deleteMovement(db::Database& db, const QString& docNo) {
  db::ScopedTransaction tx(db);
  // One row past pending blocks the whole number, so a transfer is never half deleted. A number
  // without rows passes and deletes nothing.
  if (!isMovementNumber(docNo) ||
      db.scalar("SELECT count(*) FROM qmx_xjyh WHERE gl_djh=? AND xj_chk<>'0'", {docNo}).toInt() > 0)
    throw UserError(QStringLiteral("该单据已审核，不能删除！"));
  db.exec("DELETE FROM qmx_xjyh WHERE gl_djh=? AND xj_chk='0'", {docNo});
  tx.commit();
}

void recalcAccounts(db::Database& db, const QString& account, const QString& fromDate) {
  // One transaction spans all accounts, so an error in one also undoes those already recalculated.
  // A name absent from qmx_yhzh recalculates nothing.
  db::ScopedTransaction tx(db);
  const auto names = db.query("SELECT yh_name FROM qmx_yhzh ORDER BY id");
  for (int i = 0; i < names.size(); ++i)
    if (account.isEmpty() || names.text(i, "yh_name") == account)
      posting::recalcCashBalances(db, names.text(i, "yh_name"), fromDate);
  tx.commit();
}

namespace {

// Each fragment starts with AND, so the statement must already have a WHERE. Values are appended
// in the order of their placeholders, and the brackets keep the ORs from escaping the date and
// state conditions.
void addConditions(db::Statement& s, const JournalFilter& f, const char* alias) {
  const QString a = QString::fromLatin1(alias);
  if (!f.account.isEmpty()) s.add(QStringLiteral(" AND %1.xj_kmmc=?").arg(a), {f.account});
  const QString key = sanitizeText(f.key.trimmed());
  if (key.isEmpty()) return;
  const QString like = posting::likeContains(key);
  s.add(QStringLiteral(" AND (%1.gl_djh LIKE ? ESCAPE '\\' OR %1.xj_dlx LIKE ? ESCAPE '\\' OR %1.ghs_name LIKE ? "
                       "ESCAPE '\\' OR %1.xj_note LIKE ? ESCAPE '\\')")
            .arg(a),
        {like, like, like, like});
}

}  // namespace

db::Statement pendingList(const JournalFilter& f) {
  db::Statement s{"SELECT a.* FROM qmx_xjyh a WHERE a.xj_chk='0' AND a.xj_rq>=? AND a.xj_rq<=?", {f.from, f.to}};
  addConditions(s, f, "a");
  s.add(" ORDER BY a.id DESC");
  return s;
}

db::Statement detailList(const JournalFilter& f) {
  db::Statement s{"SELECT a.* FROM qmx_xjyh a WHERE a.xj_chk='1' AND a.xj_rq>=? AND a.xj_rq<=?",
                  {f.from, f.to + QStringLiteral(" 23:59:59")}};
  addConditions(s, f, "a");
  s.add(" ORDER BY a.xj_kmmc, a.xj_rq, a.id");
  return s;
}

// The first bound value belongs to the subquery, whose placeholder comes before those of the outer
// WHERE. An account without matching audited rows in the period gets no line, even if it has a
// balance.
db::Statement summaryList(const JournalFilter& f) {
  const QString end = f.to + QStringLiteral(" 23:59:59");
  // The balance honours the account but not the keyword: the last audited
  // row of the account up to the end.
  db::Statement s{"SELECT a.xj_kmmc, sum(a.xj_je) AS sfje, (SELECT b.xj_ljje FROM qmx_xjyh b WHERE b.xj_kmmc=a.xj_kmmc "
                  "AND b.xj_chk='1' AND b.xj_rq<=? ORDER BY b.xj_rq DESC, b.id DESC LIMIT 1) AS ljje "
                  "FROM qmx_xjyh a WHERE a.xj_chk='1' AND a.xj_rq>=? AND a.xj_rq<=?",
                  {end, f.from, end}};
  addConditions(s, f, "a");
  s.add(" GROUP BY a.xj_kmmc ORDER BY a.xj_kmmc");
  return s;
}

// 1234.5 becomes "1234.50": fen 0, jiao 5, integer[0] to integer[3] hold 4, 3, 2, 1 and integer[4]
// the symbol.
DigitBoxes digitBoxes(double amount, const QString& symbol) {
  // The amount's two-decimal text, from the rounded value, never its binary digits.
  const QString d = QString::number(roundTo(amount, 2), 'f', 2);
  DigitBoxes b;
  b.fen = d.right(1);
  b.jiao = d.mid(d.size() - 2, 1);
  QString whole = d.left(d.size() - 3);
  // Below one yuan the integer boxes stay empty and no symbol is placed; a negative such as -0.50
  // keeps its minus sign in the first box.
  if (whole == QLatin1String("0")) whole.clear();
  if (whole == QLatin1String("-0")) whole = QStringLiteral("-");
  int box = 0;
  for (int i = whole.size() - 1; i >= 0 && box < 10; --i) b.integer[box++] = whole.at(i);
  // Ten characters fill the array and leave no box for the symbol.
  if (box < 10 && !whole.isEmpty()) b.integer[box] = symbol;
  return b;
}

}  // namespace finance
