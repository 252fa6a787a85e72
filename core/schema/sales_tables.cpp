/*
 * Defines the column lists of the sales-side tables and creates the tables from them. Two lists
 * are not written out in full: the parked lines are cut from the sales lines by column name, and
 * the colour-and-size rows of returns and stock-out documents come from the purchase module. Edits
 * to those sources therefore show up here without any change to the borrowing function. The tables
 * start without rows from this code, except the payment methods, which go through recreateWithRows
 * with two defaults. No state is shared between the functions.
 */
#include "core/schema/sales_tables.h"

#include "core/schema/default_rows.h"
#include "core/schema/purchase_tables.h"

namespace schema {

namespace {
// Separate from the constant in purchase_tables.cpp, yet both are in use here: the tables built on
// layoutJhspmx get the type of t_sl from that file. Changing only one of them would leave t_sl in
// qmx_lsxsspmx and in qmx_xsthspmx with different precisions.
const QString kMoney = QStringLiteral("numeric(28,6)");
}

// pos_zffs, pos_sdjf and the four amounts pos_xj, pos_czk, pos_yhk and pos_djq return in
// layoutXsthd with the same names and types. Keep the two lists in step when one of these changes,
// so that a sale and a return can still be read alike.
Columns layoutLsxsd() {
  return {{"id", "Counter"},
          {"gl_djh", "varchar(16)"},
          {"kh_sn", "varchar(8)"},
          {"ck_sn", "varchar(8)"},
          {"ls_xsrq", "varchar(32)"},
          {"ls_yfje", kMoney},
          {"ls_sfje", kMoney},
          {"u_sn", "varchar(8)"},
          {"ls_note", "nvarchar(200)"},
          {"a_name", "nvarchar(32)"},
          {"gl_djh2", "varchar(16)"},
          {"ls_yhje", kMoney},
          {"ls_hkje", kMoney},
          {"ls_th", "int"},
          {"ls_crk", "bit"},
          {"ls_qk", "bit"},
          {"ls_fpno", "varchar(32)"},
          {"ls_fpje", kMoney},
          {"ls_yf", kMoney},
          {"ls_bzf", kMoney},
          {"ls_yffs", "varchar(16)"},
          {"ls_fdmc", "varchar(32)"},
          {"ls_hy", "varchar(32)"},
          {"ls_ckrq", "varchar(16)"},
          {"ls_status", "int"},
          {"ls_checker", "nvarchar(32)"},
          {"ls_chkrq", "varchar(16)"},
          {"ls_zftype", "varchar(32)"},
          {"ls_transactionid", "varchar(64)"},
          {"ls_jsfs", "int"},
          {"ls_kmmc", "nvarchar(32)"},
          {"ht_sn", "varchar(8)"},
          {"ls_dhbz", "int"},
          {"ls_lr", kMoney},
          {"ls_zt", "varchar(8)"},
          {"hy_sn", "varchar(8)"},
          {"pos_xfcs", "int"},
          {"pos_sdjf", "int"},
          {"pos_zffs", "int"},
          {"pos_xj", kMoney},
          {"pos_czk", kMoney},
          {"pos_yhk", kMoney},
          {"pos_djq", kMoney},
          {"pos_rjid", "varchar(32)"},
          {"hy_fdzt", "varchar(32)"},
          {"hy_fd", "varchar(32)"}};
}

// The order matters here, because layoutLsxssptemp cuts a range out of this list between the names
// gl_djh and ls_dhbz. A column placed between them also enters qmx_lsxssptemp, while one placed
// after ls_dhbz has to be listed there by hand. Renaming either of the two means changing the cut
// as well.
Columns layoutLsxssp() {
  return {{"id", "Counter"},
          {"gl_djh", "varchar(16)"},
          {"g_sn", "varchar(32)"},
          {"ls_dj", kMoney},
          {"ls_sl", kMoney},
          {"ls_je", kMoney},
          {"ls_cbj", kMoney},
          {"ls_zcb", kMoney},
          {"ls_cbj2", kMoney},
          {"ls_tax", kMoney},
          {"ls_taxdj", kMoney},
          {"ls_taxje", kMoney},
          {"ls_lsj", kMoney},
          {"ls_zje", kMoney},
          {"ls_cksl", kMoney},
          {"ls_qxsl", kMoney},
          {"a_name", "nvarchar(32)"},
          {"ls_dzl", kMoney},
          {"ls_bz", "nvarchar(64)"},
          {"id2", "int"},
          {"id3", "int"},
          {"ls_zhje", kMoney},
          {"ls_dhdj", kMoney},
          {"ls_dhbz", "int"},
          {"t_zp", "nvarchar(16)"},
          {"ghs_sn", "varchar(8)"},
          {"gl_djh2", "varchar(16)"},
          {"t_ph", "varchar(64)"},
          {"t_scrq", "varchar(16)"},
          {"g_xlh", "text"},
          {"tid", "int"}};
}

// Matches layoutJhspmx except for the extra int column t_kc before tid, which is why it has its
// own list. A change to the shared layout does not reach this table and has to be repeated here if
// it should.
Columns layoutLsxsspmx() {
  return {{"id", "Counter"},
          {"gl_djh", "varchar(16)"},
          {"g_sn", "varchar(32)"},
          {"cm_sn", "varchar(8)"},
          {"color_sn", "varchar(8)"},
          {"t_sl", kMoney},
          {"a_name", "nvarchar(32)"},
          {"t_kc", "int"},
          {"tid", "int"}};
}

// Joins three parts in order: an id, the range taken from layoutLsxssp, and the columns listed
// here. The id is given separately because the range begins at gl_djh. ghs_sn, gl_djh2, t_ph,
// t_scrq and g_xlh stand after ls_dhbz in layoutLsxssp and are added again by hand; moving one of
// them in front of ls_dhbz there would make it appear twice in this table.
Columns layoutLsxssptemp() {
  return concat({{{"id", "Counter"}},
                 slice(layoutLsxssp(), "gl_djh", "ls_dhbz"),
                 {{"ls_flag", "varchar(8)"},
                  {"ghs_sn", "varchar(8)"},
                  {"gl_djh2", "varchar(16)"},
                  {"ls_xsrq", "varchar(32)"},
                  {"t_ph", "varchar(64)"},
                  {"t_scrq", "varchar(16)"},
                  {"g_xlh", "text"}}});
}

// Uses the prefix th_ just as the purchase return layoutThd does, so names such as th_yfje and
// th_status exist in both qmx_thd and qmx_xsthd. A query over both tables must qualify them. The
// partner column tells the two apart: kh_sn here, ghs_sn there.
Columns layoutXsthd() {
  return {{"id", "Counter"},
          {"gl_djh", "varchar(16)"},
          {"kh_sn", "varchar(8)"},
          {"ck_sn", "varchar(8)"},
          {"th_xsrq", "varchar(32)"},
          {"th_yfje", kMoney},
          {"th_sfje", kMoney},
          {"th_hkje", kMoney},
          {"u_sn", "varchar(8)"},
          {"th_note", "nvarchar(200)"},
          {"a_name", "nvarchar(32)"},
          {"th_qk", "bit"},
          {"th_zt", "varchar(32)"},
          {"th_status", "int"},
          {"th_checker", "nvarchar(32)"},
          {"th_chkrq", "varchar(16)"},
          {"th_jsfs", "int"},
          {"th_kmmc", "nvarchar(32)"},
          {"th_fpno", "varchar(32)"},
          {"th_fpje", kMoney},
          {"th_fdmc", "varchar(50)"},
          {"th_lr", kMoney},
          {"hy_sn", "varchar(8)"},
          {"pos_zffs", "int"},
          {"pos_xj", kMoney},
          {"pos_czk", kMoney},
          {"pos_yhk", kMoney},
          {"pos_djq", kMoney},
          {"pos_yhje", kMoney},
          {"pos_sdjf", "int"},
          {"pos_rjid", "varchar(50)"},
          {"gl_djh2", "varchar(16)"}};
}

// Holds every column of layoutThsp, in another order, plus th_cbj, th_zcb, th_lsj, th_zhje and
// th_xsid. Moving rows between the two return tables therefore needs named columns.
Columns layoutXsthsp() {
  return {{"id", "Counter"},          {"gl_djh", "varchar(16)"},
          {"g_sn", "varchar(32)"},    {"th_dj", kMoney},
          {"th_cbj", kMoney},         {"th_zcb", kMoney},
          {"th_sl", kMoney},          {"id2", "int"},
          {"th_je", kMoney},          {"th_tax", kMoney},
          {"th_taxdj", kMoney},       {"th_taxje", kMoney},
          {"th_zje", kMoney},         {"th_lsj", kMoney},
          {"a_name", "nvarchar(32)"}, {"th_dzl", kMoney},
          {"th_bz", "nvarchar(64)"},  {"th_zhje", kMoney},
          {"t_ph", "varchar(64)"},    {"t_scrq", "varchar(16)"},
          {"g_xlh", "text"},          {"tid", "int"},
          {"th_xsid", "int"}};
}

// The shared layout has no t_kc, so colour-and-size rows copied here from qmx_lsxsspmx have to
// leave that column out.
Columns layoutXsthspmx() { return layoutJhspmx(); }

// Mirrors layoutRkd with the prefix ck_ for rk_ and kh_sn for ghs_sn. ck_sn is not one of the
// prefixed columns: it stands in layoutRkd under the same name, so a search and replace on the
// prefix would wrongly catch it.
Columns layoutCkd() {
  return {{"id", "Counter"},      {"gl_djh", "varchar(16)"},      {"ck_rq", "varchar(32)"},
          {"ck_zsl", kMoney},     {"ck_sn", "varchar(8)"},        {"kh_sn", "varchar(8)"},
          {"u_sn", "varchar(8)"}, {"ck_note", "nvarchar(200)"},   {"a_name", "nvarchar(32)"},
          {"ck_status", "int"},   {"ck_checker", "nvarchar(32)"}, {"ck_chkrq", "varchar(16)"}};
}

// Mirrors layoutRksp, except that gl_djh2 takes the place of j_sn. Both are varchar(16), so only
// the name differs when code is carried over from stock-in.
Columns layoutCksp() {
  return {
      {"id", "Counter"},          {"gl_djh", "varchar(16)"},  {"ck_sl", kMoney}, {"g_sn", "varchar(32)"},
      {"a_name", "nvarchar(32)"}, {"gl_djh2", "varchar(16)"}, {"id2", "int"},    {"t_jhrq", "varchar(32)"},
      {"t_ph", "varchar(64)"},    {"t_scrq", "varchar(16)"},  {"g_xlh", "text"}, {"tid", "int"}};
}

Columns layoutCkspmx() { return layoutJhspmx(); }

// Describes two parties in one row. kd_dwmc, kd_address, kd_tele, kd_mobile and kd_zip come back
// with the suffix 2 and the same types, so widen both columns of a pair together.
Columns layoutKdd() {
  return {{"id", "Counter"},
          {"kd_dh", "varchar(32)"},
          {"kg_sn", "varchar(8)"},
          {"kd_rq", "varchar(32)"},
          {"kd_zl", kMoney},
          {"kd_je", kMoney},
          {"kd_jjr", "nvarchar(32)"},
          {"kd_src", "nvarchar(32)"},
          {"kd_dwmc", "nvarchar(64)"},
          {"kd_address", "nvarchar(200)"},
          {"kd_tele", "varchar(32)"},
          {"kd_mobile", "varchar(32)"},
          {"kd_zip", "varchar(8)"},
          {"kd_sjr", "nvarchar(32)"},
          {"kd_dest", "nvarchar(32)"},
          {"kd_dwmc2", "nvarchar(64)"},
          {"kd_address2", "nvarchar(200)"},
          {"kd_tele2", "varchar(32)"},
          {"kd_mobile2", "varchar(32)"},
          {"kd_zip2", "varchar(8)"},
          {"kd_note", "nvarchar(200)"},
          {"gl_djh", "varchar(16)"},
          {"a_name", "nvarchar(32)"}};
}

// One row has room for a payment and its refund, with total_fee beside refund_fee and out_trade_no
// beside out_refund_no. The 16 characters of mch_create_ip fit the longest dotted IPv4 text, which
// has 15.
Columns layoutWxfk() {
  return {{"id", "Counter"},
          {"gl_djh", "varchar(16)"},
          {"auth_code", "varchar(32)"},
          {"out_trade_no", "varchar(32)"},
          {"total_fee", kMoney},
          {"refund_fee", kMoney},
          {"mch_create_ip", "varchar(16)"},
          {"service", "varchar(64)"},
          {"out_refund_no", "varchar(32)"},
          {"err_code", "varchar(32)"},
          {"err_msg", "nvarchar(32)"},
          {"refund_id", "varchar(64)"},
          {"trade_type", "varchar(32)"},
          {"transaction_id", "varchar(64)"},
          {"out_transaction_id", "varchar(64)"},
          {"mch_id", "varchar(32)"},
          {"time_end", "varchar(32)"},
          {"wx_flag", "varchar(4)"},
          {"wx_time", "varchar(32)"},
          {"a_name", "nvarchar(32)"}};
}

Columns layoutFkfs() { return {{"id", "Counter"}, {"fk_sn", "varchar(8)"}, {"fk_name", "nvarchar(32)"}}; }

// A row holds one fk_sn with one fk_je, so a document settled in two ways needs two rows with the
// same gl_djh, for example 60 under 100001 and 40 under 100002.
Columns layoutFkmx() {
  return {{"id", "Counter"},
          {"fk_sn", "varchar(16)"},
          {"gl_djh", "varchar(16)"},
          {"fk_je", kMoney},
          {"fk_lx", "bit"}};
}

// Layout and table name meet only in these calls. recreateXsthspmx and recreateCkspmx create
// tables with identical columns, so the literal name is all that tells them apart.
void recreateLsxsd(db::Database& db) { createTable(db, "qmx_lsxsd", layoutLsxsd()); }
void recreateLsxssp(db::Database& db) { createTable(db, "qmx_lsxssp", layoutLsxssp()); }
void recreateLsxsspmx(db::Database& db) { createTable(db, "qmx_lsxsspmx", layoutLsxsspmx()); }
void recreateLsxssptemp(db::Database& db) { createTable(db, "qmx_lsxssptemp", layoutLsxssptemp()); }
void recreateXsthd(db::Database& db) { createTable(db, "qmx_xsthd", layoutXsthd()); }
void recreateXsthsp(db::Database& db) { createTable(db, "qmx_xsthsp", layoutXsthsp()); }
void recreateXsthspmx(db::Database& db) { createTable(db, "qmx_xsthspmx", layoutXsthspmx()); }
void recreateCkd(db::Database& db) { createTable(db, "qmx_ckd", layoutCkd()); }
void recreateCksp(db::Database& db) { createTable(db, "qmx_cksp", layoutCksp()); }
void recreateCkspmx(db::Database& db) { createTable(db, "qmx_ckspmx", layoutCkspmx()); }
void recreateKdd(db::Database& db) { createTable(db, "qmx_kdd", layoutKdd()); }
void recreateWxfk(db::Database& db) { createTable(db, "qmx_wxfk", layoutWxfk()); }

// The rows name no id, which is left to the Counter. The Chinese names are plain char literals
// that Qt reads as UTF-8, so this file has to stay saved in that encoding.
void recreateFkfs(db::Database& db) {
  recreateWithRows(
      db, "qmx_fkfs", layoutFkfs(),
      {{{"fk_sn", "100001"}, {"fk_name", "现金"}}, {{"fk_sn", "100002"}, {"fk_name", "银行转帐"}}});
}

void recreateFkmx(db::Database& db) { createTable(db, "qmx_fkmx", layoutFkmx()); }

}  // namespace schema
