#include "finance/rules/expenses.h"

#include <cmath>

#include "core/services/codes.h"
#include "core/services/text.h"
#include "platform/base/usererror.h"
#include "posting/ledgers/cashjournal.h"
#include "posting/store/documentstore.h"

namespace finance {

namespace {

const ExpenseSide kExpense{"FY", "1", QStringLiteral("费用"), 0, -1, QStringLiteral("费用付款"),
                           QStringLiteral("请选择费用类型！")};
const ExpenseSide kIncome{"SR", "2", QStringLiteral("收入"), 1, 1, QStringLiteral("收入收款"),
                          QStringLiteral("请选择收入类型！")};

QString cleanNote(const QString& note) { return sanitizeText(note.trimmed()).left(50); }

void refuseForeign(const QString& docNo, const char* what) {
  if (!isOwnEntry(docNo))
    throw UserError(QStringLiteral("该信息由其它单据生成，不能") + QString::fromUtf8(what) + QStringLiteral("！"));
}

}  // namespace

const ExpenseSide& expenseSide() { return kExpense; }
const ExpenseSide& incomeSide() { return kIncome; }

const ExpenseSide* sideOfFlag(const QString& flag) {
  if (flag == kExpense.flag) return &kExpense;
  if (flag == kIncome.flag) return &kIncome;
  return nullptr;
}

bool isOwnEntry(const QString& docNo) {
  const QString p = docNo.left(2);
  return p == kExpense.prefix || p == kIncome.prefix;
}

void checkExpense(const ExpenseSide& side, const ExpenseInput& in) {
  if (in.amount == 0) throw UserError(QStringLiteral("金额必须填写！"));
  if (in.type.trimmed().isEmpty()) throw UserError(side.noType);
  if (in.handlerSn.isEmpty()) throw UserError(QStringLiteral("请选择经办人！"));
  if (in.deptSn.isEmpty() || in.deptSn == QLatin1String("-1")) throw UserError(QStringLiteral("请选择部门！"));
  if (!std::isfinite(in.amount) || std::fabs(in.amount) > 1e12)
    throw UserError(QStringLiteral("“%1”不是有效的数字，请重新输入！").arg(QString::number(in.amount, 'g', 15)));
}

QString addExpense(db::Database& db, const ExpenseSide& side, const ExpenseInput& in, const QString& operatorName) {
  checkExpense(side, in);
  db::ScopedTransaction tx(db);
  const QString no = newDocNoForDate(db, "qmx_yyfy", "gl_djh", side.prefix, in.date);
  db::insertRow(db, "qmx_yyfy",
                {{"fy_rq", in.date},
                 {"gl_djh", no},
                 {"fy_lx", in.type},
                 {"fy_je", side.sign * in.amount},
                 {"fy_flag", side.flag},
                 {"u_sn", in.handlerSn},
                 {"de_sn", in.deptSn},
                 {"fy_kmmc", in.account},
                 {"fy_chk", QStringLiteral("0")},
                 {"fy_note", cleanNote(in.note)},
                 {"a_name", operatorName},
                 {"fy_sc", side.section}});
  tx.commit();
  return no;
}

void modifyExpense(db::Database& db, qint64 id, const ExpenseInput& in) {
  db::ScopedTransaction tx(db);
  const auto r = db.query("SELECT gl_djh, fy_flag FROM qmx_yyfy WHERE id=?", {id});
  if (r.empty()) throw UserError(QStringLiteral("该信息已被删除！"));
  refuseForeign(r.text(0, "gl_djh"), "修改");
  const ExpenseSide* side = sideOfFlag(r.text(0, "fy_flag"));
  if (!side) throw UserError(QStringLiteral("该信息由其它单据生成，不能修改！"));
  checkExpense(*side, in);
  if (db.exec("UPDATE qmx_yyfy SET fy_rq=?, fy_lx=?, u_sn=?, de_sn=?, fy_kmmc=?, fy_je=?, fy_note=? "
              "WHERE id=? AND fy_chk='0'",
              {in.date, in.type, in.handlerSn, in.deptSn, in.account, side->sign * in.amount, cleanNote(in.note), id}) != 1)
    throw UserError(QStringLiteral("该单据已审核，不能修改！"));
  tx.commit();
}

void deleteExpense(db::Database& db, const QString& docNo) {
  refuseForeign(docNo, "删除");
  db::ScopedTransaction tx(db);
  if (db.scalar("SELECT count(*) FROM qmx_yyfy WHERE gl_djh=? AND fy_chk<>'0'", {docNo}).toInt() > 0)
    throw UserError(QStringLiteral("该单据已审核，不能删除！"));
  db.exec("DELETE FROM qmx_yyfy WHERE gl_djh=? AND fy_chk='0'", {docNo});
  tx.commit();
}

bool auditExpense(db::Database& db, const QString& docNo, const QString& auditorName) {
  db::ScopedTransaction tx(db);
  const auto r = db.query(
      "SELECT a.fy_rq, a.fy_flag, a.fy_je, a.fy_kmmc, a.fy_note, b.u_name, c.de_name FROM qmx_yyfy a "
      "LEFT JOIN qmx_user b ON b.u_sn=a.u_sn LEFT JOIN qmx_dept c ON c.de_sn=a.de_sn "
      "WHERE a.gl_djh=? AND a.fy_chk='0' ORDER BY a.id",
      {docNo});
  if (r.empty()) return false;
  if (db.exec("UPDATE qmx_yyfy SET fy_chk='1' WHERE gl_djh=? AND fy_chk='0'", {docNo}) != r.size()) return false;
  const QString account = r.text(0, "fy_kmmc");
  // Another document's entry keeps the journal row that document wrote.
  if (isOwnEntry(docNo) && account != kNotBooked) {
    db::insertRow(db, "qmx_xjyh",
                  {{"gl_djh", docNo},
                   {"xj_rq", r.text(0, "fy_rq")},
                   {"xj_dlx", r.text(0, "fy_flag") == kExpense.flag ? kExpense.journalKind : kIncome.journalKind},
                   {"u_name", r.text(0, "u_name")},
                   {"ghs_sn", QString()},
                   {"ghs_name", r.text(0, "de_name")},
                   {"ck_name", QString()},
                   {"xj_je", r.number(0, "fy_je")},
                   {"xj_ljje", 0},
                   {"xj_chk", QStringLiteral("1")},
                   {"xj_kmmc", account},
                   {"xj_note", r.text(0, "fy_note")},
                   {"a_name", auditorName}});
    posting::recalcCashBalances(db, account, r.text(0, "fy_rq"));
  }
  tx.commit();
  return true;
}

bool cancelExpense(db::Database& db, const QString& docNo) {
  refuseForeign(docNo, "取消审核");
  db::ScopedTransaction tx(db);
  const auto r = db.query("SELECT fy_rq, fy_kmmc FROM qmx_yyfy WHERE gl_djh=? AND fy_chk='1' ORDER BY id", {docNo});
  if (r.empty()) return false;
  if (db.exec("UPDATE qmx_yyfy SET fy_chk='0' WHERE gl_djh=? AND fy_chk='1'", {docNo}) != r.size()) return false;
  // The rows the audit booked, under whichever account they stand.
  const auto booked = db.query("SELECT DISTINCT xj_kmmc FROM qmx_xjyh WHERE gl_djh=?", {docNo});
  db.exec("DELETE FROM qmx_xjyh WHERE gl_djh=?", {docNo});
  for (int i = 0; i < booked.size(); ++i) posting::recalcCashBalances(db, booked.text(i, "xj_kmmc"), r.text(0, "fy_rq"));
  tx.commit();
  return true;
}

bool auditAfterExpenseSave(db::Database& db, const QString& docNo, const QString& auditorName, bool saveAlsoAudits,
                           bool holdsAuditRight) {
  if (!saveAlsoAudits || !holdsAuditRight) return false;
  return auditExpense(db, docNo, auditorName);
}

namespace {

QString typeName(const QString& name) { return sanitizeText(name.trimmed()).left(32); }
QString typeNote(const QString& note) { return sanitizeText(note.trimmed()).left(100); }

}  // namespace

void addExpenseType(db::Database& db, const QString& name, const QString& note, int direction) {
  const QString n = typeName(name);
  if (n.isEmpty()) return;
  db::ScopedTransaction tx(db);
  if (db.scalar("SELECT count(*) FROM qmx_fylx WHERE fy_lx=?", {n}).toInt() > 0)
    throw UserError(QStringLiteral("类型已经存在，不能加入！"));
  db::insertRow(db, "qmx_fylx", {{"fy_lx", n}, {"fy_fx", direction}, {"fy_note", typeNote(note)}});
  tx.commit();
}

void modifyExpenseType(db::Database& db, qint64 id, const QString& name, const QString& note) {
  const QString n = typeName(name);
  if (n.isEmpty()) return;
  db::ScopedTransaction tx(db);
  if (db.scalar("SELECT count(*) FROM qmx_fylx WHERE fy_lx=? AND id<>?", {n, id}).toInt() > 0)
    throw UserError(QStringLiteral("类型已经存在，不能加入！"));
  db.exec("UPDATE qmx_fylx SET fy_lx=?, fy_note=? WHERE id=?", {n, typeNote(note), id});
  tx.commit();
}

void checkExpenseTypeDeletable(db::Database& db, const QString& name) {
  if (name == kExpense.section || name == kIncome.section) throw UserError(QStringLiteral("系统内置类型，不能删除！"));
  if (db.scalar("SELECT count(*) FROM qmx_yyfy WHERE fy_lx=?", {name}).toInt() > 0)
    throw UserError(QStringLiteral("该项目类型已发生业务，不能删除！"));
}

void deleteExpenseType(db::Database& db, const QString& name) {
  db::ScopedTransaction tx(db);
  checkExpenseTypeDeletable(db, name);
  db.exec("DELETE FROM qmx_fylx WHERE fy_lx=?", {name});
  tx.commit();
}

namespace {

db::Statement entries(const ExpenseFilter& f, const char* chk) {
  db::Statement s{QStringLiteral("SELECT a.*, b.u_name, c.de_name FROM qmx_yyfy a JOIN qmx_user b ON b.u_sn=a.u_sn "
                                 "JOIN qmx_dept c ON c.de_sn=a.de_sn WHERE a.fy_chk='%1' AND a.fy_rq>=? AND a.fy_rq<=?")
                      .arg(QString::fromLatin1(chk)),
                  {f.from, f.to + QStringLiteral(" 23:59:59")}};
  if (!f.type.isEmpty() && f.type != kAllTypes) s.add(" AND a.fy_lx=?", {f.type});
  if (!f.deptSn.isEmpty() && f.deptSn != QLatin1String("-1")) s.add(" AND a.de_sn=?", {f.deptSn});
  return s;
}

}  // namespace

db::Statement pendingExpenses(const ExpenseFilter& f) {
  db::Statement s = entries(f, "0");
  s.add(" ORDER BY a.id");
  return s;
}

db::Statement auditedExpenses(const ExpenseFilter& f) {
  db::Statement s = entries(f, "1");
  s.add(" AND a.fy_flag IN ('1','2')");
  const QString key = sanitizeText(f.key.trimmed());
  if (!key.isEmpty()) {
    const QString like = posting::likeContains(key);
    s.add(" AND (a.gl_djh LIKE ? ESCAPE '\\' OR a.fy_kmmc LIKE ? ESCAPE '\\' OR a.fy_note LIKE ? ESCAPE '\\' "
          "OR b.u_name LIKE ? ESCAPE '\\')",
          {like, like, like, like});
  }
  s.add(" ORDER BY a.id DESC");
  return s;
}

db::Statement expenseSummary(const ExpenseFilter& f) {
  db::Statement s{"SELECT c.de_name, a.fy_lx, sum(a.fy_je) AS fyje, d.fy_note FROM qmx_yyfy a "
                  "JOIN qmx_user b ON b.u_sn=a.u_sn JOIN qmx_dept c ON c.de_sn=a.de_sn "
                  "JOIN qmx_fylx d ON d.fy_lx=a.fy_lx "
                  "WHERE a.fy_chk='1' AND a.fy_flag IN ('1','2') AND a.fy_rq>=? AND a.fy_rq<=?",
                  {f.from, f.to + QStringLiteral(" 23:59:59")}};
  if (!f.type.isEmpty() && f.type != kAllTypes) s.add(" AND a.fy_lx=?", {f.type});
  if (!f.deptSn.isEmpty() && f.deptSn != QLatin1String("-1")) s.add(" AND a.de_sn=?", {f.deptSn});
  const QString key = sanitizeText(f.key.trimmed());
  if (!key.isEmpty()) {
    const QString like = posting::likeContains(key);
    s.add(" AND (a.gl_djh LIKE ? ESCAPE '\\' OR a.fy_kmmc LIKE ? ESCAPE '\\' OR a.fy_note LIKE ? ESCAPE '\\')",
          {like, like, like});
  }
  s.add(" GROUP BY c.de_name, a.fy_lx, d.fy_note, d.id ORDER BY d.id, c.de_name");
  return s;
}

db::Statement expenseById(qint64 id) {
  return {"SELECT a.*, b.u_name, c.de_name FROM qmx_yyfy a LEFT JOIN qmx_user b ON b.u_sn=a.u_sn "
          "LEFT JOIN qmx_dept c ON c.de_sn=a.de_sn WHERE a.id=?",
          {id}};
}

}  // namespace finance
