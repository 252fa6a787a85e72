/*
 * Adds, changes, copies and deletes rows of qmx_role and qmx_admin under the rules for names,
 * administrators and use. Adding and changing validate the typed texts first, then open a
 * transaction that holds the duplicate check and the write together. Administrator rights are
 * judged from the Actor passed in, and an operator's new name is carried into the warehouse lists
 * through renameListEntry. copyOperator and pasteOperator hand an operator on in a CopyBuffer,
 * which takes the stored password column as it is.
 */
#include "shell/rules/operators.h"

#include "core/services/codes.h"
#include "core/services/password.h"
#include "core/services/text.h"
#include "core/state/state.h"
#include "platform/base/usererror.h"

namespace operators {
namespace {

using state::kAdminRole;
const QString& kAdminOperator = kBuiltInCode;

QString adminOnly() { return QStringLiteral("只有系统管理员才能使用此功能！"); }

// Emptiness is tested on the trimmed text, so a name made of blanks is refused as well.
QString roleName(const QString& typed) {
  const QString name = typed.trimmed();
  if (name.isEmpty()) throw UserError(QStringLiteral("角色名称必须填写！"));
  return sanitizeTextKeepStar(name);
}

// exceptId keeps the row being edited out of the count, so saving a role under its unchanged name
// passes. addRole passes -1 because a new role has no row to leave out.
void checkRoleNameFree(db::Database& db, const QString& name, qint64 exceptId) {
  if (db.scalar("select count(*) from qmx_role where r_name=? and id<>?", {name, exceptId}).toLongLong() > 0)
    throw UserError(QStringLiteral("角色名称已经存在，请重新输入！"));
}

constexpr const char* kRightColumns[] = {"cggl", "xsgl", "kcgl", "wlzk", "tjgl", "rcgl", "qtcz"};

// QStringList::value gives an empty string past the end, so a list of three texts still fills
// seven placeholders, and an eighth text is ignored. The order must match the columns written out
// in addRole and modifyRole.
db::Params rightParams(const QStringList& rights) {
  db::Params p;
  for (int i = 0; i < 7; ++i) p << rights.value(i);
  return p;
}

// Two blank passwords count as equal and pass here; modifyOperator takes that to mean that the
// stored password stays.
QString operatorName(const OperatorInput& in) {
  const QString name = in.name.trimmed();
  if (name.isEmpty()) throw UserError(QStringLiteral("用户名称必须填写！"));
  if (in.password.trimmed() != in.password2.trimmed()) throw UserError(QStringLiteral("两次密码输入不一致！"));
  return sanitizeTextKeepStar(name);
}

void checkOperatorNameFree(db::Database& db, const QString& name, qint64 exceptId) {
  if (db.scalar("select count(*) from qmx_admin where a_name=? and id<>?", {name, exceptId}).toLongLong() > 0)
    throw UserError(QStringLiteral("用户名称不能重复！"));
}

// Disabled administrators are not counted. modifyOperator asks before its update, so the operator
// being changed is still part of the number.
int enabledAdministrators(db::Database& db) {
  return int(db.scalar("select count(*) from qmx_admin where r_sn=? and a_jyt=0", {kAdminRole}).toLongLong());
}

}  // namespace

bool Actor::isAdmin() const { return roleSn == kAdminRole; }

QString addRole(db::Database& db, const QString& typedName, const QStringList& rights) {
  const QString name = roleName(typedName);
  db::ScopedTransaction t(db);
  checkRoleNameFree(db, name, -1);
  const QString sn = nextSerial(db, "qmx_role", "r_sn");
  db::Params p{sn, name};
  p += rightParams(rights);
  db.exec("insert into qmx_role (r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,qtcz) values (?,?,?,?,?,?,?,?,?)", p);
  t.commit();
  return sn;
}

void modifyRole(db::Database& db, qint64 id, const QString& typedName, const QStringList& rights) {
  const QString name = roleName(typedName);
  db::ScopedTransaction t(db);
  checkRoleNameFree(db, name, id);
  db::Params p{name};
  p += rightParams(rights);
  p << id;
  db.exec("update qmx_role set r_name=?,cggl=?,xsgl=?,kcgl=?,wlzk=?,tjgl=?,rcgl=?,qtcz=? where id=?", p);
  t.commit();
}

void checkRoleDeletable(db::Database& db, const QString& roleSn) {
  // Use is tested first: while an operator holds the administrator role the message is that it is
  // in use, and the second message appears only once nobody holds it.
  if (db.scalar("select count(*) from qmx_admin where r_sn=?", {roleSn}).toLongLong() > 0)
    throw UserError(QStringLiteral("该角色已在使用，不能删除！"));
  if (roleSn == kAdminRole) throw UserError(QStringLiteral("系统管理员不能删除！"));
}

void deleteRole(db::Database& db, const QString& roleSn) {
  db::ScopedTransaction t(db);
  // The check shares the transaction with the delete, so the use count and the removal belong to
  // one unit of work.
  checkRoleDeletable(db, roleSn);
  db.exec("delete from qmx_role where r_sn=?", {roleSn});
  t.commit();
}

QString addOperator(db::Database& db, const OperatorInput& in, const Actor& actor) {
  const QString name = operatorName(in);
  // Only an administrator makes administrators: role management,
  // initialisation and closing are theirs alone.
  if (in.roleSn == kAdminRole && !actor.isAdmin()) throw UserError(adminOnly());
  // Hashing is slow on purpose: done before the write lock is taken.
  const QString hash = passwords::hash(passwords::normalize(in.password));
  db::ScopedTransaction t(db);
  checkOperatorNameFree(db, name, -1);
  const QString sn = nextSerial(db, "qmx_admin", "a_sn");
  db.exec("insert into qmx_admin (a_sn,a_name,r_sn,a_zreoje,a_pwd,a_pos,a_jy,a_jyt) values (?,?,?,?,?,?,0,0)",
          {sn, name, in.roleSn, in.writeOffLimit, hash, in.posSupervisor ? 1 : 0});
  t.commit();
  return sn;
}

void modifyOperator(db::Database& db, qint64 id, const OperatorInput& in, const Actor& actor) {
  const QString name = operatorName(in);
  // A blank password leaves newHash empty, which further down means that a_pwd is not touched.
  // Hashing comes before the transaction for the same reason as in addOperator.
  const QString newHash =
      in.password.trimmed().isEmpty() ? QString() : passwords::hash(passwords::normalize(in.password));
  db::ScopedTransaction t(db);
  const db::ResultSet row = db.query("select a_sn,a_name,r_sn,a_jyt from qmx_admin where id=?", {id});
  if (row.empty()) throw UserError(QStringLiteral("该操作员已不存在！"));
  const QString sn = row.text(0, "a_sn");
  const QString oldName = row.text(0, "a_name");
  const QString oldRole = row.text(0, "r_sn");
  // The built-in operator keeps its role.
  const QString newRole = sn == kAdminOperator ? oldRole : in.roleSn;
  // Both the old and the new role are tested: the old one keeps others from altering an
  // administrator, the new one keeps them from promoting somebody.
  if (!actor.isAdmin() && (sn == kAdminOperator || oldRole == kAdminRole || newRole == kAdminRole))
    throw UserError(adminOnly());
  const bool wasEnabled = row.value(0, "a_jyt").toInt() == 0;
  // True when this save would take away one enabled administrator. An administrator who was
  // already disabled is not in the count, so changing that one's role costs nothing.
  const bool losesAdmin = oldRole == kAdminRole && wasEnabled && (in.disabled || newRole != kAdminRole);
  // The first half keeps actors from disabling their own enabled account, whatever their role. The
  // second keeps one enabled administrator: with two, the count before the update is 2 and one may
  // go; with one, it is 1 and the save stops.
  if ((in.disabled && wasEnabled && sn == actor.sn) || (losesAdmin && enabledAdministrators(db) <= 1))
    throw UserError(QStringLiteral("系统管理员不能修改！"));
  checkOperatorNameFree(db, name, id);
  // a_jy and a_jyt are both written from the one disabled flag, so they must be changed together;
  // the checks here read a_jyt.
  db.exec("update qmx_admin set a_name=?,r_sn=?,a_zreoje=?,a_pos=?,a_jy=?,a_jyt=? where id=?",
          {name, newRole, in.writeOffLimit, in.posSupervisor ? 1 : 0, in.disabled ? 1 : 0, in.disabled ? 1 : 0, id});
  if (!newHash.isEmpty()) db.exec("update qmx_admin set a_pwd=? where id=?", {newHash, id});
  // The warehouse lists hold names rather than codes, so a rename has to reach them in the same
  // transaction, or their entries would still carry the old name.
  if (name != oldName) {
    const db::ResultSet lists = db.query("select id,ck_aname from qmx_ckxx order by id");
    for (int r = 0; r < lists.size(); ++r) {
      const QString before = lists.text(r, "ck_aname");
      const QString after = renameListEntry(before, oldName, name);
      if (after != before) db.exec("update qmx_ckxx set ck_aname=? where id=?", {after, lists.value(r, "id")});
    }
  }
  t.commit();
}

// deleteOperator repeats none of these tests, so this has to run before it. An unknown code passes
// without an error, and business is looked up by name because that is the column searched in both
// document tables.
void checkOperatorDeletable(db::Database& db, const QString& sn, const Actor& actor) {
  const db::ResultSet row = db.query("select a_name,r_sn from qmx_admin where a_sn=?", {sn});
  if (row.empty()) return;
  const QString name = row.text(0, "a_name");
  if (db.scalar("select count(*) from qmx_jhd where a_name=?", {name}).toLongLong() > 0 ||
      db.scalar("select count(*) from qmx_lsxsd where a_name=?", {name}).toLongLong() > 0)
    throw UserError(QStringLiteral("该操作员已发生过业务，不能删除！"));
  if (sn == kAdminOperator) throw UserError(QStringLiteral("内置系统管理员不能删除！"));
  if (row.text(0, "r_sn") == kAdminRole && !actor.isAdmin()) throw UserError(adminOnly());
}

void deleteOperator(db::Database& db, const QString& sn) {
  db::ScopedTransaction t(db);
  db.exec("delete from qmx_admin where a_sn=?", {sn});
  t.commit();
}

// An unknown code gives a buffer with empty texts and a limit of 0. The a_pos and disabled columns
// are not copied; pasteOperator sets them to 0.
CopyBuffer copyOperator(db::Database& db, const QString& sn) {
  const db::ResultSet row = db.query("select a_name,r_sn,a_pwd,a_zreoje from qmx_admin where a_sn=?", {sn});
  CopyBuffer b;
  if (row.empty()) return b;
  b.name = QStringLiteral("复制 ") + row.text(0, "a_name");
  b.roleSn = row.text(0, "r_sn");
  b.passwordHash = row.text(0, "a_pwd");
  b.writeOffLimit = row.number(0, "a_zreoje");
  return b;
}

QString pasteOperator(db::Database& db, const CopyBuffer& buffer, const Actor& actor) {
  if (buffer.roleSn == kAdminRole && !actor.isAdmin()) throw UserError(adminOnly());
  db::ScopedTransaction t(db);
  const QString sn = nextSerial(db, "qmx_admin", "a_sn");
  // Appending the new code lets one buffer be pasted repeatedly under different names: were the
  // serial 0012, "复制 Ann" would become "复制 Ann0012".
  const QString name = buffer.name + sn;
  // a_name is the login key: a second operator of the same name could never log in.
  checkOperatorNameFree(db, name, -1);
  db.exec("insert into qmx_admin (a_sn,a_name,r_sn,a_zreoje,a_pwd,a_pos,a_jy,a_jyt) values (?,?,?,?,?,0,0,0)",
          {sn, name, buffer.roleSn, buffer.writeOffLimit, buffer.passwordHash});
  t.commit();
  return sn;
}

// Splitting keeps empty parts, so the closing comma survives the join: "Ann,Bob," splits into Ann,
// Bob and an empty part, and renaming Bob to Tom gives "Ann,Tom,". Whole entries are compared, so
// Bobby would stay. Without a match the list comes back exactly as given, which lets
// modifyOperator skip the update.
QString renameListEntry(const QString& list, const QString& oldName, const QString& newName) {
  if (list.isEmpty()) return list;
  QStringList parts = list.split(',');
  bool changed = false;
  for (QString& p : parts)
    if (!p.isEmpty() && p.compare(oldName, Qt::CaseInsensitive) == 0) {
      p = newName;
      changed = true;
    }
  return changed ? parts.join(',') : list;
}

}  // namespace operators
