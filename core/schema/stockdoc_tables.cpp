/*
 * Builds the tables behind transfers, losses, overflows, splits, bundles and stocktakes. Documents
 * that differ only in their column prefix share one builder that takes the prefix, and the
 * colour-and-size layouts start from layoutJhspmx of the purchase tables. A recreate function
 * fetches its layout and hands it to createTable, which leaves an empty table under that name.
 * Header and line tables are tied by equal values in gl_djh alone: no foreign key is declared, so
 * code that writes or deletes documents has to keep them together.
 */
#include "core/schema/stockdoc_tables.h"

#include "core/schema/purchase_tables.h"

namespace schema {

namespace {

// Loss and overflow share one layout under their own prefix; the date column
// repeats the prefix ("bs_bsrq", "by_byrq"), which a plain prefix rename of
// the other table would get wrong.
Columns lossOrOverflowHeader(const QString& p) {
  // With p = "by" the fourth entry becomes by_byrq, where renamePrefix from "bs" to "by" would
  // have left by_bsrq. Columns without p, such as gl_djh and ck_sn, have the same name in both
  // tables.
  return {{"id", "Counter"},
          {"gl_djh", "varchar(16)"},
          {"ck_sn", "varchar(8)"},
          {p + "_" + p + "rq", "varchar(32)"},
          {p + "_status", "int"},
          {p + "_checker", "nvarchar(32)"},
          {p + "_chkrq", "varchar(16)"},
          {"u_sn", "varchar(8)"},
          {p + "_note", "nvarchar(200)"},
          {"a_name", "nvarchar(32)"}};
}

Columns lossOrOverflowLines(const QString& p) {
  // There is no ck_sn here: the warehouse of a line is found through the header with the same
  // gl_djh.
  return {{"id", "Counter"},
          {"gl_djh", "varchar(16)"},
          {"g_sn", "varchar(32)"},
          {p + "_sl", "numeric(28,6)"},
          {p + "_dj", "numeric(28,6)"},
          {p + "_zje", "numeric(28,6)"},
          {p + "_note", "nvarchar(200)"},
          {"a_name", "nvarchar(32)"},
          {"t_ph", "varchar(64)"},
          {"t_scrq", "varchar(16)"},
          {"g_xlh", "text"},
          {"tid", "int"}};
}

// Split and bundle: the header names the goods item split or the bundle made.
Columns splitOrBundleHeader(const QString& p) {
  // g_sn, t_ph and t_scrq sit in the header itself, so one document has one goods item on this
  // side, while the lines can list several on the other.
  return {{"id", "Counter"},
          {"gl_djh", "varchar(16)"},
          {"ck_sn", "varchar(8)"},
          {p + "_" + p + "rq", "varchar(32)"},
          {"g_sn", "varchar(32)"},
          {p + "_cbj", "numeric(28,6)"},
          {p + "_sl", "numeric(28,6)"},
          {p + "_status", "int"},
          {p + "_checker", "nvarchar(32)"},
          {p + "_chkrq", "varchar(16)"},
          {"u_sn", "varchar(8)"},
          {"a_name", "nvarchar(32)"},
          {p + "_note", "nvarchar(200)"},
          {"t_ph", "varchar(64)"},
          {"t_scrq", "varchar(16)"}};
}

Columns splitOrBundleLines(const QString& p) {
  // Unlike the loss and overflow lines, a line has its own ck_sn, so it can name another warehouse
  // than its header does.
  return {{"id", "Counter"},
          {"gl_djh", "varchar(16)"},
          {"g_sn", "varchar(32)"},
          {p + "_dj", "numeric(28,6)"},
          {p + "_sl", "numeric(28,6)"},
          {p + "_zje", "numeric(28,6)"},
          {"ck_sn", "varchar(8)"},
          {"a_name", "nvarchar(32)"},
          {"t_ph", "varchar(64)"},
          {"t_scrq", "varchar(16)"},
          {"g_xlh", "text"},
          {"tid", "int"}};
}

// insertAfter throws a DbError if the purchase layout loses its a_name column, so renaming it
// there stops both qmx_cfspmx and qmx_kbspmx from being created.
Columns splitOrBundleSizes() { return insertAfter(layoutJhspmx(), "a_name", {{"ck_sn", "varchar(8)"}}); }

}  // namespace

// A transfer involves two warehouses, so ck_out and ck_in stand in place of the single ck_sn of
// the other headers.
Columns layoutKcdbd() {
  return {{"id", "Counter"},
          {"gl_djh", "varchar(16)"},
          {"ck_out", "varchar(8)"},
          {"ck_in", "varchar(8)"},
          {"db_dbrq", "varchar(32)"},
          {"db_status", "int"},
          {"db_checker", "nvarchar(32)"},
          {"db_chkrq", "varchar(16)"},
          {"u_sn", "varchar(8)"},
          {"db_note", "nvarchar(200)"},
          {"a_name", "nvarchar(32)"}};
}

Columns layoutDbsp() {
  return {{"id", "Counter"},           {"gl_djh", "varchar(16)"},  {"g_sn", "varchar(32)"},
          {"db_sl", "numeric(28,6)"},  {"db_dj", "numeric(28,6)"}, {"db_sj", "numeric(28,6)"},
          {"db_zje", "numeric(28,6)"}, {"a_name", "nvarchar(32)"}, {"t_ph", "varchar(64)"},
          {"t_scrq", "varchar(16)"},   {"g_xlh", "text"},          {"tid", "int"}};
}

// Passes the purchase layout on unchanged. A column added to layoutJhspmx therefore also reaches
// this table, its loss and overflow counterparts and the layouts that extend it, but in an
// existing database only once the tables are recreated.
Columns layoutDbspmx() { return layoutJhspmx(); }
Columns layoutBsd() { return lossOrOverflowHeader("bs"); }
Columns layoutBssp() { return lossOrOverflowLines("bs"); }
Columns layoutBsspmx() { return layoutJhspmx(); }
Columns layoutByd() { return lossOrOverflowHeader("by"); }
Columns layoutBysp() { return lossOrOverflowLines("by"); }
Columns layoutByspmx() { return layoutJhspmx(); }
Columns layoutCfd() { return splitOrBundleHeader("cf"); }
Columns layoutCfsp() { return splitOrBundleLines("cf"); }
Columns layoutCfspmx() { return splitOrBundleSizes(); }
Columns layoutKbd() { return splitOrBundleHeader("kb"); }
Columns layoutKbsp() { return splitOrBundleLines("kb"); }
Columns layoutKbspmx() { return splitOrBundleSizes(); }

Columns layoutKcpd() {
  return {{"id", "Counter"},
          {"gl_djh", "varchar(16)"},
          {"pd_sl", "numeric(28,6)"},
          {"kc_sl", "numeric(28,6)"},
          {"pd_rq", "varchar(32)"},
          {"pd_note", "nvarchar(200)"},
          {"pd_status", "int"},
          {"pd_checker", "nvarchar(32)"},
          {"pd_chkrq", "varchar(16)"},
          {"ck_sn", "varchar(8)"},
          {"u_sn", "varchar(8)"},
          {"a_name", "nvarchar(32)"},
          {"tid", "int"}};
}

// pd_sl and kc_sl are also columns of qmx_kcpd, so a join of the two has to qualify them by table
// name or SQLite reports an ambiguous column. SQLite assigns id, while id2 is a plain integer that
// the writer has to supply.
Columns layoutKcpdsp() {
  return {{"id", "Counter"},
          {"gl_djh", "varchar(16)"},
          {"g_sn", "varchar(32)"},
          {"pd_sl", "numeric(28,6)"},
          {"pd_dj", "numeric(28,6)"},
          {"pd_zje", "numeric(28,6)"},
          {"id2", "int"},
          {"kc_sl", "numeric(28,6)"},
          {"kc_zsl", "numeric(28,6)"},
          {"a_name", "nvarchar(32)"},
          {"tid", "int"}};
}

// Puts t_oldsl directly behind t_sl, so each row can hold two quantities side by side. Fails with
// a DbError if the purchase layout has no t_sl.
Columns layoutKcpdspmx() { return insertAfter(layoutJhspmx(), "t_sl", {{"t_oldsl", "numeric(28,6)"}}); }

// pd_status is declared bit here and int in qmx_kcpd, but sqliteType maps both to INTEGER, so
// SQLite does not hold it to 0 or 1.
Columns layoutKcpdtemp() {
  return {{"id", "Counter"},          {"gl_djh", "varchar(16)"},  {"pd_sl", "numeric(28,6)"},
          {"sp_sl", "numeric(28,6)"}, {"ck_name", "varchar(32)"}, {"pd_rq", "varchar(32)"},
          {"pd_status", "bit"},       {"a_name", "nvarchar(32)"}, {"tid", "int"}};
}

// Replaces this one table only: rows in qmx_dbsp stay and have no header any more unless that
// table is recreated too. The same goes for the other headers below.
void recreateKcdbd(db::Database& db) { createTable(db, "qmx_kcdbd", layoutKcdbd()); }
void recreateDbsp(db::Database& db) { createTable(db, "qmx_dbsp", layoutDbsp()); }
void recreateDbspmx(db::Database& db) { createTable(db, "qmx_dbspmx", layoutDbspmx()); }
void recreateBsd(db::Database& db) { createTable(db, "qmx_bsd", layoutBsd()); }
void recreateBssp(db::Database& db) { createTable(db, "qmx_bssp", layoutBssp()); }
void recreateBsspmx(db::Database& db) { createTable(db, "qmx_bsspmx", layoutBsspmx()); }
void recreateByd(db::Database& db) { createTable(db, "qmx_byd", layoutByd()); }
void recreateBysp(db::Database& db) { createTable(db, "qmx_bysp", layoutBysp()); }
void recreateByspmx(db::Database& db) { createTable(db, "qmx_byspmx", layoutByspmx()); }
void recreateCfd(db::Database& db) { createTable(db, "qmx_cfd", layoutCfd()); }
void recreateCfsp(db::Database& db) { createTable(db, "qmx_cfsp", layoutCfsp()); }
void recreateCfspmx(db::Database& db) { createTable(db, "qmx_cfspmx", layoutCfspmx()); }
void recreateKbd(db::Database& db) { createTable(db, "qmx_kbd", layoutKbd()); }
void recreateKbsp(db::Database& db) { createTable(db, "qmx_kbsp", layoutKbsp()); }
void recreateKbspmx(db::Database& db) { createTable(db, "qmx_kbspmx", layoutKbspmx()); }
void recreateKcpd(db::Database& db) { createTable(db, "qmx_kcpd", layoutKcpd()); }
void recreateKcpdsp(db::Database& db) { createTable(db, "qmx_kcpdsp", layoutKcpdsp()); }
void recreateKcpdspmx(db::Database& db) { createTable(db, "qmx_kcpdspmx", layoutKcpdspmx()); }
// Despite its name this is an ordinary table, as createStatement writes CREATE TABLE without TEMP,
// so its rows outlive the connection until something deletes them.
void recreateKcpdtemp(db::Database& db) { createTable(db, "qmx_kcpdtemp", layoutKcpdtemp()); }

}  // namespace schema
