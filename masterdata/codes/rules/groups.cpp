/*
 * Keeps colours and sizes, their groups and the links between them with one set of SQL builders; a
 * Kind supplies the table names, column names and messages. Names from Kind are joined into the
 * statement text, while typed values and codes are bound as parameters. addGroup, renameGroup,
 * addItem and modifyItem share one path: clean the text, refuse empty text, open a transaction,
 * look for a duplicate, write, commit. The deletes run no usage check themselves; groupInUse and
 * itemInGroup answer that question separately.
 */
#include "masterdata/codes/rules/groups.h"

#include "core/db/statement.h"
#include "core/services/codes.h"
#include "core/services/pinyin.h"
#include "core/services/text.h"
#include "platform/base/usererror.h"

namespace groups {

namespace {

QString cleaned(const QString& typed) { return normalisedName(typed); }

// Gives the code with the lowest id when several groups carry the name, and an empty string when
// none does, so callers test isEmpty for "not found".
QString groupOf(const db::Database& db, const Kind& k, const QString& name) {
  const auto rs = db.query("select " + k.groupSn + " from " + k.groups + " where " + k.groupName + " = ? order by id",
                           {name});
  return rs.empty() ? QString() : rs.text(0, k.groupSn);
}

// The one insert of a group; the caller holds the write transaction.
QString insertGroup(db::Database& db, const Kind& k, const QString& name) {
  // The code is drawn in the same transaction as the insert that uses it; drawn apart, two
  // workstations could get the same one.
  const QString sn = nextSerial(db, k.groups, k.groupSn);
  db::insertRowWithoutId(db, k.groups, {{k.groupSn, sn}, {k.groupName, name}});
  return sn;
}

}  // namespace

// The second trim catches blanks that sanitizing leaves at either end, so a name made of blanks
// ends up empty and fails the empty checks.
QString normalisedName(const QString& typed) { return sanitizeText(typed.trimmed()).trimmed(); }

// Built once on the first call and then shared; the static lifetime keeps the returned reference
// valid for later callers.
const Kind& colors() {
  static const Kind k{.items = "qmx_color",
                      .groups = "qmx_colorz",
                      .links = "qmx_colorz2",
                      .itemSn = "color_sn",
                      .itemName = "color_name",
                      .itemJm = "color_jm",
                      .itemTm = "color_tm",
                      .groupSn = "colorz_sn",
                      .groupName = "colorz_name",
                      .hasClick = true,
                      .groupNameEmpty = QStringLiteral("颜色组名称必须填写！"),
                      .groupNameTaken = QStringLiteral("颜色组名称不能重复！"),
                      .noGroup = QStringLiteral("请先添加颜色组！"),
                      .groupInUse = QStringLiteral("该颜色组已经有商品在使用，不能删除！"),
                      .askDeleteGroup = QStringLiteral("您确定要删除该颜色组吗！"),
                      .memberInUse = QStringLiteral("该颜色组的颜色已经有商品在使用，不能删除！"),
                      .askRemoveMember = QStringLiteral("您确定要删除该颜色信息吗！"),
                      .itemInGroup = QStringLiteral("该颜色已在颜色组中使用，不能删除！"),
                      .askDeleteItem = QStringLiteral("您确定要删除该颜色信息吗！"),
                      .itemNameEmpty = QStringLiteral("颜色名称必须填写！"),
                      .itemTmEmpty = QStringLiteral("颜色编码必须填写！"),
                      .newItemTaken = QStringLiteral("颜色名称或编码不能重复！"),
                      .changedItemTaken = QStringLiteral("颜色名称或颜色编码重复！")};
  return k;
}

// Same shape as colors(), but hasClick is false, so addItem writes a size without the color_click
// column.
const Kind& sizes() {
  static const Kind k{.items = "qmx_cm",
                      .groups = "qmx_cmz",
                      .links = "qmx_cmz2",
                      .itemSn = "cm_sn",
                      .itemName = "cm_name",
                      .itemJm = "cm_jm",
                      .itemTm = "cm_tm",
                      .groupSn = "cmz_sn",
                      .groupName = "cmz_name",
                      .hasClick = false,
                      .groupNameEmpty = QStringLiteral("尺码组名称必须填写！"),
                      .groupNameTaken = QStringLiteral("尺码组名称不能重复！"),
                      .noGroup = QStringLiteral("请先添加尺码组！"),
                      .groupInUse = QStringLiteral("该尺码组已经有商品在使用，不能删除！"),
                      .askDeleteGroup = QStringLiteral("您确定要删除该尺码组吗！"),
                      .memberInUse = QStringLiteral("该尺码组的尺码已经有商品在使用，不能删除！"),
                      .askRemoveMember = QStringLiteral("您确定要删除该尺码信息吗！"),
                      .itemInGroup = QStringLiteral("该尺码已在尺码组中使用，不能删除！"),
                      .askDeleteItem = QStringLiteral("您确定要删除该尺码信息吗！"),
                      .itemNameEmpty = QStringLiteral("尺码名称必须填写！"),
                      .itemTmEmpty = QStringLiteral("尺码编码必须填写！"),
                      .newItemTaken = QStringLiteral("尺码名称或编码不能重复！"),
                      .changedItemTaken = QStringLiteral("尺码名称或尺码编码重复！")};
  return k;
}

db::ResultSet groupList(const db::Database& db, const Kind& k) {
  return db.query("select * from " + k.groups + " where " + k.groupSn + " <> ? order by id", {kBuiltInCode});
}

// Joins through the link table, so a link whose item row is gone yields nothing. The order follows
// the item's id, not the order in which items joined the group.
db::ResultSet members(const db::Database& db, const Kind& k, const QString& groupSn) {
  return db.query("select c.* from " + k.items + " c, " + k.links + " z where z." + k.itemSn + " = c." + k.itemSn +
                      " and z." + k.groupSn + " = ? order by c.id",
                  {groupSn});
}

// The subquery looks at this group's links alone, so an item linked to another group is still
// offered. With items A, B and C and a group holding B, the result is A and C.
db::ResultSet available(const db::Database& db, const Kind& k, const QString& groupSn) {
  return db.query("select * from " + k.items + " where " + k.itemSn + " <> ? and " + k.itemSn + " not in (select " +
                      k.itemSn + " from " + k.links + " where " + k.groupSn + " = ?) order by id",
                  {kBuiltInCode, groupSn});
}

QString addGroup(db::Database& db, const Kind& k, const QString& typed) {
  const QString name = cleaned(typed);
  if (name.isEmpty()) throw UserError(k.groupNameEmpty);
  db::ScopedTransaction tx(db);
  // Checked inside the transaction, so no other workstation can store the name between this check
  // and the insert. The throw leaves before commit, and nothing is kept.
  if (!groupOf(db, k, name).isEmpty()) throw UserError(k.groupNameTaken);
  const QString sn = insertGroup(db, k, name);
  tx.commit();
  return sn;
}

// Unlike in addGroup, an existing name is no error: its code comes back with created false. No
// transaction is opened here, so the lookup and the insert form one step only under the caller's.
Found findOrAddGroup(db::Database& db, const Kind& k, const QString& typed) {
  const QString name = cleaned(typed);
  const QString sn = groupOf(db, k, name);
  if (!sn.isEmpty()) return {sn, false};
  return {insertGroup(db, k, name), true};
}

void renameGroup(db::Database& db, const Kind& k, const QString& groupSn, const QString& typed) {
  const QString name = cleaned(typed);
  if (name.isEmpty()) throw UserError(k.groupNameEmpty);
  db::ScopedTransaction tx(db);
  // The group's own row is left out of the search, so saving an unchanged name passes while a name
  // held by another group is refused.
  if (!db.query("select id from " + k.groups + " where " + k.groupName + " = ? and " + k.groupSn + " <> ?",
                {name, groupSn})
           .empty())
    throw UserError(k.groupNameTaken);
  db.exec("update " + k.groups + " set " + k.groupName + " = ? where " + k.groupSn + " = ?", {name, groupSn});
  tx.commit();
}

bool groupInUse(const db::Database& db, const Kind& k, const QString& groupSn) {
  return !db.query("select id from qmx_goods where " + k.groupSn + " = ?", {groupSn}).empty();
}

// Links go first, then the group, in one transaction, so no link of the group outlives it. The
// colours or sizes themselves stay.
void deleteGroup(db::Database& db, const Kind& k, const QString& groupSn) {
  db::ScopedTransaction tx(db);
  db.exec("delete from " + k.links + " where " + k.groupSn + " = ?", {groupSn});
  db.exec("delete from " + k.groups + " where " + k.groupSn + " = ?", {groupSn});
  tx.commit();
}

void addMember(db::Database& db, const Kind& k, const QString& groupSn, const QString& itemSn) {
  // The built-in colour or size never joins another group.
  if (itemSn == kBuiltInCode) return;
  // A member once, also when two workstations add it at the same time.
  db::ScopedTransaction tx(db);
  // Adding an item that is already a member is no error: the insert is skipped and the call ends
  // normally.
  if (db.query("select id from " + k.links + " where " + k.groupSn + " = ? and " + k.itemSn + " = ?",
               {groupSn, itemSn})
          .empty())
    db.exec("insert into " + k.links + " (" + k.groupSn + ", " + k.itemSn + ") values (?, ?)", {groupSn, itemSn});
  tx.commit();
}

// Only the link goes. The item stays in its own table, and available offers it for this group
// again.
void removeMember(db::Database& db, const Kind& k, const QString& groupSn, const QString& itemSn) {
  db.exec("delete from " + k.links + " where " + k.groupSn + " = ? and " + k.itemSn + " = ?", {groupSn, itemSn});
}

void removeAllMembers(db::Database& db, const Kind& k, const QString& groupSn) {
  db.exec("delete from " + k.links + " where " + k.groupSn + " = ?", {groupSn});
}

namespace {

// The name is tested first, so with both fields empty the operator sees the message about the
// name.
void checkItem(const Kind& k, const QString& name, const QString& tm) {
  if (name.isEmpty()) throw UserError(k.itemNameEmpty);
  if (tm.isEmpty()) throw UserError(k.itemTmEmpty);
}

}  // namespace

QString addItem(db::Database& db, const Kind& k, const QString& typedName, const QString& typedTm) {
  const QString name = cleaned(typedName), tm = cleaned(typedTm);
  checkItem(k, name, tm);
  db::ScopedTransaction tx(db);
  // Each value is compared with its own column, and one match is enough. With Red/01 stored,
  // Blue/01 and Red/02 are refused, while Blue/02 passes.
  if (!db.query("select id from " + k.items + " where " + k.itemTm + " = ? or " + k.itemName + " = ?", {tm, name})
           .empty())
    throw UserError(k.newItemTaken);
  const QString sn = nextSerial(db, k.items, k.itemSn);
  // Of the two item tables only qmx_color has color_click, which starts at 0 for a new colour.
  if (k.hasClick)
    db.exec("insert into " + k.items + " (" + k.itemSn + ", " + k.itemName + ", " + k.itemJm + ", " + k.itemTm +
                ", color_click) values (?, ?, ?, ?, 0)",
            {sn, name, pinyinCode(name), tm});
  else
    db.exec("insert into " + k.items + " (" + k.itemSn + ", " + k.itemName + ", " + k.itemJm + ", " + k.itemTm +
                ") values (?, ?, ?, ?)",
            {sn, name, pinyinCode(name), tm});
  tx.commit();
  return sn;
}

void modifyItem(db::Database& db, const Kind& k, const QString& itemSn, const QString& typedName,
                const QString& typedTm) {
  const QString name = cleaned(typedName), tm = cleaned(typedTm);
  checkItem(k, name, tm);
  db::ScopedTransaction tx(db);
  // The item's own row is excluded, so changing just the name or just the code does not clash with
  // the value that stays.
  if (!db.query("select id from " + k.items + " where " + k.itemSn + " <> ? and (" + k.itemName + " = ? or " +
                    k.itemTm + " = ?)",
                {itemSn, name, tm})
           .empty())
    throw UserError(k.changedItemTaken);
  // itemJm is worked out again from the new name so the two stay in step. The item's code is not
  // touched, so its group links still hold.
  db.exec("update " + k.items + " set " + k.itemName + " = ?, " + k.itemTm + " = ?, " + k.itemJm + " = ? where " +
              k.itemSn + " = ?",
          {name, tm, pinyinCode(name), itemSn});
  tx.commit();
}

bool itemInGroup(const db::Database& db, const Kind& k, const QString& itemSn) {
  return !db.query("select id from " + k.links + " where " + k.itemSn + " = ?", {itemSn}).empty();
}

// Removes the item row alone and leaves links as they are; itemInGroup tells beforehand whether
// there are any.
void deleteItem(db::Database& db, const Kind& k, const QString& itemSn) {
  db.exec("delete from " + k.items + " where " + k.itemSn + " = ?", {itemSn});
}

}  // namespace groups
