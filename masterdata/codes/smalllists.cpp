/*
 * Checks and stores units, brands and express companies, with the steps written out for each list:
 * clean the name, refuse an empty one, then draw a code and insert inside a transaction. Brands
 * and companies also look for the same name first; units may repeat.
 */
#include "masterdata/codes/smalllists.h"

#include "core/services/codes.h"
#include "core/services/pinyin.h"
#include "core/services/text.h"
#include "platform/base/paths.h"
#include "platform/base/usererror.h"

namespace smalllists {

namespace {

// Trims again after sanitizing, so text made of blanks becomes empty and meets the callers' empty
// checks.
QString cleaned(const QString& typed) { return sanitizeTextKeepStar(typed.trimmed()).trimmed(); }

}  // namespace

QString addUnit(db::Database& db, const QString& typed) {
  const QString name = cleaned(typed);
  if (name.isEmpty()) throw UserError(QStringLiteral("单位名称必须填写！"));
  db::ScopedTransaction tx(db);
  // Drawing the code and inserting it belong to one transaction, so another add cannot take the
  // same code in between.
  const QString sn = nextSerial(db, "qmx_dw", "dw_sn");
  db.exec("insert into qmx_dw (dw_sn, dw_name) values (?, ?)", {sn, name});
  tx.commit();
  return sn;
}

void deleteUnit(db::Database& db, const QString& dwSn) { db.exec("delete from qmx_dw where dw_sn = ?", {dwSn}); }

QString addBrand(db::Database& db, const QString& typed) {
  const QString name = cleaned(typed);
  if (name.isEmpty()) throw UserError(QStringLiteral("品牌厂商必须填写！"));
  db::ScopedTransaction tx(db);
  // The throw leaves the transaction uncommitted, so a refused brand changes nothing.
  if (!db.query("select id from qmx_ppcs where pp_name = ?", {name}).empty())
    throw UserError(QStringLiteral("品牌厂商不能重复！"));
  const QString sn = nextSerial(db, "qmx_ppcs", "pp_sn");
  db.exec("insert into qmx_ppcs (pp_sn, pp_name, pp_jm) values (?, ?, ?)", {sn, name, pinyinCode(name)});
  tx.commit();
  return sn;
}

void deleteBrand(db::Database& db, const QString& ppSn) { db.exec("delete from qmx_ppcs where pp_sn = ?", {ppSn}); }

QString addExpress(db::Database& db, const QString& typed) {
  const QString name = cleaned(typed);
  if (name.isEmpty()) throw UserError(QStringLiteral("公司名称必须填写！"));
  db::ScopedTransaction tx(db);
  if (!db.query("select id from qmx_kdgs where kg_name = ?", {name}).empty())
    throw UserError(QStringLiteral("公司名称已经存在！"));
  const QString sn = nextSerial(db, "qmx_kdgs", "kg_sn");
  db.exec("insert into qmx_kdgs (kg_sn, kg_name) values (?, ?)", {sn, name});
  tx.commit();
  return sn;
}

void renameExpress(db::Database& db, qint64 id, const QString& typed) {
  const QString name = cleaned(typed);
  if (name.isEmpty()) throw UserError(QStringLiteral("公司名称必须填写！"));
  db::ScopedTransaction tx(db);
  // The row being renamed is excluded by id; otherwise saving an unchanged name would be refused.
  if (!db.query("select id from qmx_kdgs where kg_name = ? and id <> ?", {name, id}).empty())
    throw UserError(QStringLiteral("公司名称不能重复！"));
  // Only kg_name changes; kg_sn, from which waybillTemplate builds the file name, stays.
  db.exec("update qmx_kdgs set kg_name = ? where id = ?", {name, id});
  tx.commit();
}

void deleteExpress(db::Database& db, qint64 id) { db.exec("delete from qmx_kdgs where id = ?", {id}); }

QString waybillTemplate(const QString& kgSn) { return paths::inProgram("report/kd" + kgSn + ".fr3"); }

}  // namespace smalllists
