/*
 * Stores, changes, deletes and searches warehouses together with the tables that depend on them. A
 * save validates its input first, then resolves the operators, clears default flags held elsewhere
 * and writes the row, all in one ScopedTransaction that takes effect with commit(). An exception
 * on the way leaves before that commit. Operators are kept as comma-terminated lists, which
 * ticksFor turns back into ticks for the edit dialog.
 */
#include "masterdata/places/rules/warehouses.h"

#include "core/db/dialect.h"
#include "core/services/codes.h"
#include "core/services/pinyin.h"
#include "core/services/text.h"
#include "platform/base/usererror.h"

namespace warehouses {
namespace {

// Checks first: nothing is written when one fails.
QString checkedName(const WarehouseInput& in) {
  // The emptiness test comes after the cleaning, so a name of which nothing is left is refused
  // too.
  const QString name = sanitizeTextKeepStar(in.name.trimmed());
  if (name.isEmpty()) throw UserError(QStringLiteral("仓库名称必须填写！"));
  if (in.operators.isEmpty()) throw UserError(QStringLiteral("必须选择操作员！"));
  return name;
}

// Takes each ticked flag away from every warehouse, so that at most the saved one carries it. Has
// to run before that warehouse's own row is written, or it would wipe the flag just set. An
// unticked flag changes no other row.
void clearFlags(db::Database& db, const WarehouseInput& in) {
  if (in.isDefault) db.exec("update qmx_ckxx set ck_default=0");
  if (in.isPos) db.exec("update qmx_ckxx set ck_pos=0");
}

}  // namespace

QStringList operatorNames(db::Database& db) {
  const db::ResultSet rows = db.query("select a_name from qmx_admin order by r_sn nulls last, id");
  QStringList out;
  for (int r = 0; r < rows.size(); ++r) out << rows.text(r, "a_name");
  return out;
}

OperatorLists operatorLists(db::Database& db, const QStringList& names) {
  OperatorLists out;
  for (const QString& name : names) {
    // Names need not be unique here: the order by puts the operator with the lowest id first. Both
    // lists grow in step, so entry n of the codes belongs to entry n of the names.
    const QString sn = db::valueText(db.scalar("select a_sn from qmx_admin where a_name=? order by id", {name}));
    out.names += name + ",";
    out.codes += sn + ",";
  }
  return out;
}

std::vector<bool> ticksFor(const QString& storedNames, const QStringList& treeNames) {
  // The stored list ends in a comma; skipping empty parts drops the blank entry behind it.
  QStringList stored = storedNames.split(',', Qt::SkipEmptyParts);
  std::vector<bool> out;
  for (const QString& name : treeNames) {
    const qsizetype at = stored.indexOf(name);
    out.push_back(at >= 0);
    // Uses up the match. Stored "a,b," against tree nodes a, a, c gives true, false, false, as the
    // second a finds nothing left.
    if (at >= 0) stored.removeAt(at);
  }
  return out;
}

QString addWarehouse(db::Database& db, const WarehouseInput& in, const QDate& today) {
  const QString name = checkedName(in);
  db::ScopedTransaction t(db);
  const OperatorLists ops = operatorLists(db, in.operators);
  clearFlags(db, in);
  // Drawn inside the transaction, so the code and the row that uses it belong to the same unit of
  // work.
  const QString sn = nextSerial(db, "qmx_ckxx", "ck_sn");
  db.exec(
      "insert into qmx_ckxx (ck_sn,ck_name,ck_fzr,ck_tele,ck_address,ck_note,ck_aname,ck_asn,ck_jm,ck_default,ck_pos) "
      "values (?,?,?,?,?,?,?,?,?,?,?)",
      {sn, name, in.fzr.trimmed(), in.tele.trimmed(), in.address.trimmed(), in.note.trimmed(), ops.names, ops.codes,
       pinyinCode(name), in.isDefault ? 1 : 0, in.isPos ? 1 : 0});
  // A code freed by a deletion comes back with its old month rows: never
  // a second row for the same month.
  const QString month = today.toString(QStringLiteral("yyyy-MM"));
  if (db.scalar("select count(*) from qmx_kcjs where ck_sn=? and js_rq=?", {sn, month}).toLongLong() == 0)
    db.exec(
        "insert into qmx_kcjs (js_rq,ck_sn,js_sl,js_zje,js_xssl,js_xsje,js_cgsl,js_cgje,js_xslr,js_xscb) "
        "values (?,?,0,0,0,0,0,0,0,0)",
        {month, sn});
  // The placeholder stock row may also have survived a deletion, so it gets the same test.
  if (db.scalar("select count(*) from qmx_kcsp where ck_sn=? and g_sn='00000000'", {sn}).toLongLong() == 0)
    db.exec("insert into qmx_kcsp (kc_sl,kc_cbj,kc_zsl,kc_xssl,g_sn,ck_sn) values (0,0,0,0,'00000000',?)", {sn});
  t.commit();
  return sn;
}

void modifyWarehouse(db::Database& db, const QString& sn, const WarehouseInput& in) {
  const QString name = checkedName(in);
  db::ScopedTransaction t(db);
  // The old name must be read before the update overwrites it; it decides below whether copies in
  // other tables have to follow.
  const db::ResultSet before = db.query("select ck_name from qmx_ckxx where ck_sn=?", {sn});
  if (before.empty()) throw UserError(QStringLiteral("该仓库已不存在！"));
  const QString oldName = before.text(0, "ck_name");
  const OperatorLists ops = operatorLists(db, in.operators);
  clearFlags(db, in);
  db.exec(
      "update qmx_ckxx set ck_name=?,ck_fzr=?,ck_aname=?,ck_asn=?,ck_tele=?,ck_address=?,ck_note=?,ck_default=?,"
      "ck_pos=?,ck_jm=? where ck_sn=?",
      {name, in.fzr.trimmed(), ops.names, ops.codes, in.tele.trimmed(), in.address.trimmed(), in.note.trimmed(),
       in.isDefault ? 1 : 0, in.isPos ? 1 : 0, pinyinCode(name), sn});
  // Compares the cleaned new name with the stored one, so a save that changes only other fields
  // leaves the ledger and the journal untouched.
  if (name != oldName) {
    // The ledger knows the code too: the rows of another warehouse of the
    // same name keep theirs. The cash journal holds only the name.
    db.exec("update qmx_goodslist set ck_name=? where ck_name=? and ck_sn=?", {name, oldName, sn});
    db.exec("update qmx_xjyh set ck_name=? where ck_name=?", {name, oldName});
  }
  t.commit();
}

// The ledger is tested first, so a built-in warehouse that has ledger rows is refused with the
// first message.
void checkWarehouseDeletable(db::Database& db, const QString& sn) {
  if (db.scalar("select count(*) from qmx_goodslist where ck_sn=?", {sn}).toLongLong() > 0)
    throw UserError(QStringLiteral("该仓库中有商品，或已发生过业务，不能删除！"));
  if (sn == kBuiltInCode) throw UserError(QStringLiteral("该仓库为系统内置仓库，不能删除！"));
}

void deleteWarehouse(db::Database& db, const QString& sn) {
  db::ScopedTransaction t(db);
  checkWarehouseDeletable(db, sn);
  // Removes the warehouse row alone. Month and stock rows under its code stay, which is why
  // addWarehouse looks for them before inserting.
  db.exec("delete from qmx_ckxx where ck_sn=?", {sn});
  t.commit();
}

QString searchSql(db::Database& db, const QString& name, const QString& fzr, const QString& tele,
                  const QString& address, db::Params& params) {
  // The constant condition lets every filter start with " and "; with all texts empty the query
  // lists every warehouse.
  QString sql = QStringLiteral("select * from qmx_ckxx where 1=1");
  const auto contains = [&](const QString& column) {
    return db::sql::likeNoCase(db, column, QStringLiteral("?"));
  };
  if (!name.isEmpty()) {
    sql += " and (" + contains("ck_name") + " or " + contains("ck_jm") + ")";
    // One value per question mark, in the order they appear: the name fills two. Searching for a
    // name and a phone number therefore yields three parameters, name, name, phone.
    params << db::sql::likeContaining(name) << db::sql::likeContaining(name);
  }
  const std::pair<const char*, QString> others[] = {{"ck_fzr", fzr}, {"ck_tele", tele}, {"ck_address", address}};
  for (const auto& [column, text] : others) {
    if (text.isEmpty()) continue;
    sql += " and " + contains(QLatin1String(column));
    params << db::sql::likeContaining(text);
  }
  return sql + " order by id desc";
}

}  // namespace warehouses
