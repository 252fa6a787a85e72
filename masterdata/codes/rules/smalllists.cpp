/*
 * Adds, renames and deletes units, brands and express companies. The operator's adds open their
 * own transaction and throw on a refused name, while ensureUnit and ensureBrand write inside the
 * caller's and answer with a bool. For units and brands both ways end in the same insert helper,
 * so the new code and the stored columns are put together in one place.
 */
#include "masterdata/codes/rules/smalllists.h"

#include "core/db/statement.h"
#include "core/services/codes.h"
#include "core/services/pinyin.h"
#include "core/services/text.h"
#include "platform/base/paths.h"
#include "platform/base/usererror.h"

namespace smalllists {

namespace {

QString cleaned(const QString& typed) { return normalisedName(typed); }

bool exists(db::Database& db, const char* sql, const QString& name) { return !db.query(sql, {name}).empty(); }

// The one insert of each list; the caller holds the write transaction.
QString insertUnit(db::Database& db, const QString& name) {
  const QString sn = nextSerial(db, "qmx_dw", "dw_sn");
  db::insertRowWithoutId(db, "qmx_dw", {{"dw_sn", sn}, {"dw_name", name}});
  return sn;
}

QString insertBrand(db::Database& db, const QString& name) {
  const QString sn = nextSerial(db, "qmx_ppcs", "pp_sn");
  // pp_jm keeps at most 64 characters of the pinyin code; the name itself is stored whole.
  db::insertRowWithoutId(db, "qmx_ppcs", {{"pp_sn", sn}, {"pp_name", name}, {"pp_jm", pinyinCode(name).left(64)}});
  return sn;
}

QString insertExpress(db::Database& db, const QString& name) {
  const QString sn = nextSerial(db, "qmx_kdgs", "kg_sn");
  db::insertRowWithoutId(db, "qmx_kdgs", {{"kg_sn", sn}, {"kg_name", name}});
  return sn;
}

constexpr auto kBrandByName = "select id from qmx_ppcs where pp_name = ?";

// The add of a list whose names are unique: the check and the insert under
// one write lock, so two workstations never store one name twice.
QString addUnique(db::Database& db, const QString& typed, const QString& emptyText, const QString& takenText,
                  const char* byName, QString (*insert)(db::Database&, const QString&)) {
  // The cleaned name is both compared and stored, so a name typed with blanks around it counts as
  // a repeat of the same name without them.
  const QString name = cleaned(typed);
  if (name.isEmpty()) throw UserError(emptyText);
  db::ScopedTransaction tx(db);
  if (exists(db, byName, name)) throw UserError(takenText);
  const QString sn = insert(db, name);
  tx.commit();
  return sn;
}

}  // namespace

QString normalisedName(const QString& typed) { return sanitizeTextKeepStar(typed.trimmed()).trimmed(); }

QString addUnit(db::Database& db, const QString& typed) {
  const QString name = cleaned(typed);
  if (name.isEmpty()) throw UserError(QStringLiteral("单位名称必须填写！"));
  db::ScopedTransaction tx(db);
  const QString sn = insertUnit(db, name);
  tx.commit();
  return sn;
}

// An empty name gives false just as an existing one does, so neither raises an exception. Where
// addUnit has stored a name twice, this finds it and adds no third.
bool ensureUnit(db::Database& db, const QString& typed) {
  const QString name = cleaned(typed);
  if (name.isEmpty() || exists(db, "select id from qmx_dw where dw_name = ?", name)) return false;
  insertUnit(db, name);
  return true;
}

bool ensureBrand(db::Database& db, const QString& typed) {
  const QString name = cleaned(typed);
  if (name.isEmpty() || exists(db, kBrandByName, name)) return false;
  insertBrand(db, name);
  return true;
}

void deleteUnit(db::Database& db, const QString& dwSn) { db.exec("delete from qmx_dw where dw_sn = ?", {dwSn}); }

QString addBrand(db::Database& db, const QString& typed) {
  return addUnique(db, typed, QStringLiteral("品牌厂商必须填写！"), QStringLiteral("品牌厂商不能重复！"), kBrandByName,
                   insertBrand);
}

void deleteBrand(db::Database& db, const QString& ppSn) { db.exec("delete from qmx_ppcs where pp_sn = ?", {ppSn}); }

QString addExpress(db::Database& db, const QString& typed) {
  return addUnique(db, typed, QStringLiteral("公司名称必须填写！"), QStringLiteral("公司名称已经存在！"),
                   "select id from qmx_kdgs where kg_name = ?", insertExpress);
}

void renameExpress(db::Database& db, qint64 id, const QString& typed) {
  const QString name = cleaned(typed);
  if (name.isEmpty()) throw UserError(QStringLiteral("公司名称必须填写！"));
  db::ScopedTransaction tx(db);
  // The company's own row is left out by id, so saving it under its present name is accepted.
  if (!db.query("select id from qmx_kdgs where kg_name = ? and id <> ?", {name, id}).empty())
    throw UserError(QStringLiteral("公司名称不能重复！"));
  // kg_sn stays as it was, so waybillTemplate leads to the same file after a rename.
  db.exec("update qmx_kdgs set kg_name = ? where id = ?", {name, id});
  tx.commit();
}

void deleteExpress(db::Database& db, qint64 id) { db.exec("delete from qmx_kdgs where id = ?", {id}); }

// The code becomes part of the file name: a kgSn of 12 gives report/kd12.fr3.
QString waybillTemplate(const QString& kgSn) { return paths::inProgram("report/kd" + kgSn + ".fr3"); }

}  // namespace smalllists
