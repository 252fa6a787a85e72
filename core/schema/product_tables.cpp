/*
 * Defines the columns of the goods tables and of the lists around them, such as categories,
 * colours, sizes, units, brands and prices, and creates them. Plain code-and-name lists get their
 * rows from codedRows, which numbers them in order, while rows with special links are written out
 * by hand. Several seeds point at each other by code: goods to a category and a supplier, a colour
 * set to a colour, a size set to a size. Reordering one list can therefore break a link in another
 * table.
 */
#include "core/schema/product_tables.h"

#include "core/schema/default_rows.h"
#include "core/state/builtin.h"

namespace schema {

namespace {

// Also the type of columns that need not be money, such as g_zhxs and tm_sl, so a change here
// reaches those too. The partner tables have their own constant and the member tables spell the
// type out, so neither follows a change made here.
const QString kMoney = QStringLiteral("numeric(28,6)");

// Rows of a code-and-name table, codes "100001" upwards in order.
std::vector<Row> codedRows(const QString& codeColumn, const QStringList& otherColumns,
                           const std::vector<QStringList>& values) {
  std::vector<Row> rows;
  // The code depends only on the position of the row: the third entry gets 100003. Inserting or
  // sorting entries renumbers all that follow.
  int code = 100001;
  for (const auto& v : values) {
    Row row = {{codeColumn, QString::number(code++)}};
    // Values are matched to columns by position. value(i) gives an empty string when an entry is
    // shorter than the column list, and values beyond the list are ignored, so a miscounted entry
    // raises no error.
    for (int i = 0; i < otherColumns.size(); ++i) row.emplace_back(otherColumns[i], v.value(i));
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

// g_sj1 to g_sj5 are the prices picked by the customer types 1001 to 1005, so a sixth price level
// needs a column here and a type in recreateKhtype. Unit, specification and colour are stored by
// name, in dw_name, gg_name and color_name, and not by the codes of their tables; renaming one
// there leaves the goods unchanged.
Columns layoutGoods() {
  return {{"id", "Counter"},
          {"g_sn", "varchar(32)"},
          {"g_name", "nvarchar(128)"},
          {"g_jm", "varchar(32)"},
          {"g_jj", kMoney},
          {"g_sj", kMoney},
          {"g_sj1", kMoney},
          {"g_sj2", kMoney},
          {"g_sj3", kMoney},
          {"g_sj4", kMoney},
          {"g_sj5", kMoney},
          {"g_lsj", kMoney},
          {"g_zdkc", "int"},
          {"g_tjsp", "bit"},
          {"g_sccs", "nvarchar(200)"},
          {"g_bz", "nvarchar(200)"},
          {"g_kc", kMoney},
          {"g_zhxs", kMoney},
          {"g_gdcbj", "bit"},
          {"dw_name2", "nvarchar(64)"},
          {"g_scjj", kMoney},
          {"g_cbj", kMoney},
          {"g_cgpl", "int"},
          {"g_xspl", "int"},
          {"g_jy", "bit"},
          {"bl", "int"},
          {"g_sptm", "nvarchar(64)"},
          {"g_sptm2", "nvarchar(64)"},
          {"g_tmtype", "int"},
          {"g_pjjj", kMoney},
          {"g_zbq", "varchar(64)"},
          {"g_dzll", kMoney},
          {"g_hyj", kMoney},
          {"g_tj", kMoney},
          {"g_tjqx", "bit"},
          {"g_ks", "varchar(32)"},
          {"g_js", "varchar(32)"},
          {"g_dxdz", "bit"},
          {"g_updatepos", "varchar(64)"},
          {"g_iszp", "bit"},
          {"g_zpjf", kMoney},
          {"g_clxs", kMoney},
          {"g_yjlx", "nvarchar(64)"},
          {"g_tym", "nvarchar(64)"},
          {"g_sy", "bit"},
          {"g_tcje", kMoney},
          {"g_bzq", kMoney},
          {"g_tclb", "int"},
          {"g_tc", kMoney},
          {"g_tssp", "bit"},
          {"g_tsjf", kMoney},
          {"gc_cid", "int"},
          {"gc_sn", "varchar(32)"},
          {"dw_name", "nvarchar(64)"},
          {"gg_name", "nvarchar(64)"},
          {"color_name", "nvarchar(64)"},
          {"cmz_name", "varchar(32)"},
          {"colorz_sn", "varchar(8)"},
          {"cmz_sn", "varchar(8)"},
          {"gg_jm", "varchar(64)"},
          {"color_jm", "varchar(64)"},
          {"ghs_sn", "varchar(8)"}};
}

// Seeds a placeholder that balances the goods total when a sale or purchase carries a discount, as
// its g_bz text says. Its code "00000000" lies outside the numbering of codedRows. gc_cid 2 is the
// default category from recreateGoodsclass, and ghs_sn the built-in supplier. g_zhxs and g_dzll
// start at 1 where prices and stock start at 0. Columns the row does not name, such as colorz_sn
// and cmz_sn, are left to recreateWithRows.
void recreateGoods(db::Database& db) {
  recreateWithRows(db, "qmx_goods", layoutGoods(),
                   {{{"g_sn", "00000000"}, {"g_name", "优惠商品"},
                     {"g_jm", "YHSP"},     {"g_zhxs", 1.0},
                     {"g_jj", 0.0},        {"g_sj", 0.0},
                     {"g_zdkc", 0},        {"g_tjsp", 0},
                     {"g_sccs", ""},       {"g_bz", "在销售或进货有优惠时,平衡商品总额!"},
                     {"g_kc", 0.0},        {"g_scjj", 0.0},
                     {"g_cbj", 0.0},       {"g_cgpl", 0},
                     {"g_xspl", 0},        {"g_jy", 1},
                     {"g_sptm", ""},       {"g_pjjj", 0.0},
                     {"ghs_sn", kBuiltInCode}, {"gc_cid", 2},
                     {"gc_sn", ""},        {"dw_name", ""},
                     {"gg_name", ""},      {"color_name", ""},
                     {"g_dzll", 1.0},      {"g_hyj", 0.0},
                     {"g_tj", 0.0},        {"g_tjqx", 0},
                     {"g_dxdz", 0},        {"g_iszp", 0},
                     {"g_zpjf", 0.0},      {"cmz_name", ""},
                     {"g_tmtype", 1},      {"g_sj1", 0.0},
                     {"g_sj2", 0.0},       {"g_sj3", 0.0},
                     {"g_sj4", 0.0},       {"g_sj5", 0.0},
                     {"g_lsj", 0.0},       {"g_tclb", 0},
                     {"g_tc", 0.0},        {"g_sy", 0},
                     // What the upgrade leaves in an existing placeholder.
                     {"dw_name2", ""},     {"g_gdcbj", 0},
                     {"g_tssp", 0},        {"g_tsjf", 0.0}}});
}

// Categories form a tree: gc_pid holds the gc_cid of the parent. The links use gc_cid and not the
// id column, so gc_cid values have to be unique although the layout does not enforce it.
Columns layoutGoodsclass() {
  return {{"id", "Counter"},        {"gc_sn", "varchar(32)"}, {"gc_name", "nvarchar(64)"},
          {"gc_jm", "varchar(32)"}, {"gc_key", "int"},        {"gc_pid", "int"},
          {"gc_cid", "int"}};
}

// The first row is the root with gc_cid 1 and parent 0, a number no seeded category has. The
// second has gc_cid 2 and gc_pid 1, so it hangs below the root, and the seeded goods row belongs
// to it. Changing either number breaks one of these links.
void recreateGoodsclass(db::Database& db) {
  recreateWithRows(db, "qmx_goodsclass", layoutGoodsclass(),
                   {{{"gc_name", "所有类别"},
                     {"gc_pid", 0},
                     {"gc_cid", 1},
                     {"gc_sn", ""},
                     {"gc_jm", "SYLB"},
                     {"gc_key", 1}},
                    {{"gc_name", "默认类别"},
                     {"gc_pid", 1},
                     {"gc_cid", 2},
                     {"gc_sn", "1000"},
                     {"gc_jm", "MRLB"},
                     {"gc_key", 2}}});
}

// color_sn identifies a colour and color_tm is its part of a barcode kept again in layoutTm. Both
// must keep their widths there.
Columns layoutColor() {
  return {{"id", "Counter"},           {"color_sn", "varchar(8)"},  {"color_name", "nvarchar(64)"},
          {"color_jm", "varchar(64)"}, {"color_tm", "varchar(32)"}, {"color_click", "int"}};
}

void recreateColor(db::Database& db) {
  // Codes run from 100001 for 统一 to 100009 for 深蓝色. The short codes repeat, HS standing for four
  // colours and SLS for two, so color_jm can narrow a search but cannot identify a colour. The
  // color_tm values are all different.
  auto rows = codedRows("color_sn", {"color_name", "color_jm", "color_tm"},
                        {{"统一", "TY", "00"},
                         {"红色", "HS", "11"},
                         {"蓝色", "LS", "12"},
                         {"白色", "BS", "13"},
                         {"黑色", "HS", "14"},
                         {"黄色", "HS", "15"},
                         {"灰色", "HS", "16"},
                         {"深绿色", "SLS", "17"},
                         {"深蓝色", "SLS", "18"}});
  // Added afterwards because codedRows makes text values only, while color_click is an int column.
  for (auto& row : rows) row.emplace_back("color_click", 0);
  recreateWithRows(db, "qmx_color", layoutColor(), rows);
}

Columns layoutColorz() {
  return {{"id", "Counter"},
          {"colorz_sn", "varchar(8)"},
          {"colorz_name", "varchar(32)"},
          {"colorz_note", "nvarchar(200)"}};
}

// Seeds the set for goods whose colour does not matter. Its single member is added by
// recreateColorz2 under the same constant, so the two tables should be filled together.
void recreateColorz(db::Database& db) {
  recreateWithRows(db, "qmx_colorz", layoutColorz(),
                   {{{"colorz_sn", kBuiltInCode}, {"colorz_name", "不关心颜色"}, {"colorz_note", ""}}});
}

// Each row puts one colour into one set, so a set of three colours takes three rows and a colour
// may belong to several sets.
Columns layoutColorz2() {
  return {{"id", "Counter"}, {"colorz_sn", "varchar(8)"}, {"color_sn", "varchar(8)"}};
}

// Both sides use kBuiltInCode, while recreateColor takes its codes from row order. The pair means
// the intended colour only as long as a colour row carries that same code.
void recreateColorz2(db::Database& db) {
  recreateWithRows(db, "qmx_colorz2", layoutColorz2(), {{{"colorz_sn", kBuiltInCode}, {"color_sn", kBuiltInCode}}});
}

Columns layoutCm() {
  return {{"id", "Counter"},
          {"cm_sn", "varchar(8)"},
          {"cm_name", "varchar(32)"},
          {"cm_jm", "varchar(32)"},
          {"cm_tm", "varchar(32)"}};
}

// Sizes are numbered like the colours, 均码 first with 100001 and S last with 100009. The cm_tm
// values "00" and "11" to "18" also occur as color_tm, so such a value says nothing without
// knowing whether it is a size or a colour.
void recreateCm(db::Database& db) {
  recreateWithRows(db, "qmx_cm", layoutCm(),
                   codedRows("cm_sn", {"cm_name", "cm_jm", "cm_tm"},
                             {{"均码", "JM", "00"},
                              {"加大", "JD", "11"},
                              {"大号", "DH", "12"},
                              {"中号", "ZH", "13"},
                              {"小号", "XH", "14"},
                              {"XL", "XL", "15"},
                              {"L", "L", "16"},
                              {"M", "M", "17"},
                              {"S", "S", "18"}}));
}

// The sizes of a set are listed in layoutCmz2; the seeded set leaves the cm_sn column here unset.
Columns layoutCmz() {
  return {{"id", "Counter"},
          {"cmz_sn", "varchar(8)"},
          {"cmz_name", "varchar(32)"},
          {"cmz_note", "nvarchar(200)"},
          {"cm_sn", "varchar(8)"}};
}

void recreateCmz(db::Database& db) {
  recreateWithRows(db, "qmx_cmz", layoutCmz(),
                   {{{"cmz_sn", kBuiltInCode}, {"cmz_name", "不关心尺码"}, {"cmz_note", ""}}});
}

Columns layoutCmz2() { return {{"id", "Counter"}, {"cmz_sn", "varchar(8)"}, {"cm_sn", "varchar(8)"}}; }

// Links the built-in size set to the size with the built-in code. As with colours, that size is
// found by its position in recreateCm, so its first entries should not be reordered.
void recreateCmz2(db::Database& db) {
  recreateWithRows(db, "qmx_cmz2", layoutCmz2(), {{{"cmz_sn", kBuiltInCode}, {"cm_sn", kBuiltInCode}}});
}

// Goods, size and colour each appear by code, and their barcode parts g_sptm, cm_tm and color_tm
// are stored next to the full tm_tm. The parts are copies, so a changed cm_tm or color_tm in the
// lists does not alter rows already here.
Columns layoutTm() {
  return {{"id", "Counter"},          {"g_sn", "varchar(32)"},   {"tm_sl", kMoney},
          {"tm_dy", kMoney},          {"cm_sn", "varchar(8)"},   {"color_sn", "varchar(8)"},
          {"tm_tm", "varchar(64)"},   {"g_sptm", "varchar(64)"}, {"cm_tm", "varchar(32)"},
          {"color_tm", "varchar(32)"}};
}

void recreateTm(db::Database& db) { createTable(db, "qmx_tm", layoutTm()); }

Columns layoutTxm() { return {{"id", "Counter"}, {"tm_code", "varchar(64)"}}; }

void recreateTxm(db::Database& db) { createTable(db, "qmx_txm", layoutTxm()); }

Columns layoutDw() { return {{"id", "Counter"}, {"dw_sn", "varchar(8)"}, {"dw_name", "nvarchar(64)"}}; }

// Each inner pair of braces is one row. Putting both units into one pair would give a single row
// and lose the second unit, since only one column name is passed.
void recreateDw(db::Database& db) {
  recreateWithRows(db, "qmx_dw", layoutDw(), codedRows("dw_sn", {"dw_name"}, {{"件"}, {"套"}}));
}

Columns layoutGgxh() { return {{"id", "Counter"}, {"gg_sn", "varchar(8)"}, {"gg_name", "nvarchar(64)"}}; }

// Gives 500ml the code 100001 and 100ml the code 100002; the order is that of the list, not of
// size.
void recreateGgxh(db::Database& db) {
  recreateWithRows(db, "qmx_ggxh", layoutGgxh(), codedRows("gg_sn", {"gg_name"}, {{"500ml"}, {"100ml"}}));
}

// pp_name and pp_jm are as wide as each other, so even a name of full length has room for one
// initial per character.
Columns layoutPpcs() {
  return {{"id", "Counter"}, {"pp_sn", "varchar(8)"}, {"pp_name", "varchar(64)"}, {"pp_jm", "varchar(64)"}};
}

void recreatePpcs(db::Database& db) {
  // The built-in brand, then six sample brands to start from.
  recreateWithRows(db, "qmx_ppcs", layoutPpcs(),
                   codedRows("pp_sn", {"pp_name", "pp_jm"},
                             {{"默认品牌", "MRPP"},
                              {"都市丽影", "DSLY"},
                              {"简约风尚", "JYFS"},
                              {"青春派", "QCP"},
                              {"云锦坊", "YJF"},
                              {"木棉花", "MMH"},
                              {"北极星", "BJX"}}));
}

// One row is one named price for one g_sn, so goods can have further prices without new columns in
// qmx_goods.
Columns layoutGoodsprice() {
  return {{"id", "Counter"}, {"gp_name", "varchar(32)"}, {"gp_price", kMoney}, {"g_sn", "varchar(32)"}};
}

void recreateGoodsprice(db::Database& db) { createTable(db, "qmx_goodsprice", layoutGoodsprice()); }

// Joins goods and member level: g_sn is the goods code and hl_sn the level code from qmx_hyfl,
// with hl_dxzk as the value for that pair. Keep hl_sn at varchar(8) as in layoutHyfl.
Columns layoutDxdz() {
  return {{"id", "Counter"}, {"g_sn", "varchar(32)"}, {"hl_sn", "varchar(8)"}, {"hl_dxzk", kMoney}};
}

void recreateDxdz(db::Database& db) { createTable(db, "qmx_dxdz", layoutDxdz()); }

// tj_nr takes at most 255 characters, so longer text must be shortened or split before it is
// written.
Columns layoutSptjb() {
  return {{"id", "Counter"},
          {"g_sn", "varchar(32)"},
          {"tj_rq", "varchar(32)"},
          {"tj_nr", "varchar(255)"},
          {"a_name", "nvarchar(32)"}};
}

void recreateSptjb(db::Database& db) { createTable(db, "qmx_sptjb", layoutSptjb()); }

// Despite the similar name this is no copy of layoutGoods: it has five columns, and g_tmbz is not
// found in the goods table.
Columns layoutGoodstmp() {
  return {{"id", "Counter"},
          {"g_sn", "varchar(32)"},
          {"g_tmbz", "nvarchar(32)"},
          {"g_sptm", "varchar(64)"},
          {"a_name", "nvarchar(32)"}};
}

void recreateGoodstmp(db::Database& db) { createTable(db, "qmx_goodstmp", layoutGoodstmp()); }

}  // namespace schema
