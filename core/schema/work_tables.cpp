/*
 * Defines the columns of eleven working tables and creates them. A layout function returns a fresh
 * column list and touches no database; the matching recreate function hands that list to
 * createTable with the table's name. recreateImport differs: it also flattens a built-in catalogue
 * into rows and passes them to recreateWithRows along with the layout. The functions share no
 * state, and no recreate function calls another.
 */
#include "core/schema/work_tables.h"

#include "core/schema/default_rows.h"

namespace schema {

// The numeric(28,6) columns leave 22 digits before the decimal point and six after it; PostgreSQL
// rounds 1.2345678 to 1.234568. g_xlh is text and has no length limit, unlike the other text
// columns here.
Columns layoutTempspxf() {
  return {{"id", "Counter"},
          {"g_sn", "varchar(32)"},
          {"ts_dj", "numeric(28,6)"},
          {"ts_cbj", "numeric(28,6)"},
          {"ts_zcb", "numeric(28,6)"},
          {"ts_cbj2", "numeric(28,6)"},
          {"ts_sl", "numeric(28,6)"},
          {"id3", "int"},
          {"rid", "int"},
          {"ts_je", "numeric(28,6)"},
          {"ts_tax", "numeric(28,6)"},
          {"ts_taxdj", "numeric(28,6)"},
          {"ts_taxje", "numeric(28,6)"},
          {"ts_lsj", "numeric(28,6)"},
          {"ts_zje", "numeric(28,6)"},
          {"a_name", "nvarchar(32)"},
          {"ts_dzl", "numeric(28,6)"},
          {"t_jhrq", "varchar(32)"},
          {"ts_note", "nvarchar(200)"},
          {"t_zp", "nvarchar(16)"},
          {"ghs_sn", "varchar(8)"},
          {"t_ph", "varchar(64)"},
          {"t_scrq", "varchar(16)"},
          {"hy_sn", "varchar(8)"},
          {"g_xlh", "text"}};
}

// gl_djh is wide enough for a document number: a two-letter prefix, yymmdd and a five-digit serial
// take 13 of its 16 characters.
Columns layoutTempspxfmx() {
  return {{"id", "Counter"},
          {"gl_djh", "varchar(16)"},
          {"g_sn", "varchar(32)"},
          {"cm_sn", "varchar(8)"},
          {"color_sn", "varchar(8)"},
          {"t_sl", "numeric(28,6)"},
          {"t_oldsl", "numeric(28,6)"},
          {"a_name", "nvarchar(32)"},
          {"ck_sn", "varchar(8)"},
          {"tid", "int"}};
}

Columns layoutTempspbd() {
  return {{"id", "Counter"},           {"t_rq", "varchar(32)"},   {"g_sn", "varchar(32)"},
          {"g_name", "nvarchar(128)"}, {"t_cg", "numeric(28,6)"}, {"t_ct", "numeric(28,6)"},
          {"t_cj", "numeric(28,6)"},   {"t_xs", "numeric(28,6)"}, {"t_xt", "numeric(28,6)"},
          {"t_xj", "numeric(28,6)"},   {"a_name", "nvarchar(32)"}};
}

// No goods column here: apart from id and a_name, yy_rq is the only column that is not a figure.
Columns layoutTempyyfx() {
  return {{"id", "Counter"},
          {"yy_rq", "varchar(32)"},
          {"yy_cgsl", "numeric(28,6)"},
          {"yy_cgje", "numeric(28,6)"},
          {"yy_xssl", "numeric(28,6)"},
          {"yy_xsje", "numeric(28,6)"},
          {"yy_xscb", "numeric(28,6)"},
          {"yy_xslr", "numeric(28,6)"},
          {"a_name", "nvarchar(32)"}};
}

Columns layoutQmxhz() {
  return {{"id", "Counter"},
          {"g_sn", "varchar(32)"},
          {"hz_txt1", "nvarchar(32)"},
          {"hz_txt2", "nvarchar(32)"},
          {"id2", "int"},
          {"hz_flag", "varchar(4)"},
          {"hz_kc", "numeric(28,6)"},
          {"hz_kczje", "numeric(28,6)"},
          {"hz_rksl", "numeric(28,6)"},
          {"hz_rkzje", "numeric(28,6)"},
          {"hz_cksl", "numeric(28,6)"},
          {"hz_ckzje", "numeric(28,6)"},
          {"hz_glkc", "numeric(28,6)"},
          {"hz_glkczje", "numeric(28,6)"},
          {"a_name", "nvarchar(32)"}};
}

// t_ph, t_scrq and g_xlh have the same types as in layoutTempspxf, so their values fit either
// table uncut. Change the widths in both places.
Columns layoutCfsptmp() {
  return {{"id", "Counter"},
          {"g_sn", "varchar(32)"},
          {"g_name", "nvarchar(128)"},
          {"tmp_cksl", "numeric(28,6)"},
          {"tmp_ckje", "numeric(28,6)"},
          {"tmp_rksl", "numeric(28,6)"},
          {"tmp_rkje", "numeric(28,6)"},
          {"tmp_currkc", "numeric(28,6)"},
          {"tmp_kc", "numeric(28,6)"},
          {"a_name", "nvarchar(32)"},
          {"t_ph", "varchar(64)"},
          {"t_scrq", "varchar(16)"},
          {"g_xlh", "text"}};
}

// Goods appear by name only, with no g_sn, so two goods of the same name cannot be told apart by
// their rows.
Columns layoutSptjtmp() {
  return {{"id", "Counter"},           {"hl_sn", "varchar(8)"},    {"hl_name", "nvarchar(32)"},
          {"g_name", "nvarchar(128)"}, {"sp_sj", "numeric(28,6)"}, {"sp_dzll", "numeric(28,6)"},
          {"sp_zk", "numeric(28,6)"},  {"sp_dxdz", "varchar(8)"},  {"sp_zzzk", "numeric(28,6)"},
          {"sp_tjsp", "varchar(8)"},   {"sp_tj", "numeric(28,6)"}, {"sp_zzdj", "numeric(28,6)"},
          {"a_name", "nvarchar(32)"}};
}

// There is no a_name here, so these rows cannot be separated by operator as in the layouts above.
Columns layoutCkjth() {
  return {{"id", "Counter"},          {"g_sn", "varchar(32)"},
          {"jt_sl", "numeric(28,6)"}, {"ghs_name", "nvarchar(128)"},
          {"jt_flag", "varchar(1)"},  {"jt_rq", "varchar(32)"}};
}

// Holds the catalogue built in recreateImport. Its longest field name, ghs_address, takes 11 of
// the 32 characters; PostgreSQL refuses an entry longer than 32.
Columns layoutImport() {
  return {{"id", "Counter"},
          {"i_fieldid", "varchar(32)"},
          {"i_fieldname", "varchar(32)"},
          {"i_tablename", "varchar(32)"}};
}

// No target table is stored: g_name is a field of both qmx_goods and qmx_dbsp, so i_fieldid alone
// does not say which of them a row means.
Columns layoutImportchk() {
  return {{"id", "Counter"}, {"i_fieldid", "varchar(32)"}, {"i_excelfield", "varchar(64)"},
          {"i_sele", "bit"}, {"i_image", "int"},           {"a_name", "nvarchar(32)"}};
}

Columns layoutImportdata() {
  return {
      {"id", "Counter"},   {"id_exceldata", "varchar(128)"}, {"id_status", "varchar(64)"}, {"id_sele", "bit"},
      {"id_image", "int"}, {"a_name", "nvarchar(32)"}};
}

// Every layout has the type Columns, so one paired with the wrong table name would still compile.
// Keep name and layout matched here.
void recreateTempspxf(db::Database& db) { createTable(db, "qmx_tempspxf", layoutTempspxf()); }
void recreateTempspxfmx(db::Database& db) { createTable(db, "qmx_tempspxfmx", layoutTempspxfmx()); }
void recreateTempspbd(db::Database& db) { createTable(db, "qmx_tempspbd", layoutTempspbd()); }
void recreateTempyyfx(db::Database& db) { createTable(db, "qmx_tempyyfx", layoutTempyyfx()); }
void recreateQmxhz(db::Database& db) { createTable(db, "qmx_qmxhz", layoutQmxhz()); }
void recreateCfsptmp(db::Database& db) { createTable(db, "qmx_cfsptmp", layoutCfsptmp()); }
void recreateSptjtmp(db::Database& db) { createTable(db, "qmx_sptjtmp", layoutSptjtmp()); }
void recreateCkjth(db::Database& db) { createTable(db, "qmx_ckjth", layoutCkjth()); }

// Produces 56 rows: 18 for goods, 8 for suppliers, 8 for customers, 16 for members and 6 for
// qmx_dbsp.
void recreateImport(db::Database& db) {
  // Per target table, the columns an import can fill and the workbook
  // header expected for each.
  const struct {
    const char* table;
    // Field name first, header second. Headers repeat between tables, as 备注 does in three of them,
    // so a header identifies a field only together with its table.
    std::vector<std::pair<const char*, const char*>> fields;
  } catalogue[] = {
      {"qmx_goods",
       {{"g_sn", "商品编号"},
        {"g_name", "商品名称"},
        {"g_sptm", "商品条码"},
        {"dw_name", "单位"},
        {"gg_name", "款型说明"},
        {"g_jj", "预设进价"},
        {"g_sj", "预设售价"},
        {"g_sj1", "一级价格"},
        {"g_sj2", "二级价格"},
        {"g_sj3", "三级价格"},
        {"g_sj4", "四级价格"},
        {"g_sj5", "五级价格"},
        {"g_lsj", "零售价"},
        {"g_zdkc", "最低库存"},
        {"g_sccs", "品牌厂商"},
        {"color_name", "颜色组"},
        {"g_bz", "备注"},
        {"cmz_name", "尺码组"}}},
      {"qmx_ghsxx",
       {{"ghs_name", "供货商名称"},
        {"ghs_lxr", "联系人"},
        {"ghs_tele", "联系电话"},
        {"ghs_lwje", "期初应付"},
        {"gt_name", "供货商类型"},
        {"z_name", "所属地区"},
        {"ghs_address", "联系地址"},
        {"ghs_note", "备注"}}},
      {"qmx_khxx",
       {{"kh_name", "客户名称"},
        {"kh_lxr", "联系人"},
        {"kh_tele", "联系电话"},
        {"kh_lwje", "期初应收"},
        {"kt_name", "客户类型"},
        {"z_name", "所属地区"},
        {"kh_address", "联系地址"},
        {"kh_note", "备注"}}},
      {"qmx_hyxx",
       {{"hy_bh", "会员卡号"},
        {"hy_name", "会员姓名"},
        {"hy_mm", "会员密码"},
        {"hy_sex", "性别"},
        {"hy_sr", "出生日期"},
        {"hy_jf", "会员积分"},
        {"hy_zhje", "卡内金额"},
        {"hy_zje", "累计消费"},
        {"hy_jrrq", "加入日期"},
        {"hy_dwzy", "单位职业"},
        {"hy_mobile", "移动电话"},
        {"hy_tele", "固定电话"},
        {"hy_email", "电子邮件"},
        {"hy_zjlx", "证件类型"},
        {"hy_zjhm", "证件号码"},
        {"hy_address", "联系地址"}}},
      {"qmx_dbsp",
       {{"g_sn", "商品编号"},
        {"g_name", "名称"},
        {"dw_name", "单位"},
        {"gg_name", "规格型号"},
        {"color_name", "颜色"},
        {"db_sl", "数量"}}},
  };
  std::vector<Row> rows;
  // Rows follow the catalogue's order, with the group's table name repeated in each; the first is
  // g_sn, 商品编号, qmx_goods. The keys must match the column names in layoutImport, and id is left
  // out.
  for (const auto& group : catalogue)
    for (const auto& [field, header] : group.fields)
      rows.push_back({{"i_fieldid", field}, {"i_fieldname", header}, {"i_tablename", group.table}});
  recreateWithRows(db, "qmx_import", layoutImport(), rows);
}

void recreateImportchk(db::Database& db) { createTable(db, "qmx_importchk", layoutImportchk()); }
void recreateImportdata(db::Database& db) { createTable(db, "qmx_importdata", layoutImportdata()); }

}  // namespace schema
