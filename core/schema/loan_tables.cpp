/*
 * Defines the tables for loans to customers and creates them empty, each recreate procedure
 * handing its layout to createTable. Layouts are shared where tables must match: the temporary
 * lines extend layoutKhjhsp, and both colour-and-size tables take layoutJhspmx from the purchase
 * tables. A change to a shared layout therefore reaches several tables at once.
 */
#include "core/schema/loan_tables.h"

#include "core/schema/purchase_tables.h"

namespace schema {

Columns layoutKhjh() {
  return {{"id", "Counter"},           {"kh_sn", "varchar(8)"},    {"jh_rq", "varchar(32)"},
          {"gl_djh", "varchar(16)"},   {"ck_sn", "varchar(8)"},    {"u_sn", "varchar(8)"},
          {"jh_status", "int"},        {"jh_flag", "varchar(2)"},  {"jh_checker", "nvarchar(32)"},
          {"jh_chkrq", "varchar(16)"}, {"a_name", "nvarchar(32)"}, {"jh_note", "nvarchar(200)"}};
}

// jh_flag is varchar(4) here but varchar(2) in layoutKhjh and layoutJhgl, so a longer value that
// fits a line does not fit the other two.
Columns layoutKhjhsp() {
  return {{"id", "Counter"},
          {"gl_djh", "varchar(16)"},
          {"g_sn", "varchar(32)"},
          {"jh_dj", "numeric(28,6)"},
          {"jh_zje", "numeric(28,6)"},
          {"jh_sl", "numeric(28,6)"},
          {"jh_hhsl", "numeric(28,6)"},
          {"jh_xssl", "numeric(28,6)"},
          {"jh_sl2", "numeric(28,6)"},
          {"jh_yj", "numeric(28,6)"},
          {"jh_yj2", "numeric(28,6)"},
          {"jh_zj", "numeric(28,6)"},
          {"jh_ts", "numeric(28,6)"},
          {"jh_zzj", "numeric(28,6)"},
          {"jh_thyj", "numeric(28,6)"},
          {"gl_djh2", "varchar(16)"},
          {"jh_flag", "varchar(4)"},
          {"jh_kmmc", "nvarchar(32)"},
          {"t_ph", "varchar(64)"},
          {"t_mjph", "varchar(64)"},
          {"t_scrq", "varchar(16)"},
          {"t_yxq", "varchar(16)"},
          {"g_xlh", "text"},
          {"a_name", "nvarchar(32)"},
          {"tid", "int"}};
}

// The 25 columns of layoutKhjhsp become 26, with id2 placed between g_xlh and a_name. Renaming
// g_xlh there would remove the anchor used here.
Columns layoutKhjhsptmp() { return insertAfter(layoutKhjhsp(), "g_xlh", {{"id2", "int"}}); }

// qmx_khjhspmx is listed in kSizeTables, so the purchase layout must keep its gl_djh column for
// this table's index too.
Columns layoutKhjhspmx() { return layoutJhspmx(); }

// Customer, warehouse and date stand in the same row as the goods, price and quantity, unlike the
// split between layoutKhjh and layoutKhjhsp.
Columns layoutJhgl() {
  return {{"id", "Counter"},
          {"kh_sn", "varchar(8)"},
          {"jh_rq", "varchar(32)"},
          {"gl_djh", "varchar(16)"},
          {"g_sn", "varchar(32)"},
          {"jh_dj", "numeric(28,6)"},
          {"jh_sl", "numeric(28,6)"},
          {"ck_sn", "varchar(8)"},
          {"u_sn", "varchar(8)"},
          {"a_name", "nvarchar(32)"},
          {"jh_note", "nvarchar(200)"},
          {"jh_flag", "varchar(2)"},
          {"t_ph", "varchar(64)"},
          {"t_scrq", "varchar(16)"},
          {"g_xlh", "text"},
          {"tid", "int"}};
}

Columns layoutJhglmx() { return layoutJhspmx(); }

void recreateKhjh(db::Database& db) { createTable(db, "qmx_khjh", layoutKhjh()); }
void recreateKhjhsp(db::Database& db) { createTable(db, "qmx_khjhsp", layoutKhjhsp()); }
void recreateKhjhsptmp(db::Database& db) { createTable(db, "qmx_khjhsptmp", layoutKhjhsptmp()); }
void recreateKhjhspmx(db::Database& db) { createTable(db, "qmx_khjhspmx", layoutKhjhspmx()); }
void recreateJhgl(db::Database& db) { createTable(db, "qmx_jhgl", layoutJhgl()); }
void recreateJhglmx(db::Database& db) { createTable(db, "qmx_jhglmx", layoutJhglmx()); }

}  // namespace schema
