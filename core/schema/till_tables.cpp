/*
 * Builds the tables of till sales, returns, cash movements, shifts, daily closings and the till
 * registry. The return tables take their layouts from the sales ones, so a change to a sales
 * layout carries over to returns. Each recreate function passes its layout to createTable and
 * leaves the table empty. Sales headers and lines are joined by gl_djh without a foreign key, so
 * the writer has to keep both in step.
 */
#include "core/schema/till_tables.h"

#include <algorithm>

namespace schema {

// layoutPosthd returns this same list, so a column added here appears in qmx_posthd too, and a
// query on one table also fits the other once the table name is swapped.
Columns layoutPosxsd() {
  return {{"id", "Counter"},
          {"gl_djh", "varchar(16)"},
          {"hy_sn", "varchar(8)"},
          {"pos_xsrq", "varchar(32)"},
          {"kh_sn", "varchar(8)"},
          {"ck_sn", "varchar(8)"},
          {"pos_yfje", "numeric(28,6)"},
          {"pos_sfje", "numeric(28,6)"},
          {"pos_mlje", "numeric(28,6)"},
          {"a_name", "nvarchar(32)"},
          {"u_sn", "varchar(8)"},
          {"pos_note", "nvarchar(200)"},
          {"pos_zffs", "int"},
          {"pos_xj", "numeric(28,6)"},
          {"pos_czk", "numeric(28,6)"},
          {"pos_yhk", "numeric(28,6)"},
          {"pos_djq", "numeric(28,6)"},
          {"pos_yhje", "numeric(28,6)"},
          {"pos_yhzkje", "numeric(28,6)"},
          {"pos_wxje", "numeric(28,6)"},
          {"pos_zfbje", "numeric(28,6)"},
          {"pos_zftype", "varchar(32)"},
          {"pos_transactionid", "varchar(64)"},
          {"pos_rjid", "varchar(50)"},
          {"pos_bcjf", "numeric(28,6)"},
          {"pos_jfye", "numeric(28,6)"},
          {"pos_zlje", "numeric(28,6)"},
          {"pos_zjf", "numeric(28,6)"}};
}

// layoutPosthsp looks up pos_dj and t_zp in this list by name. Renaming pos_dj makes its
// insertAfter throw, while renaming t_zp goes unnoticed and lets the column into the returns
// table.
Columns layoutPosxssp() {
  return {{"id", "Counter"},
          {"gl_djh", "varchar(16)"},
          {"g_sn", "varchar(32)"},
          {"pos_dj", "numeric(28,6)"},
          {"pos_sl", "numeric(28,6)"},
          {"pos_zje", "numeric(28,6)"},
          {"t_zp", "nvarchar(16)"},
          {"a_name", "nvarchar(32)"},
          {"pos_dzl", "numeric(28,6)"},
          {"pos_cbj", "numeric(28,6)"},
          {"pos_zcb", "numeric(28,6)"},
          {"pos_lsj", "numeric(28,6)"},
          {"pos_zhje", "numeric(28,6)"},
          {"t_scrq", "varchar(16)"},
          {"g_xlh", "text"},
          {"tid", "int"}};
}

// Splits sold goods by cm_sn and color_sn. It has no price columns; those are in qmx_posxssp,
// under the same gl_djh and g_sn.
Columns layoutPosxsspmx() {
  return {{"id", "Counter"},
          {"gl_djh", "varchar(16)"},
          {"g_sn", "varchar(32)"},
          {"cm_sn", "varchar(8)"},
          {"color_sn", "varchar(8)"},
          {"t_sl", "numeric(28,6)"},
          {"a_name", "nvarchar(32)"},
          {"t_kc", "int"},
          {"tid", "int"}};
}

Columns layoutPosthd() { return layoutPosxsd(); }

Columns layoutPosthsp() {
  // One column is added and one removed, so returns have 16 columns like sales, but in another
  // order: pos_dj, pos_xssl, pos_sl, pos_zje, then a_name. Code that reads by position cannot
  // treat the two tables alike.
  Columns columns = insertAfter(layoutPosxssp(), "pos_dj", {{"pos_xssl", "numeric(28,6)"}});
  // Changes only the local copy; the sales layout keeps t_zp.
  std::erase_if(columns, [](const Column& c) { return c.name == "t_zp"; });
  return columns;
}

Columns layoutCrk() {
  return {{"id", "Counter"},          {"gl_djh", "varchar(16)"},   {"crk_rq", "varchar(32)"},
          {"crk_flag", "varchar(1)"}, {"crk_je", "numeric(28,6)"}, {"crk_note", "nvarchar(200)"},
          {"a_name", "nvarchar(32)"}, {"a_name2", "nvarchar(32)"}};
}

Columns layoutJbgl() {
  return {{"id", "Counter"},
          {"jb_time", "varchar(32)"},
          {"jb_curruser", "nvarchar(32)"},
          {"jb_nextuser", "nvarchar(32)"},
          {"jb_jjzje", "numeric(28,6)"},
          {"jb_bbskzje", "numeric(28,6)"},
          {"jb_sjyyk", "numeric(28,6)"},
          {"jb_xfyyk", "numeric(28,6)"},
          {"jb_note", "nvarchar(200)"}};
}

// Only five amounts have a second column ending in 2: jb_xjje, jb_yhkje, jb_wxje, jb_zfbje and
// jb_zlje. Code that builds names by adding the 2 fails for the others, such as jb_czkje. The
// begin and end times are TEXT and compare character by character, so they sort by time only if
// written year first with fixed widths.
Columns layoutPoshb() {
  return {{"id", "Counter"},
          {"jb_begintime", "varchar(32)"},
          {"jb_endtime", "varchar(32)"},
          {"a_name", "nvarchar(32)"},
          {"jb_xjje", "numeric(28,6)"},
          {"jb_czkje", "numeric(28,6)"},
          {"jb_yhkje", "numeric(28,6)"},
          {"jb_djqje", "numeric(28,6)"},
          {"jb_wxje", "numeric(28,6)"},
          {"jb_zfbje", "numeric(28,6)"},
          {"jb_zlje", "numeric(28,6)"},
          {"jb_mlje", "numeric(28,6)"},
          {"jb_thje", "numeric(28,6)"},
          {"jb_rkje", "numeric(28,6)"},
          {"jb_ckje", "numeric(28,6)"},
          {"jb_xsje", "numeric(28,6)"},
          {"jb_xjje2", "numeric(28,6)"},
          {"jb_yhkje2", "numeric(28,6)"},
          {"jb_wxje2", "numeric(28,6)"},
          {"jb_zfbje2", "numeric(28,6)"},
          {"jb_zlje2", "numeric(28,6)"},
          {"jb_xfje", "numeric(28,6)"},
          {"jb_yjje", "numeric(28,6)"},
          {"jb_sjje", "numeric(28,6)"},
          {"jb_note", "nvarchar(64)"}};
}

Columns layoutRjd() {
  return {{"id", "Counter"},          {"gl_djh", "varchar(16)"},  {"rj_rq", "varchar(32)"},
          {"rj_sl", "numeric(28,6)"}, {"rj_je", "numeric(28,6)"}, {"a_name", "nvarchar(32)"}};
}

// rj_sl, rj_je and a_name are columns of qmx_rjd as well, so a join on gl_djh has to qualify them
// by table name.
Columns layoutRjsp() {
  return {{"id", "Counter"},         {"gl_djh", "varchar(16)"},  {"rj_xsrq", "varchar(32)"},
          {"g_sn", "varchar(32)"},   {"rj_sl", "numeric(28,6)"}, {"rj_je", "numeric(28,6)"},
          {"a_name", "nvarchar(32)"}};
}

// posnumber is TEXT, so a number such as "007" keeps its zeros. The layout itself does not make
// posunique unique, as a Column holds just a name and a type.
Columns layoutPostable() {
  return {{"id", "Counter"},
          {"posnumber", "varchar(16)"},
          {"posname", "nvarchar(32)"},
          {"posunique", "varchar(32)"}};
}

// Empties the sales headers only; rows in qmx_posxssp and qmx_posxsspmx stay until their own
// functions run.
void recreatePosxsd(db::Database& db) { createTable(db, "qmx_posxsd", layoutPosxsd()); }
void recreatePosxssp(db::Database& db) { createTable(db, "qmx_posxssp", layoutPosxssp()); }
void recreatePosxsspmx(db::Database& db) { createTable(db, "qmx_posxsspmx", layoutPosxsspmx()); }
void recreatePosthd(db::Database& db) { createTable(db, "qmx_posthd", layoutPosthd()); }
void recreatePosthsp(db::Database& db) { createTable(db, "qmx_posthsp", layoutPosthsp()); }
void recreateCrk(db::Database& db) { createTable(db, "qmx_crk", layoutCrk()); }
void recreateJbgl(db::Database& db) { createTable(db, "qmx_jbgl", layoutJbgl()); }
void recreatePoshb(db::Database& db) { createTable(db, "qmx_poshb", layoutPoshb()); }
void recreateRjd(db::Database& db) { createTable(db, "qmx_rjd", layoutRjd()); }
void recreateRjsp(db::Database& db) { createTable(db, "qmx_rjsp", layoutRjsp()); }
void recreatePostable(db::Database& db) { createTable(db, "qmx_postable", layoutPostable()); }

}  // namespace schema
