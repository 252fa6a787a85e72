/*
 * Adds, changes and deletes regions and prepares the search text for their list. Both saves clean
 * the name first and then, in one transaction, move the default flag and write the row with a
 * freshly computed z_jm. Deleting is split into a check and the deletion itself, so that the
 * screen can ask the user in between.
 */
#include "masterdata/places/rules/zones.h"

#include "core/services/codes.h"
#include "core/services/pinyin.h"
#include "core/services/text.h"
#include "platform/base/usererror.h"

namespace zones {
namespace {

QString checkedName(const QString& typed) {
  const QString name = typed.trimmed();
  if (name.isEmpty()) throw UserError(QStringLiteral("地区名称必须填写！"));
  return sanitizeTextKeepStar(name);
}

}  // namespace

QString addZone(db::Database& db, const QString& typedName, bool isDefault) {
  const QString name = checkedName(typedName);
  db::ScopedTransaction t(db);
  // Comes before the insert, which then sets the flag on the new row alone; otherwise that row
  // would lose it again.
  if (isDefault) db.exec("update qmx_zone set z_default=0");
  const QString sn = nextSerial(db, "qmx_zone", "z_sn");
  db.exec("insert into qmx_zone (z_sn,z_jm,z_name,z_default) values (?,?,?,?)",
          {sn, pinyinCode(name), name, isDefault ? 1 : 0});
  t.commit();
  return sn;
}

void modifyZone(db::Database& db, qint64 id, const QString& typedName, bool isDefault) {
  const QString name = checkedName(typedName);
  db::ScopedTransaction t(db);
  // Clears this region's flag as well; the update below sets it again. With isDefault false the
  // other regions keep theirs.
  if (isDefault) db.exec("update qmx_zone set z_default=0");
  db.exec("update qmx_zone set z_jm=?,z_name=?,z_default=? where id=?", {pinyinCode(name), name, isDefault ? 1 : 0, id});
  t.commit();
}

// Suppliers and customers refer to a region by its name, not its code, so the name is what gets
// counted; one hit in either table is enough to refuse.
void checkZoneDeletable(db::Database& db, const QString& name) {
  const auto used = [&](const char* sql) { return db.scalar(sql, {name}).toLongLong() > 0; };
  if (used("select count(*) from qmx_ghsxx where z_name=?") || used("select count(*) from qmx_khxx where z_name=?"))
    throw UserError(QStringLiteral("该地区供货商在使用，不能删除！"));
}

// Makes no check itself: the caller runs checkZoneDeletable first.
void deleteZone(db::Database& db, qint64 id) {
  db.exec("delete from qmx_zone where id=?", {id});
}

QString searchKey(const QString& typed) { return sanitizeText(typed.trimmed()).toUpper(); }

}  // namespace zones
