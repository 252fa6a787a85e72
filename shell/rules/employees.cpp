/*
 * Validates and writes employees and departments, and builds the employee list query. Adding and
 * changing an employee share the helper `values`, whose order must match the columns of both SQL
 * statements. The add, modify and delete functions commit as their last database step, so a thrown
 * UserError leaves before the commit. Other tables refer to employees partly by name, which is why
 * a rename is carried into them and deletion searches by name as well as by code.
 */
#include "shell/rules/employees.h"

#include "core/services/codes.h"
#include "core/services/lookups.h"
#include "core/services/pinyin.h"
#include "core/services/text.h"
#include "core/state/state.h"
#include "platform/base/usererror.h"
#include "shell/rules/operators.h"
#include "core/db/dialect.h"

namespace employees {
namespace {

// Returns the name in its stored form, so the duplicate check and the rename compare like with
// like.
QString employeeName(const EmployeeInput& in) {
  const QString name = in.name.trimmed();
  if (name.isEmpty()) throw UserError(QStringLiteral("员工姓名必须填写！"));
  return sanitizeTextKeepStar(name);
}

// exceptId keeps an employee from clashing with its own row on a change; addEmployee passes -1 to
// exclude nobody.
void checkNameFree(db::Database& db, const QString& name, qint64 exceptId) {
  if (db.scalar("select count(*) from qmx_user where u_name=? and id<>?", {name, exceptId}).toLongLong() > 0)
    throw UserError(QStringLiteral("员工姓名不能重复！"));
}

// The values of every column the dialogs write, in kColumns order.
db::Params values(const EmployeeInput& in, const QString& name) {
  // The threshold belongs to method 1 alone: 500 entered with method 0 is stored as 0.
  const int threshold = in.method == 1 ? in.threshold : 0;
  return {name,
          sanitizeTextKeepStar(pinyinCode(in.name.trimmed())),
          sanitizeTextKeepStar(in.duty.trimmed()),
          sanitizeTextKeepStar(in.tele.trimmed()),
          sanitizeTextKeepStar(in.address.trimmed()),
          sanitizeTextKeepStar(in.note.trimmed()),
          in.method,
          methodText(in.method),
          threshold,
          in.rate,
          in.cg ? 1 : 0,
          in.xs ? 1 : 0,
          in.kc ? 1 : 0,
          in.disabled ? 1 : 0,
          in.ckSn,
          in.ckName};
}

}  // namespace

db::Statement listSql(db::Database& db, bool enabledOnly) {
  // The idle "1=1" gives both variants a where clause, so the warehouse condition can be appended
  // with "and".
  db::Statement s{enabledOnly ? "select * from qmx_user where u_jy=0" : "select * from qmx_user where 1=1", {}};
  if (listsBoundToWarehouses()) s.add(" and " + ownWarehouses(db), {db::sql::listItemPattern(state::curOperatorSn)});
  return s.add(" order by id");
}

QString methodText(int method) {
  return method == 1 ? QStringLiteral("按毛利提成") : QStringLiteral("按销售额提成");
}

QString addEmployee(db::Database& db, const EmployeeInput& in) {
  const QString name = employeeName(in);
  db::ScopedTransaction t(db);
  checkNameFree(db, name, -1);
  const QString sn = nextSerial(db, "qmx_user", "u_sn");
  // The code and the sixteen shared values fill the seventeen placeholders; the last two columns
  // are a literal 0.
  db::Params p{sn};
  p += values(in, name);
  db.exec(
      "insert into qmx_user (u_sn,u_name,u_jm,u_duty,u_tele,u_address,u_note,u_tcfs,u_tctxt,u_zdlr,u_tc,u_cg,u_xs,"
      "u_kc,u_jy,ck_sn,ck_name,u_cgpl,u_xspl) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,0)",
      p);
  t.commit();
  return sn;
}

void modifyEmployee(db::Database& db, qint64 id, const EmployeeInput& in) {
  const QString name = employeeName(in);
  db::ScopedTransaction t(db);
  checkNameFree(db, name, id);
  // The old name must be read before the update overwrites it, as the rename below searches for
  // it.
  const QString oldName = db::valueText(db.scalar("select u_name from qmx_user where id=?", {id}));
  db::Params p = values(in, name);
  p << id;
  db.exec(
      "update qmx_user set u_name=?,u_jm=?,u_duty=?,u_tele=?,u_address=?,u_note=?,u_tcfs=?,u_tctxt=?,u_zdlr=?,u_tc=?,"
      "u_cg=?,u_xs=?,u_kc=?,u_jy=?,ck_sn=?,ck_name=?,u_cgpl=0,u_xspl=0 where id=?",
      p);
  // An empty old name is skipped, since it would match rows that name no employee at all.
  if (!oldName.isEmpty() && name != oldName) {
    for (const char* table : {"qmx_goodslist", "qmx_xjyh", "qmx_zcmx"})
      db.exec(QStringLiteral("update %1 set u_name=? where u_name=?").arg(QLatin1String(table)), {name, oldName});
    // kh_uname is handled as a list of names, so a plain SQL comparison would miss an entry among
    // others. Each list is edited in code and written back only if it changed.
    const db::ResultSet customers = db.query("select id,kh_uname from qmx_khxx order by id");
    for (int r = 0; r < customers.size(); ++r) {
      const QString before = customers.text(r, "kh_uname");
      const QString after = operators::renameListEntry(before, oldName, name);
      if (after != before) db.exec("update qmx_khxx set kh_uname=? where id=?", {after, customers.value(r, "id")});
    }
  }
  t.commit();
}

// Three tables are searched by the employee's name and two by the code; a single hit in one of
// them is enough to refuse.
void checkEmployeeDeletable(db::Database& db, const QString& sn) {
  if (sn == kBuiltInCode) throw UserError(QStringLiteral("系统内置员工，不能删除！"));
  const QString name = db::valueText(db.scalar("select u_name from qmx_user where u_sn=?", {sn}));
  const auto used = [&](const char* sql, const QString& value) { return db.scalar(sql, {value}).toLongLong() > 0; };
  if (used("select count(*) from qmx_goodslist where u_name=?", name) ||
      used("select count(*) from qmx_zcmx where u_name=?", name) ||
      used("select count(*) from qmx_xjyh where u_name=?", name) ||
      used("select count(*) from qmx_ysyfk where u_sn=?", sn) || used("select count(*) from qmx_yyfy where u_sn=?", sn))
    throw UserError(QStringLiteral("该员工已发生过业务，不能删除！"));
}

void deleteEmployee(db::Database& db, const QString& sn) {
  db::ScopedTransaction t(db);
  // Checked inside the transaction even if a caller has checked before, so deletion cannot bypass
  // the rule.
  checkEmployeeDeletable(db, sn);
  db.exec("delete from qmx_user where u_sn=?", {sn});
  t.commit();
}

void setDisabled(db::Database& db, qint64 id, bool on) {
  db.exec("update qmx_user set u_jy=? where id=?", {on ? 1 : 0, id});
}

QString addDept(db::Database& db, const QString& typedName) {
  const QString name = typedName.trimmed();
  if (name.isEmpty()) throw UserError(QStringLiteral("部门名称必须填写！"));
  db::ScopedTransaction t(db);
  const QString sn = nextSerial(db, "qmx_dept", "de_sn");
  db.exec("insert into qmx_dept (de_sn,de_name) values (?,?)", {sn, sanitizeText(name)});
  t.commit();
  return sn;
}

void modifyDept(db::Database& db, qint64 id, const QString& typedName) {
  const QString name = typedName.trimmed();
  if (name.isEmpty()) throw UserError(QStringLiteral("部门名称必须填写！"));
  db::ScopedTransaction t(db);
  // The old row supplies the code and name needed to find copies in qmx_goodslist, so it is read
  // before the update.
  const db::ResultSet row = db.query("select de_sn,de_name from qmx_dept where id=?", {id});
  if (row.empty()) throw UserError(QStringLiteral("该部门已不存在！"));
  const QString newName = sanitizeText(name);
  db.exec("update qmx_dept set de_name=? where id=?", {newName, id});
  // Both code and old name must match, so rows with the same ghs_sn but another ghs_name keep
  // their text.
  db.exec("update qmx_goodslist set ghs_name=? where ghs_sn=? and ghs_name=?",
          {newName, row.text(0, "de_sn"), row.text(0, "de_name")});
  t.commit();
}

// Usage is looked up by code, so renaming a department does not hide its records in qmx_yyfy.
void checkDeptDeletable(db::Database& db, const QString& sn) {
  if (sn == kBuiltInCode) throw UserError(QStringLiteral("该部门是系统内置部门，不能删除！"));
  if (db.scalar("select count(*) from qmx_yyfy where de_sn=?", {sn}).toLongLong() > 0)
    throw UserError(QStringLiteral("该部门已经在使用，不能删除！"));
}

void deleteDept(db::Database& db, const QString& sn) {
  db::ScopedTransaction t(db);
  checkDeptDeletable(db, sn);
  db.exec("delete from qmx_dept where de_sn=?", {sn});
  t.commit();
}

ComboItems deptItems(db::Database& db) {
  ComboItems items = codeComboItems(db, "qmx_dept", "de_name", "de_sn", "id", {});
  // "-1" marks an action, not a department, so a caller has to intercept it before storing the
  // selected code.
  items.push_back({kNewDeptItem, {"-1"}});
  return items;
}

}  // namespace employees
