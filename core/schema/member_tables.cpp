/*
 * Defines the columns of each member and loyalty table and creates the tables in a database. A
 * layout function returns an ordered list of column names and type words; the recreate function
 * with the same suffix hands that list to createTable, or to recreateWithRows together with the
 * rows a new database starts with. The functions share no changing state. A layout declares no
 * keys, so tables are tied together only by equal column names and codes, and a code written by
 * one function has to match what another one writes.
 */
#include "core/schema/member_tables.h"

#include <algorithm>

#include "core/schema/default_rows.h"
#include "core/state/builtin.h"

namespace schema {

// hl_sn and hh_sn hold the codes of a row in qmx_hyfl and of one in qmx_hyyh, so they must keep
// the varchar(8) those layouts use. numeric(28,6) leaves 22 digits before the point and six after
// it. Dates such as hy_jrrq are text: they sort in date order only while written like 2010-01-01,
// year first and with leading zeros.
Columns layoutHyxx() {
  return {{"id", "Counter"},
          {"hy_sn", "varchar(8)"},
          {"hy_fsn", "varchar(8)"},
          {"hy_bh", "varchar(32)"},
          {"hy_name", "nvarchar(32)"},
          {"hy_jm", "varchar(32)"},
          {"hy_status", "bit"},
          {"hl_sn", "varchar(8)"},
          {"hh_sn", "varchar(8)"},
          {"hy_mm", "varchar(16)"},
          {"hy_jf", "numeric(28,6)"},
          {"hy_zjf", "numeric(28,6)"},
          {"hy_zhje", "numeric(28,6)"},
          {"hy_ye", "numeric(28,6)"},
          {"hy_zje", "numeric(28,6)"},
          {"hy_jrrq", "varchar(16)"},
          {"hy_dqrq", "varchar(16)"},
          {"hy_sj", "bit"},
          {"hy_qx", "bit"},
          {"hy_cs", "int"},
          {"hy_syje", "numeric(28,6)"},
          {"hy_xjsyje", "numeric(28,6)"},
          {"hy_note", "nvarchar(200)"},
          {"hy_fd", "varchar(32)"},
          {"hy_fdzt", "varchar(32)"},
          {"hy_hyidkh", "varchar(32)"},
          {"hy_glnl", "int"},
          {"hy_sex", "nvarchar(2)"},
          {"hy_sr", "varchar(16)"},
          {"hy_tele", "varchar(32)"},
          {"hy_mobile", "varchar(16)"},
          {"hy_email", "varchar(64)"},
          {"hy_zjlx", "nvarchar(64)"},
          {"hy_zjhm", "nvarchar(64)"},
          {"hy_dwzy", "nvarchar(64)"},
          {"hy_address", "nvarchar(64)"},
          {"hy_qtxx", "nvarchar(64)"},
          {"hy_cg", "bit"},
          {"hy_chk", "bit"}};
}

// hl_jfxx and hl_jfsx are the lower and upper bound of a level, as the helper in recreateHyfl
// fills them. qmx_hyxx and qmx_dxdz refer to a level by hl_sn.
Columns layoutHyfl() {
  return {{"id", "Counter"},          {"hl_sn", "varchar(8)"},      {"hl_name", "nvarchar(32)"},
          {"hl_zk", "numeric(28,6)"}, {"hl_jfxx", "numeric(28,6)"}, {"hl_jfsx", "numeric(28,6)"},
          {"hl_pfsp", "bit"}};
}

// The integer hh_zl and the text hh_zlname are stored side by side, the seeded row pairing 0 with
// 存款优惠. Nothing here derives one from the other, so code that changes one has to write both.
Columns layoutHyyh() {
  return {{"id", "Counter"},           {"hh_sn", "varchar(8)"},
          {"hh_name", "nvarchar(32)"}, {"hh_zl", "int"},
          {"hh_yh1", "numeric(28,6)"}, {"hh_yh2", "numeric(28,6)"},
          {"hh_yh3", "numeric(28,6)"}, {"hh_zlname", "nvarchar(32)"},
          {"hh_note", "nvarchar(200)"}};
}

// hs_zsfs, hs_myje and hs_zsje come back in layoutHyxf with the same types, which lets a journal
// row keep its own copy of these values. Change a type in both layouts, or a value that fits here
// may not fit there.
Columns layoutHyczzs() {
  return {{"id", "Counter"},
          {"hs_sn", "varchar(8)"},
          {"hs_zsfs", "int"},
          {"hs_txt", "nvarchar(32)"},
          {"hs_myje", "numeric(28,6)"},
          {"hs_czje", "numeric(28,6)"},
          {"hs_zsje", "numeric(28,6)"},
          {"hs_note", "nvarchar(200)"}};
}

// A name may take 16 characters; the seeded ones take five, counting their trailing blank.
Columns layoutHyzdy() { return {{"id", "Counter"}, {"hz_sn", "varchar(8)"}, {"hz_name", "nvarchar(16)"}}; }

// hy_sn ties a journal row to its member and gl_djh to a document. Each kind of amount has its own
// numeric column, so a further kind needs a new column, not just a new value in a row.
Columns layoutHyxf() {
  return {{"id", "Counter"},
          {"gl_djh", "varchar(16)"},
          {"hy_sn", "varchar(8)"},
          {"xf_rq", "varchar(32)"},
          {"xf_je", "numeric(28,6)"},
          {"xf_yhje", "numeric(28,6)"},
          {"xf_xj", "numeric(28,6)"},
          {"xf_czk", "numeric(28,6)"},
          {"xf_xyk", "numeric(28,6)"},
          {"xf_djq", "numeric(28,6)"},
          {"xf_wxje", "numeric(28,6)"},
          {"xf_zfbje", "numeric(28,6)"},
          {"xf_zlje", "numeric(28,6)"},
          {"xf_note", "nvarchar(200)"},
          {"xf_zt", "varchar(32)"},
          {"xf_fdzt", "varchar(32)"},
          {"xf_fd", "varchar(32)"},
          {"xf_zsrq", "varchar(16)"},
          {"hs_zsfs", "int"},
          {"hs_myje", "numeric(28,6)"},
          {"hs_zsje", "numeric(28,6)"},
          {"xf_id", "varchar(32)"},
          {"a_name", "nvarchar(32)"}};
}

// This list is also the source of layoutHycstmp, so a column added, renamed or retyped here
// changes qmx_hycstmp as well.
Columns layoutHycs() {
  return {{"id", "Counter"},         {"hy_sn", "varchar(8)"},    {"g_sn", "varchar(32)"},
          {"hc_rq", "varchar(32)"},  {"hc_cs", "int"},           {"hc_sycs", "int"},
          {"hc_sele", "bit"},        {"hc_je", "numeric(28,6)"}, {"hc_note", "nvarchar(200)"},
          {"a_name", "nvarchar(32)"}};
}

// Takes its own copy of the layoutHycs list and drops one column, so ten columns become nine and
// the rest keep their order and types. Deriving the list keeps the two tables in step without a
// second list to maintain.
Columns layoutHycstmp() {
  Columns columns = layoutHycs();
  // The match is by exact name. If hc_sele were renamed in layoutHycs alone, nothing would be
  // erased, no error would be raised, and the renamed column would turn up in the scratch table.
  std::erase_if(columns, [](const Column& c) { return c.name == "hc_sele"; });
  return columns;
}

Columns layoutHycsjl() {
  return {{"id", "Counter"}, {"hy_sn", "varchar(8)"},    {"g_sn", "varchar(32)"}, {"hc_rq", "varchar(32)"},
          {"hc_cs", "int"},  {"hc_je", "numeric(28,6)"}, {"hc_zt", "int"},        {"gl_djh", "varchar(16)"}};
}

// Head of a document whose goods lines are in layoutDhzp; both carry gl_djh as varchar(16) to join
// on. dh_sl and dh_jf exist in head and line alike, so a query over both tables must say which one
// it means.
Columns layoutDhd() {
  return {{"id", "Counter"},
          {"gl_djh", "varchar(16)"},
          {"hy_sn", "varchar(8)"},
          {"dh_dhrq", "varchar(32)"},
          {"dh_sl", "numeric(28,6)"},
          {"dh_jf", "numeric(28,6)"},
          {"dh_note", "nvarchar(200)"},
          {"a_name", "nvarchar(32)"},
          {"ck_sn", "varchar(8)"}};
}

Columns layoutDhzp() {
  return {{"id", "Counter"},          {"gl_djh", "varchar(16)"},
          {"g_sn", "varchar(32)"},    {"dh_zpjf", "numeric(28,6)"},
          {"dh_sl", "numeric(28,6)"}, {"dh_jf", "numeric(28,6)"},
          {"a_name", "nvarchar(32)"}, {"color_sn", "varchar(8)"},
          {"cm_sn", "varchar(8)"}};
}

Columns layoutJfdh() {
  return {{"id", "Counter"},        {"hy_sn", "varchar(8)"},    {"jf_xfjf", "numeric(28,6)"},
          {"jf_rq", "varchar(32)"}, {"a_name", "nvarchar(32)"}, {"jf_note", "nvarchar(200)"}};
}

// sms_note is nvarchar(250) here and in layoutSmshy. Keep the two equal, so that a text accepted
// by one table also fits the other.
Columns layoutSms() {
  return {{"id", "Counter"},
          {"gl_djh", "varchar(16)"},
          {"sms_rq", "varchar(16)"},
          {"sms_note", "nvarchar(250)"},
          {"a_name", "nvarchar(32)"}};
}

// hy_mobile has the same varchar(16) as in layoutHyxx, so a number copied from the member fits.
Columns layoutSmshy() {
  return {{"id", "Counter"},         {"gl_djh", "varchar(16)"},
          {"hy_sn", "varchar(8)"},   {"hy_mobile", "varchar(16)"},
          {"sms_rq", "varchar(32)"}, {"sms_note", "nvarchar(250)"},
          {"a_name", "nvarchar(32)"}};
}

Columns layoutHyjbxx() {
  return {{"id", "Counter"},           {"hj_sn", "varchar(8)"},     {"hj_jbid", "varchar(16)"},
          {"hj_jbmc", "nvarchar(32)"}, {"hj_zkl", "numeric(28,6)"}, {"hj_jfxx", "numeric(28,6)"},
          {"hj_jfsx", "numeric(28,6)"}};
}

// The goods lines are in layoutHyxssp and join on gl_djh. hy_sn, hy_zhje, hy_zjf and hy_note are
// column names of qmx_hyxx too, so a join with the members has to qualify them.
Columns layoutHyxsd() {
  return {{"id", "Counter"},
          {"gl_djh", "varchar(16)"},
          {"hy_sn", "varchar(8)"},
          {"hy_xsrq", "varchar(32)"},
          {"hy_je", "numeric(28,6)"},
          {"a_name", "nvarchar(32)"},
          {"u_sn", "varchar(8)"},
          {"hy_note", "nvarchar(200)"},
          {"hy_zffs", "int"},
          {"hy_xj", "numeric(28,6)"},
          {"hy_czk", "numeric(28,6)"},
          {"hy_yhk", "numeric(28,6)"},
          {"hy_djq", "numeric(28,6)"},
          {"hy_zfje", "numeric(28,6)"},
          {"hy_bcjf", "numeric(28,6)"},
          {"hy_jfye", "numeric(28,6)"},
          {"hy_zhje", "numeric(28,6)"},
          {"hy_zjf", "numeric(28,6)"}};
}

Columns layoutHyxssp() {
  return {{"id", "Counter"},
          {"gl_djh", "varchar(16)"},
          {"g_sn", "varchar(32)"},
          {"hy_dj", "numeric(28,6)"},
          {"hy_sl", "numeric(28,6)"},
          {"hy_zje", "numeric(28,6)"},
          {"a_name", "nvarchar(32)"},
          {"hy_dzl", "numeric(28,6)"},
          {"hy_zhje", "numeric(28,6)"},
          {"g_xlh", "text"},
          {"tid", "int"}};
}

Columns layoutZpxx() {
  return {{"id", "Counter"},        {"zp_sn", "varchar(32)"},   {"zp_name", "nvarchar(32)"},
          {"zp_jm", "varchar(32)"}, {"zp_sl", "numeric(28,6)"}, {"zp_jf", "numeric(28,6)"}};
}

Columns layoutZpjh() {
  return {{"id", "Counter"},          {"zp_sn", "varchar(8)"},      {"zp_jhrq", "varchar(32)"},
          {"zp_sl", "numeric(28,6)"}, {"zp_note", "nvarchar(200)"}, {"a_name", "nvarchar(32)"}};
}

// gl_djh is the number that the lines in layoutZszp share. gl_xsdjh is a second document number of
// the same width, so a row can also point at another document.
Columns layoutZsd() {
  return {{"id", "Counter"},
          {"gl_djh", "varchar(16)"},
          {"gl_xsdjh", "varchar(16)"},
          {"zp_zsrq", "varchar(32)"},
          {"zp_sl", "numeric(28,6)"},
          {"zp_zl", "numeric(28,6)"},
          {"zp_note", "nvarchar(200)"},
          {"a_name", "nvarchar(32)"}};
}

Columns layoutZszp() {
  return {{"id", "Counter"},
          {"gl_djh", "varchar(16)"},
          {"zp_sn", "varchar(8)"},
          {"zp_sl", "numeric(28,6)"},
          {"a_name", "nvarchar(32)"}};
}

Columns layoutHyzp() {
  return {{"id", "Counter"},
          {"hy_sn", "varchar(8)"},
          {"g_sn", "varchar(8)"},
          {"hz_sl", "numeric(28,6)"},
          {"hz_rq", "varchar(32)"},
          {"hz_dhjf", "numeric(28,6)"},
          {"hz_dhje", "numeric(28,6)"},
          {"a_name", "nvarchar(32)"}};
}

Columns layoutCzxf() {
  return {{"id", "Counter"},        {"hy_sn", "varchar(8)"},     {"xf_je", "numeric(28,6)"},
          {"hy_rq", "varchar(32)"}, {"a_admin", "nvarchar(32)"}, {"hy_bz", "nvarchar(64)"}};
}

// The row names 18 of the 39 columns; hy_mm, hy_dqrq and hy_status are among those left to
// recreateWithRows. hh_sn uses the same constant as the rule in recreateHyyh, but recreateHyfl
// writes its level codes as literals, so a change of kBuiltInCode must be checked against them.
void recreateHyxx(db::Database& db) {
  // Customers without a card are sold to as this member.
  recreateWithRows(db, "qmx_hyxx", layoutHyxx(),
                   {{{"hy_sn", kBuiltInCode},
                     {"hy_bh", "0000"},
                     {"hy_name", "无卡客户"},
                     {"hl_sn", kBuiltInCode},
                     {"hh_sn", kBuiltInCode},
                     {"hy_jrrq", "2010-01-01"},
                     {"hy_jf", 0.0},
                     {"hy_zhje", 0.0},
                     {"hy_ye", 0.0},
                     {"hy_zje", 0.0},
                     {"hy_sj", 0},
                     {"hy_qx", 0},
                     {"hy_cs", 0},
                     {"hy_syje", 0.0},
                     {"hy_xjsyje", 0.0},
                     {"hy_glnl", 0},
                     {"hy_cg", 0},
                     {"hy_zjf", 0.0}}});
}

void recreateHyfl(db::Database& db) {
  // Fills one level row from the values that differ, with hl_pfsp fixed at 0. The first level
  // spans 0 to 0 and the second 1 to 999999, so the two ranges do not overlap; both start with a
  // discount of 1.
  auto level = [](const char* sn, const char* name, double discount, double lowest, double highest) {
    return Row{{"hl_sn", sn},       {"hl_name", name},    {"hl_zk", discount},
               {"hl_jfxx", lowest}, {"hl_jfsx", highest}, {"hl_pfsp", 0}};
  };
  recreateWithRows(db, "qmx_hyfl", layoutHyfl(),
                   {level("100001", "普通会员", 1, 0, 0), level("100002", "初级会员", 1, 1, 999999)});
}

// Seeds the rule that changes nothing. The note reads as the real amount being the paid deposit
// times 1, and hh_yh1 holds the matching 1.0, so 100 paid in counts as 100. The built-in member
// refers to this row through hh_sn.
void recreateHyyh(db::Database& db) {
  recreateWithRows(db, "qmx_hyyh", layoutHyyh(),
                   {{{"hh_sn", kBuiltInCode},
                     {"hh_name", "不优惠"},
                     {"hh_zl", 0},
                     {"hh_yh1", 1.0},
                     {"hh_yh2", 0.0},
                     {"hh_yh3", 0.0},
                     {"hh_zlname", "存款优惠"},
                     {"hh_note", "实际款=所付存款*1"}}});
}

// No rows are passed, so no top-up bonus is set up by this call.
void recreateHyczzs(db::Database& db) { createTable(db, "qmx_hyczzs", layoutHyczzs()); }

void recreateHyzdy(db::Database& db) {
  // Each name keeps its trailing blank, as existing databases hold them.
  std::vector<Row> rows;
  // Codes follow the order of the names, 100001 for the first up to 100006 for the sixth. Add new
  // names at the end, since one put in between would shift the codes of those after it.
  int code = 100001;
  for (const char* name : {"电子邮件 ", "证件类型 ", "证件号码 ", "单位职业 ", "联系地址 ", "其他信息 "})
    rows.push_back({{"hz_sn", QString::number(code++)}, {"hz_name", name}});
  recreateWithRows(db, "qmx_hyzdy", layoutHyzdy(), rows);
}

// These calls pass columns but no rows. Each names its table as text and its layout as a function,
// and the compiler cannot check that the two belong together: a mixed-up pair would build and give
// a table the wrong columns.
void recreateHyxf(db::Database& db) { createTable(db, "qmx_hyxf", layoutHyxf()); }
void recreateHycs(db::Database& db) { createTable(db, "qmx_hycs", layoutHycs()); }
void recreateHycstmp(db::Database& db) { createTable(db, "qmx_hycstmp", layoutHycstmp()); }
void recreateHycsjl(db::Database& db) { createTable(db, "qmx_hycsjl", layoutHycsjl()); }
void recreateDhd(db::Database& db) { createTable(db, "qmx_dhd", layoutDhd()); }
void recreateDhzp(db::Database& db) { createTable(db, "qmx_dhzp", layoutDhzp()); }
void recreateJfdh(db::Database& db) { createTable(db, "qmx_jfdh", layoutJfdh()); }
void recreateSms(db::Database& db) { createTable(db, "qmx_sms", layoutSms()); }
void recreateSmshy(db::Database& db) { createTable(db, "qmx_smshy", layoutSmshy()); }
void recreateHyjbxx(db::Database& db) { createTable(db, "qmx_hyjbxx", layoutHyjbxx()); }
void recreateHyxsd(db::Database& db) { createTable(db, "qmx_hyxsd", layoutHyxsd()); }
void recreateHyxssp(db::Database& db) { createTable(db, "qmx_hyxssp", layoutHyxssp()); }
void recreateZpxx(db::Database& db) { createTable(db, "qmx_zpxx", layoutZpxx()); }
void recreateZpjh(db::Database& db) { createTable(db, "qmx_zpjh", layoutZpjh()); }
void recreateZsd(db::Database& db) { createTable(db, "qmx_zsd", layoutZsd()); }
void recreateZszp(db::Database& db) { createTable(db, "qmx_zszp", layoutZszp()); }
void recreateHyzp(db::Database& db) { createTable(db, "qmx_hyzp", layoutHyzp()); }
void recreateCzxf(db::Database& db) { createTable(db, "qmx_czxf", layoutCzxf()); }

}  // namespace schema
