/*
 * Holds the list of the database's tables with the function that builds each, and runs that list
 * to create a new database or to clear an existing one. Creation calls every entry; clearing calls
 * those whose names are not in the kept set, after resetting a few columns in tables that stay.
 * Each of the three public operations sets the maker information first, then does its work in one
 * transaction that is committed as the last step. A table missing from the list is neither created
 * nor cleared here.
 */
#include "core/schema/catalogue.h"

#include <QSet>

#include "core/schema/admin_tables.h"
#include "core/schema/finance_tables.h"
#include "core/schema/ledger_tables.h"
#include "core/schema/loan_tables.h"
#include "core/schema/member_tables.h"
#include "core/schema/partner_tables.h"
#include "core/schema/product_tables.h"
#include "core/schema/purchase_tables.h"
#include "core/schema/sales_tables.h"
#include "core/schema/schema.h"
#include "core/schema/settings_tables.h"
#include "core/schema/stock_tables.h"
#include "core/schema/stockdoc_tables.h"
#include "core/schema/till_tables.h"
#include "core/schema/work_tables.h"
#include "core/state/builtin.h"
#include "core/state/maker.h"

namespace schema {

// The name in an entry is what the kept set is checked against, while the recreate function
// carries the table name it really builds. The two must agree: if the name of a kept table were
// misspelt here, the lookup would miss and clearing would rebuild that table, losing its rows. The
// order is the order in which tables are created and cleared, and also the order of the migration
// report.
const std::vector<TableEntry>& catalogue() {
  // Built once, on the first call, and never changed afterwards.
  static const std::vector<TableEntry> tables = {
      {"qmx_skin", recreateSkin},
      {"qmx_goodsclass", recreateGoodsclass},
      {"qmx_goods", recreateGoods},
      {"qmx_color", recreateColor},
      {"qmx_dw", recreateDw},
      {"qmx_ggxh", recreateGgxh},
      {"qmx_ckxx", recreateCkxx},
      {"qmx_kcsp", recreateKcsp},
      {"qmx_goodstmp", recreateGoodstmp},
      {"qmx_ghsxx", recreateGhsxx},
      {"qmx_goodsprice", recreateGoodsprice},
      {"qmx_import", recreateImport},
      {"qmx_importchk", recreateImportchk},
      {"qmx_importdata", recreateImportdata},
      {"qmx_goodsremind", recreateGoodsremind},
      {"qmx_ghstype", recreateGhstype},
      {"qmx_zone", recreateZone},
      {"qmx_ghsfk", recreateGhsfk},
      {"qmx_khxx", recreateKhxx},
      {"qmx_khtype", recreateKhtype},
      {"qmx_khfk", recreateKhfk},
      {"qmx_user", recreateUser},
      {"qmx_admin", recreateAdmin},
      {"qmx_company", recreateCompany},
      {"qmx_goodslist", recreateGoodslist},
      {"qmx_djbz", recreateDjbz},
      {"qmx_jhsp", recreateJhsp},
      {"qmx_jhd", recreateJhd},
      {"qmx_tempspbd", recreateTempspbd},
      {"qmx_tempspxf", recreateTempspxf},
      {"qmx_wxfk", recreateWxfk},
      {"qmx_tempyyfx", recreateTempyyfx},
      {"qmx_xjyh", recreateXjyh},
      {"qmx_shdj", recreateShdj},
      {"qmx_shsp", recreateShsp},
      {"qmx_ghsbj", recreateGhsbj},
      {"qmx_thd", recreateThd},
      {"qmx_thsp", recreateThsp},
      {"qmx_log", recreateLog},
      {"qmx_fkfs", recreateFkfs},
      {"qmx_fkmx", recreateFkmx},
      {"qmx_bbgl", recreateBbgl},
      {"qmx_lsxssp", recreateLsxssp},
      {"qmx_lsxsd", recreateLsxsd},
      {"qmx_xsthsp", recreateXsthsp},
      {"qmx_xsthd", recreateXsthd},
      {"qmx_khbj", recreateKhbj},
      {"qmx_lsxssptemp", recreateLsxssptemp},
      {"qmx_hyfl", recreateHyfl},
      {"qmx_hyxx", recreateHyxx},
      {"qmx_hyjbxx", recreateHyjbxx},
      {"qmx_posxsd", recreatePosxsd},
      {"qmx_posxssp", recreatePosxssp},
      {"qmx_jfsz", recreateJfsz},
      {"qmx_jfdh", recreateJfdh},
      {"qmx_posprint", recreatePosprint},
      {"qmx_gnb", recreateGnb},
      {"qmx_posfont", recreatePosfont},
      {"qmx_yhzh", recreateYhzh},
      {"qmx_kcdbd", recreateKcdbd},
      {"qmx_kcpdsp", recreateKcpdsp},
      {"qmx_dbsp", recreateDbsp},
      {"qmx_cfd", recreateCfd},
      {"qmx_cfsp", recreateCfsp},
      {"qmx_kbd", recreateKbd},
      {"qmx_kbsp", recreateKbsp},
      {"qmx_yyfy", recreateYyfy},
      {"qmx_cfsptmp", recreateCfsptmp},
      {"qmx_bsd", recreateBsd},
      {"qmx_bssp", recreateBssp},
      {"qmx_byd", recreateByd},
      {"qmx_bysp", recreateBysp},
      {"qmx_kcpd", recreateKcpd},
      {"qmx_kcpdtemp", recreateKcpdtemp},
      {"qmx_ckjth", recreateCkjth},
      {"qmx_kcjs", recreateKcjs},
      {"qmx_htgl", recreateHtgl},
      {"qmx_ftpcs", recreateFtpcs},
      {"qmx_khhtgl", recreateKhhtgl},
      {"qmx_ghslx", recreateGhslx},
      {"qmx_khlx", recreateKhlx},
      {"qmx_ywyrz", recreateYwyrz},
      {"qmx_jhgl", recreateJhgl},
      {"qmx_tx", recreateTx},
      {"qmx_fylx", recreateFylx},
      {"qmx_zcmx", recreateZcmx},
      {"qmx_gdzc", recreateGdzc},
      {"qmx_backup", recreateBackup},
      {"qmx_fd", recreateFd},
      {"qmx_lsfdxx", recreateLsfdxx},
      {"qmx_nj", recreateNj},
      {"qmx_tm", recreateTm},
      {"qmx_txm", recreateTxm},
      {"qmx_tmdy", recreateTmdy},
      {"qmx_email", recreateEmail},
      {"qmx_role", recreateRole},
      {"qmx_mryt", recreateMryt},
      {"qmx_jbgl", recreateJbgl},
      {"qmx_poshb", recreatePoshb},
      {"qmx_xtcs", recreateXtcs},
      {"qmx_txdisp", recreateTxdisp},
      {"qmx_dxdz", recreateDxdz},
      {"qmx_czxf", recreateCzxf},
      {"qmx_postable", recreatePostable},
      {"qmx_posthsp", recreatePosthsp},
      {"qmx_posthd", recreatePosthd},
      {"qmx_hyxssp", recreateHyxssp},
      {"qmx_hyxsd", recreateHyxsd},
      {"qmx_poskx", recreatePoskx},
      {"qmx_dhd", recreateDhd},
      {"qmx_dhzp", recreateDhzp},
      {"qmx_crk", recreateCrk},
      {"qmx_rjd", recreateRjd},
      {"qmx_rjsp", recreateRjsp},
      {"qmx_sptjtmp", recreateSptjtmp},
      {"qmx_sptjb", recreateSptjb},
      {"qmx_tkc", recreateTkc},
      {"qmx_zpxx", recreateZpxx},
      {"qmx_zpjh", recreateZpjh},
      {"qmx_zsd", recreateZsd},
      {"qmx_zszp", recreateZszp},
      {"qmx_colorz", recreateColorz},
      {"qmx_cm", recreateCm},
      {"qmx_cmz", recreateCmz},
      {"qmx_ppcs", recreatePpcs},
      {"qmx_colorz2", recreateColorz2},
      {"qmx_cmz2", recreateCmz2},
      {"qmx_hyyh", recreateHyyh},
      {"qmx_hyczzs", recreateHyczzs},
      {"qmx_hyzdy", recreateHyzdy},
      {"qmx_hycs", recreateHycs},
      {"qmx_hycstmp", recreateHycstmp},
      {"qmx_hycsjl", recreateHycsjl},
      {"qmx_hyxf", recreateHyxf},
      {"qmx_hyzp", recreateHyzp},
      {"qmx_jhspmx", recreateJhspmx},
      {"qmx_shspmx", recreateShspmx},
      {"qmx_thspmx", recreateThspmx},
      {"qmx_lsxsspmx", recreateLsxsspmx},
      {"qmx_xsthspmx", recreateXsthspmx},
      {"qmx_dbspmx", recreateDbspmx},
      {"qmx_byspmx", recreateByspmx},
      {"qmx_bsspmx", recreateBsspmx},
      {"qmx_goodslistmx", recreateGoodslistmx},
      {"qmx_jhglmx", recreateJhglmx},
      {"qmx_tempspxfmx", recreateTempspxfmx},
      {"qmx_posxsspmx", recreatePosxsspmx},
      {"qmx_kbspmx", recreateKbspmx},
      {"qmx_cfspmx", recreateCfspmx},
      {"qmx_kcpdspmx", recreateKcpdspmx},
      {"qmx_ysyfk", recreateYsyfk},
      {"qmx_qmxhz", recreateQmxhz},
      {"qmx_bqjl", recreateBqjl},
      {"qmx_rksp", recreateRksp},
      {"qmx_rkd", recreateRkd},
      {"qmx_cksp", recreateCksp},
      {"qmx_ckd", recreateCkd},
      {"qmx_ysyfk_dj", recreateYsyfkDj},
      {"qmx_rkspmx", recreateRkspmx},
      {"qmx_ckspmx", recreateCkspmx},
      {"qmx_fpdjb", recreateFpdjb},
      {"qmx_kdd", recreateKdd},
      {"qmx_kdgs", recreateKdgs},
      {"qmx_poscs", recreatePoscs},
      {"qmx_dept", recreateDept},
      {"qmx_sms", recreateSms},
      {"qmx_smshy", recreateSmshy},
      {"qmx_smscs", recreateSmscs},
      {"qmx_khjh", recreateKhjh},
      {"qmx_khjhsp", recreateKhjhsp},
      {"qmx_khjhsptmp", recreateKhjhsptmp},
      {"qmx_khjhspmx", recreateKhjhspmx},
  };
  // The reference stays valid until the program ends, so callers can loop over it without copying.
  return tables;
}

namespace {

// Master data, settings and the import catalogue: what system
// initialisation keeps.
bool keptByClearing(const QString& table) {
  // Whatever is not named here gets rebuilt, so a table newly added to the catalogue loses its
  // rows on clearing unless it is added here too. The comparison is exact, including case.
  static const QSet<QString> kept = {
      "qmx_skin", "qmx_goodsclass", "qmx_goods",   "qmx_color",   "qmx_dw",   "qmx_ggxh",   "qmx_ckxx",
      "qmx_kcsp", "qmx_ghsxx",      "qmx_import",  "qmx_ghstype", "qmx_zone", "qmx_khxx",   "qmx_khtype",
      "qmx_user", "qmx_admin",      "qmx_company", "qmx_hyfl",    "qmx_hyxx", "qmx_hyjbxx", "qmx_posprint",
      "qmx_gnb",  "qmx_posfont",    "qmx_backup",  "qmx_role",    "qmx_mryt", "qmx_xtcs",   "qmx_colorz",
      "qmx_cm",   "qmx_cmz",        "qmx_ppcs",    "qmx_colorz2", "qmx_cmz2"};
  return kept.contains(table);
}

// Opens no transaction, so the caller must hold one; otherwise a failure halfway would leave some
// tables cleared and others not. The three tables updated first are all in the kept set. If one
// were taken out of it, the loop would rebuild that table and the update before it would be
// wasted.
void recreateCleared(db::Database& db) {
  // There is no where clause, so every product gets zero in g_kc and the built-in code in ghs_sn,
  // whatever it held before.
  db.exec("update qmx_goods set g_kc=0,ghs_sn=?", {kBuiltInCode});
  // The partner ledger is emptied below, so the balances kept beside it
  // must start from nothing too.
  db.exec("update qmx_khxx set kh_lwje=0");
  db.exec("update qmx_ghsxx set ghs_lwje=0");
  // Rebuilding a table also puts back the starting rows its recreate function writes, so a cleared
  // table is not always empty: qmx_dept, for instance, ends with its default department.
  for (const auto& entry : catalogue())
    if (!keptByClearing(entry.table)) entry.recreate(db);
}

}  // namespace

// Builds the full current schema including starting rows. The migration's copyTables expects a
// target in this state and removes those rows before copying.
void createAllTables(db::Database& db) {
  // Runs before any recreate function, here and in both clearing functions, so what it sets is
  // already in place while the tables are built.
  maker::setMakerInfo();
  db::ScopedTransaction transaction(db);
  for (const auto& entry : catalogue()) entry.recreate(db);
  // A new database already has the current schema; an empty version would
  // send it through every upgrade gate as if it were an old one.
  db.exec("update qmx_xtcs set cs_employdate=?", {kSchemaVersion});
  // Reached only when every table was built and the version written; an exception on the way skips
  // the commit.
  transaction.commit();
}

// Leaves the kept tables' rows in place, among them qmx_kcsp. The version in qmx_xtcs survives as
// well, because that table is kept, so it is not written again here as it is in createAllTables.
void clearBusinessData(db::Database& db) {
  maker::setMakerInfo();
  db::ScopedTransaction transaction(db);
  // Both the column resets and the rebuilt tables fall under the one commit below, so they take
  // effect together.
  recreateCleared(db);
  transaction.commit();
}

// Does the same as clearBusinessData and empties qmx_kcsp in addition.
void clearBusinessDataAndStock(db::Database& db) {
  maker::setMakerInfo();
  db::ScopedTransaction transaction(db);
  recreateCleared(db);
  // The loop in recreateCleared passes over qmx_kcsp because it is in the kept set, so it has to
  // be rebuilt by name. Doing it before the commit keeps both parts in one transaction.
  recreateKcsp(db);
  transaction.commit();
}

}  // namespace schema
