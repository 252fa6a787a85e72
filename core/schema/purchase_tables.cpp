/*
 * Defines the column lists of the goods-in tables and creates each table from its list. A layout
 * function returns name and type pairs in column order, and the recreate function of the same
 * table passes that list to createTable with the qmx_ table name. The functions keep no state
 * between calls, and none needs another recreate function to have run first. The colour-and-size
 * tables all use one layout, which the sales tables borrow too, so an edit to it reaches beyond
 * this module.
 */
#include "core/schema/purchase_tables.h"

namespace schema {

namespace {
// 28 digits in all with 6 after the point, which leaves 22 before it. sales_tables.cpp and
// settings_tables.cpp hold their own constants of this name, so a new precision has to be set in
// each of them.
const QString kMoney = QStringLiteral("numeric(28,6)");
}

// The receipt header and its lines carry j_sn, while the other headers here carry gl_djh. The
// colour-and-size rows of receipts have gl_djh as well, so a query across the three receipt tables
// has to match j_sn against gl_djh. Both are varchar(16).
Columns layoutJhd() {
  return {{"id", "Counter"},
          {"j_sn", "varchar(16)"},
          {"ghs_sn", "varchar(8)"},
          {"ck_sn", "varchar(8)"},
          {"j_jhrq", "varchar(32)"},
          {"j_yfje", kMoney},
          {"j_sfje", kMoney},
          {"u_sn", "varchar(8)"},
          {"j_note", "nvarchar(200)"},
          {"a_name", "nvarchar(32)"},
          {"j_sn2", "varchar(16)"},
          {"j_yhje", kMoney},
          {"j_hkje", kMoney},
          {"j_th", "int"},
          {"j_crk", "bit"},
          {"j_qk", "bit"},
          {"j_fpno", "varchar(32)"},
          {"j_fpje", kMoney},
          {"j_yf", kMoney},
          {"j_bzf", kMoney},
          {"j_yffs", "varchar(16)"},
          {"j_dhdid", "varchar(16)"},
          {"j_status", "int"},
          {"j_checker", "nvarchar(32)"},
          {"j_chkrq", "varchar(16)"},
          {"j_jsfs", "int"},
          {"j_kmmc", "nvarchar(32)"},
          {"ht_sn", "varchar(8)"},
          {"j_dhbz", "int"}};
}

// Only id is a Counter. id2, id3 and tid are plain int columns that the table does not number, so
// the code that writes a line must supply them.
Columns layoutJhsp() {
  return {{"id", "Counter"},
          {"j_sn", "varchar(16)"},
          {"jh_dj", kMoney},
          {"jh_sl", kMoney},
          {"jh_je", kMoney},
          {"jh_tax", kMoney},
          {"jh_taxdj", kMoney},
          {"jh_taxje", kMoney},
          {"jh_zje", kMoney},
          {"jh_rksl", kMoney},
          {"jh_qxsl", kMoney},
          {"jh_dzl", kMoney},
          {"gl_djh2", "varchar(16)"},
          {"jh_bz", "nvarchar(64)"},
          {"id2", "int"},
          {"id3", "int"},
          {"g_sn", "varchar(32)"},
          {"a_name", "nvarchar(32)"},
          {"t_ph", "varchar(64)"},
          {"t_scrq", "varchar(16)"},
          {"g_xlh", "text"},
          {"tid", "int"}};
}

// Returned unchanged by the layouts of five other tables: qmx_thspmx, qmx_rkspmx and qmx_shspmx
// here, qmx_xsthspmx and qmx_ckspmx among the sales tables. A column added, renamed or moved here
// therefore changes six tables at once. A kind that needs its own column must get its own list, as
// layoutLsxsspmx does.
Columns layoutJhspmx() {
  return {{"id", "Counter"},          {"gl_djh", "varchar(16)"},
          {"g_sn", "varchar(32)"},    {"cm_sn", "varchar(8)"},
          {"color_sn", "varchar(8)"}, {"t_sl", kMoney},
          {"a_name", "nvarchar(32)"}, {"tid", "int"}};
}

Columns layoutThd() {
  return {{"id", "Counter"},
          {"gl_djh", "varchar(16)"},
          {"ghs_sn", "varchar(8)"},
          {"ck_sn", "varchar(8)"},
          {"th_thrq", "varchar(32)"},
          {"th_yfje", kMoney},
          {"th_sfje", kMoney},
          {"th_hkje", kMoney},
          {"u_sn", "varchar(8)"},
          {"th_note", "nvarchar(200)"},
          {"th_status", "int"},
          {"th_checker", "nvarchar(32)"},
          {"th_chkrq", "varchar(16)"},
          {"th_jsfs", "int"},
          {"th_kmmc", "nvarchar(32)"},
          {"th_fpno", "varchar(32)"},
          {"th_fpje", kMoney},
          {"a_name", "nvarchar(32)"},
          {"th_qk", "bit"}};
}

// Close to layoutJhsp with the prefix th_, but without counterparts of jh_rksl, jh_qxsl, gl_djh2
// and id3, and in another order. Copying lines between the two tables has to name the columns,
// since positions do not match.
Columns layoutThsp() {
  return {{"id", "Counter"},         {"gl_djh", "varchar(16)"},
          {"g_sn", "varchar(32)"},   {"th_dj", kMoney},
          {"th_sl", kMoney},         {"th_dzl", kMoney},
          {"th_bz", "nvarchar(64)"}, {"id2", "int"},
          {"th_je", kMoney},         {"th_tax", kMoney},
          {"th_taxdj", kMoney},      {"th_taxje", kMoney},
          {"th_zje", kMoney},        {"a_name", "nvarchar(32)"},
          {"t_ph", "varchar(64)"},   {"t_scrq", "varchar(16)"},
          {"g_xlh", "text"},         {"tid", "int"}};
}

Columns layoutThspmx() { return layoutJhspmx(); }

Columns layoutRkd() {
  return {{"id", "Counter"},      {"gl_djh", "varchar(16)"},      {"rk_rq", "varchar(32)"},
          {"rk_zsl", kMoney},     {"ck_sn", "varchar(8)"},        {"ghs_sn", "varchar(8)"},
          {"u_sn", "varchar(8)"}, {"rk_note", "nvarchar(200)"},   {"a_name", "nvarchar(32)"},
          {"rk_status", "int"},   {"rk_checker", "nvarchar(32)"}, {"rk_chkrq", "varchar(16)"}};
}

// j_sn has the name and type it has in layoutJhd and stands beside the row's own gl_djh, so the
// two must not be mixed up in joins.
Columns layoutRksp() {
  return {{"id", "Counter"},          {"gl_djh", "varchar(16)"}, {"rk_sl", kMoney}, {"g_sn", "varchar(32)"},
          {"a_name", "nvarchar(32)"}, {"j_sn", "varchar(16)"},   {"id2", "int"},    {"t_jhrq", "varchar(32)"},
          {"t_ph", "varchar(64)"},    {"t_scrq", "varchar(16)"}, {"g_xlh", "text"}, {"tid", "int"}};
}

Columns layoutRkspmx() { return layoutJhspmx(); }

// Unlike the other three headers here, this one has no status, checker and chkrq columns; it has
// sh_flag and sh_djzt. Code that treats all headers alike cannot count on that trio.
Columns layoutShdj() {
  return {{"id", "Counter"},          {"gl_djh", "varchar(16)"},
          {"ghs_sn", "varchar(8)"},   {"ck_sn", "varchar(8)"},
          {"sh_rq", "varchar(32)"},   {"sh_yfje", kMoney},
          {"sh_sfje", kMoney},        {"sh_yhje", kMoney},
          {"u_sn", "varchar(8)"},     {"sh_note", "nvarchar(200)"},
          {"a_name", "nvarchar(32)"}, {"gl_djh2", "varchar(16)"},
          {"sh_th", "int"},           {"sh_flag", "varchar(8)"},
          {"sh_djzt", "int"},         {"sh_kmmc", "nvarchar(32)"}};
}

// The one line layout here without id2, and it has no tax columns either, so statements written
// for layoutJhsp or layoutThsp do not carry over by changing the prefix.
Columns layoutShsp() {
  return {{"id", "Counter"},       {"gl_djh", "varchar(16)"}, {"g_sn", "varchar(32)"},
          {"sh_dj", kMoney},       {"sh_sl", kMoney},         {"sh_zje", kMoney},
          {"sh_dzl", kMoney},      {"sh_zhje", kMoney},       {"a_name", "nvarchar(32)"},
          {"t_ph", "varchar(64)"}, {"t_scrq", "varchar(16)"}, {"g_xlh", "text"},
          {"tid", "int"}};
}

Columns layoutShspmx() { return layoutJhspmx(); }

// Each call below pairs a layout with a literal table name. The compiler cannot catch a wrong
// pair, because every layout has the same type Columns, so check both halves when copying a line.
void recreateJhd(db::Database& db) { createTable(db, "qmx_jhd", layoutJhd()); }
void recreateJhsp(db::Database& db) { createTable(db, "qmx_jhsp", layoutJhsp()); }
void recreateJhspmx(db::Database& db) { createTable(db, "qmx_jhspmx", layoutJhspmx()); }
void recreateThd(db::Database& db) { createTable(db, "qmx_thd", layoutThd()); }
void recreateThsp(db::Database& db) { createTable(db, "qmx_thsp", layoutThsp()); }
void recreateThspmx(db::Database& db) { createTable(db, "qmx_thspmx", layoutThspmx()); }
void recreateRkd(db::Database& db) { createTable(db, "qmx_rkd", layoutRkd()); }
void recreateRksp(db::Database& db) { createTable(db, "qmx_rksp", layoutRksp()); }
void recreateRkspmx(db::Database& db) { createTable(db, "qmx_rkspmx", layoutRkspmx()); }
void recreateShdj(db::Database& db) { createTable(db, "qmx_shdj", layoutShdj()); }
void recreateShsp(db::Database& db) { createTable(db, "qmx_shsp", layoutShsp()); }
void recreateShspmx(db::Database& db) { createTable(db, "qmx_shspmx", layoutShspmx()); }

}  // namespace schema
