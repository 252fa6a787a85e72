/*
 * Defines the columns of the customer, supplier, region, quotation, contract and payment tables
 * and creates them, some with starting rows. Each recreate function passes its layout to
 * createTable, or to recreateWithRows with rows written out in place or built by a small helper or
 * loop. The seeded customer and supplier hold copies of codes and names that belong to other
 * tables, and no layout declares a key to guard them. Such pairs have to be kept equal by hand
 * when a seed changes.
 */
#include "core/schema/partner_tables.h"

#include "core/schema/default_rows.h"
#include "core/state/builtin.h"

namespace schema {

namespace {

// One type word for the decimal columns of this file, with 22 digits before the point and six
// after. It is built during static initialisation, so a layout that uses it should not be called
// from another file's static initialiser, which may run earlier.
const QString kMoney = QStringLiteral("numeric(28,6)");

// Rows of code, name and a default flag (all off).
std::vector<Row> typeRows(const QString& prefix,
                          const std::vector<std::pair<const char*, const char*>>& types) {
  std::vector<Row> rows;
  // The prefix is put before the three column names: "kt" with the pair 1000 and 零售客户 gives kt_sn,
  // kt_name and kt_default = 0. The prefix must therefore match the column names in the layout the
  // rows are meant for.
  for (const auto& [sn, name] : types)
    rows.push_back({{prefix + "_sn", sn}, {prefix + "_name", name}, {prefix + "_default", 0}});
  return rows;
}

}  // namespace

// The customer keeps both code and name of its type and its warehouse, but only the name of its
// region in z_name. These are plain copies, so renaming a type, warehouse or region does not by
// itself reach the customers.
Columns layoutKhxx() {
  return {{"id", "Counter"},
          {"kh_sn", "varchar(8)"},
          {"kh_name", "nvarchar(128)"},
          {"kh_jm", "varchar(128)"},
          {"kh_lxr", "nvarchar(32)"},
          {"kh_tele", "varchar(64)"},
          {"kh_address", "nvarchar(128)"},
          {"kh_note", "nvarchar(200)"},
          {"kh_lwje", kMoney},
          {"kh_default", "bit"},
          {"kh_pl", "int"},
          {"ck_sn", "varchar(8)"},
          {"ck_name", "nvarchar(64)"},
          {"kh_forbid", "bit"},
          {"kh_uname", "nvarchar(200)"},
          {"kh_usn", "varchar(200)"},
          {"kt_sn", "varchar(8)"},
          {"kt_name", "nvarchar(32)"},
          {"z_name", "nvarchar(32)"}};
}

// Sets every column except id. kt_sn "1000" and 零售客户 repeat the first row of recreateKhtype and
// must change with it. kh_usn and kh_uname are parallel lists in which each entry ends with a
// comma, the last one too. In ck_sn, "-1" goes with the name for all warehouses and is not the
// code of a single one.
void recreateKhxx(db::Database& db) {
  recreateWithRows(db, "qmx_khxx", layoutKhxx(),
                   {{{"kh_sn", kBuiltInCode},
                     {"kh_name", "普通客户"},
                     {"kh_jm", "PTKH"},
                     {"kh_lxr", ""},
                     {"kh_tele", ""},
                     {"kh_address", ""},
                     {"kh_note", ""},
                     {"kh_lwje", 0.0},
                     {"kh_default", 1},
                     {"kh_pl", 0},
                     {"kh_forbid", 0},
                     {"kt_name", "零售客户"},
                     {"z_name", ""},
                     {"kh_uname", "默认员工,"},
                     {"kh_usn", kBuiltInCode + ","},
                     {"kt_sn", "1000"},
                     {"ck_sn", "-1"},
                     {"ck_name", "所有仓库"}}});
}

// kt_sn and kt_name have the same types as the copies in layoutKhxx, so a value taken from here
// fits there.
Columns layoutKhtype() {
  return {{"id", "Counter"}, {"kt_sn", "varchar(8)"}, {"kt_name", "nvarchar(32)"}, {"kt_default", "bit"}};
}

void recreateKhtype(db::Database& db) {
  // The codes "1001" to "1005" select the goods prices g_sj1 to g_sj5.
  recreateWithRows(db, "qmx_khtype", layoutKhtype(),
                   typeRows("kt", {{"1000", "零售客户"},
                                   {"1001", "一级"},
                                   {"1002", "二级"},
                                   {"1003", "三级"},
                                   {"1004", "四级"},
                                   {"1005", "五级"}}));
}

// Much like layoutKhxx, but the supplier has no code column for its type, only gt_name. A supplier
// is thus matched to qmx_ghstype by name, and a renamed type no longer matches the suppliers that
// hold the old name.
Columns layoutGhsxx() {
  return {{"id", "Counter"},
          {"ghs_sn", "varchar(8)"},
          {"ghs_name", "nvarchar(128)"},
          {"ghs_jm", "varchar(128)"},
          {"ghs_lxr", "nvarchar(32)"},
          {"ghs_tele", "varchar(64)"},
          {"ghs_address", "nvarchar(128)"},
          {"ghs_note", "nvarchar(200)"},
          {"ghs_lwje", kMoney},
          {"ghs_default", "bit"},
          {"ghs_pl", "int"},
          {"ck_sn", "varchar(8)"},
          {"ck_name", "nvarchar(64)"},
          {"ghs_forbid", "bit"},
          {"gt_name", "nvarchar(32)"},
          {"z_name", "nvarchar(32)"}};
}

// Sets every column except id. The goods row in recreateGoods names this supplier through the same
// kBuiltInCode, so the two seeds belong together.
void recreateGhsxx(db::Database& db) {
  recreateWithRows(db, "qmx_ghsxx", layoutGhsxx(),
                   {{{"ghs_sn", kBuiltInCode},
                     {"ghs_name", "普通供货商"},
                     {"ghs_jm", "PTGHS"},
                     {"ghs_lxr", ""},
                     {"ghs_tele", ""},
                     {"ghs_address", ""},
                     {"ghs_note", "普通供货商为一些零碎的,不固定的商品供货商"},
                     {"ghs_lwje", 0.0},
                     {"ghs_default", 1},
                     {"ghs_pl", 0},
                     {"ghs_forbid", 0},
                     {"gt_name", ""},
                     {"z_name", ""},
                     {"ck_sn", "-1"},
                     {"ck_name", "所有仓库"}}});
}

Columns layoutGhstype() {
  return {{"id", "Counter"}, {"gt_sn", "varchar(8)"}, {"gt_name", "nvarchar(32)"}, {"gt_default", "bit"}};
}

// All three types get gt_default 0 from typeRows, so none is marked as the default.
void recreateGhstype(db::Database& db) {
  recreateWithRows(
      db, "qmx_ghstype", layoutGhstype(),
      typeRows("gt", {{"100001", "A级供货商"}, {"100002", "B级供货商"}, {"100003", "C级供货商"}}));
}

// Customers and suppliers store z_name and not z_sn, so z_name must stay nvarchar(32) in all three
// layouts.
Columns layoutZone() {
  return {{"id", "Counter"},
          {"z_sn", "varchar(8)"},
          {"z_name", "nvarchar(32)"},
          {"z_jm", "varchar(32)"},
          {"z_default", "bit"}};
}

void recreateZone(db::Database& db) {
  std::vector<Row> rows;
  const struct {
    const char* sn;
    const char* name;
    const char* jm;
  } zones[] = {
      // The short codes are the initials of the names, as the upgrade
      // computes them for existing regions.
      {"100001", "省会地区", "SHDQ"}, {"100002", "地市区域", "DSQY"}, {"100003", "其他区域", "QTQY"}};
  // A region added to the array needs its own unused code; unlike the express companies below,
  // codes are written out here and not counted up.
  for (const auto& z : zones)
    rows.push_back({{"z_sn", z.sn}, {"z_name", z.name}, {"z_jm", z.jm}, {"z_default", 0}});
  recreateWithRows(db, "qmx_zone", layoutZone(), rows);
}

// A row ties a price to goods, customer and time. The layout does not forbid several rows for the
// same g_sn and kh_sn, so a reader that wants one quotation has to choose, for instance by
// kb_bjrq.
Columns layoutKhbj() {
  return {{"id", "Counter"},          {"g_sn", "varchar(32)"},     {"kb_bj", kMoney},
          {"kh_sn", "varchar(8)"},    {"kb_bjrq", "varchar(32)"},  {"u_sn", "varchar(8)"},
          {"a_name", "nvarchar(32)"}, {"kb_note", "nvarchar(200)"}};
}

void recreateKhbj(db::Database& db) { createTable(db, "qmx_khbj", layoutKhbj()); }

// The supplier side of layoutKhbj, with the same column order and types but gb_ names and ghs_sn.
// Extend both together if the two are to stay alike.
Columns layoutGhsbj() {
  return {{"id", "Counter"},          {"g_sn", "varchar(32)"},     {"gb_bj", kMoney},
          {"ghs_sn", "varchar(8)"},   {"gb_bjrq", "varchar(32)"},  {"u_sn", "varchar(8)"},
          {"a_name", "nvarchar(32)"}, {"gb_note", "nvarchar(200)"}};
}

void recreateGhsbj(db::Database& db) { createTable(db, "qmx_ghsbj", layoutGhsbj()); }

namespace {
// The partner argument becomes the name of the last column: "kh_sn" gives the customer log,
// "ghs_sn" the supplier log. Any other change made here reaches both tables.
Columns contactLog(const QString& partner) {
  return {{"id", "Counter"},
          {"lx_rq", "varchar(32)"},
          {"lx_note", "text"},
          {"u_sn", "varchar(8)"},
          {partner, "varchar(8)"}};
}
}  // namespace

Columns layoutKhlx() { return contactLog("kh_sn"); }
Columns layoutGhslx() { return contactLog("ghs_sn"); }

void recreateKhlx(db::Database& db) { createTable(db, "qmx_khlx", layoutKhlx()); }
void recreateGhslx(db::Database& db) { createTable(db, "qmx_ghslx", layoutGhslx()); }

// Belongs to suppliers through ghs_sn; customer contracts have the shorter layoutKhhtgl. ht_type
// holds no more than four characters.
Columns layoutHtgl() {
  return {{"id", "Counter"},
          {"gl_djh", "varchar(16)"},
          {"ht_sn", "varchar(8)"},
          {"ht_rq", "varchar(32)"},
          {"ht_name", "nvarchar(64)"},
          {"ht_jm", "varchar(32)"},
          {"ht_note", "text"},
          {"ht_path", "nvarchar(128)"},
          {"ht_fujian", "varchar(32)"},
          {"ht_fjname", "nvarchar(64)"},
          {"ht_type", "varchar(4)"},
          {"a_name", "nvarchar(32)"},
          {"u_sn", "varchar(8)"},
          {"ghs_sn", "varchar(8)"}};
}

void recreateHtgl(db::Database& db) { createTable(db, "qmx_htgl", layoutHtgl()); }

// Has no ht_note, ht_type or attachment columns, so a statement written for qmx_htgl cannot be
// reused here by changing the table name alone.
Columns layoutKhhtgl() {
  return {{"id", "Counter"},           {"ht_sn", "varchar(8)"},      {"ht_rq", "varchar(32)"},
          {"ht_name", "nvarchar(64)"}, {"ht_path", "nvarchar(128)"}, {"ht_jm", "varchar(32)"},
          {"u_sn", "varchar(8)"},      {"kh_sn", "varchar(8)"}};
}

void recreateKhhtgl(db::Database& db) { createTable(db, "qmx_khhtgl", layoutKhhtgl()); }

Columns layoutKdgs() { return {{"id", "Counter"}, {"kg_sn", "varchar(8)"}, {"kg_name", "nvarchar(64)"}}; }

void recreateKdgs(db::Database& db) {
  const char* const companies[] = {
      "EMS",      "顺丰快递", "中通快递", "申通快递", "天天快递",       "星晨急便", "圆通速递", "韵达快运",
      "宅急送",   "中铁快运", "汇通快运", "信丰物流", "快捷快递",       "德邦快递", "百世快运", "优速快递",
      "速腾快递", "远成快运", "韵达速递", "百世快递", "全速通国际快递", "汇升快递", "联合快递"};
  std::vector<Row> rows;
  // The code comes from the position in the list: the first company gets 1001 and the last of the
  // 23 gets 1023. Append new names, because an insertion would give every later company another
  // code.
  int code = 1001;
  for (const char* name : companies) rows.push_back({{"kg_sn", QString::number(code++)}, {"kg_name", name}});
  recreateWithRows(db, "qmx_kdgs", layoutKdgs(), rows);
}

// Each row has two amounts, gf_fkje and gf_je, and a document number in gl_djh, so a sum over
// payments has to pick the right amount column.
Columns layoutGhsfk() {
  return {{"id", "Counter"},          {"gf_sn", "varchar(16)"}, {"gf_fkrq", "varchar(32)"},
          {"gf_fkfs", "varchar(32)"}, {"gf_fkje", kMoney},      {"gf_note", "nvarchar(200)"},
          {"gl_djh", "varchar(16)"},  {"gf_je", kMoney},        {"u_sn", "varchar(8)"},
          {"a_name", "nvarchar(32)"}, {"ghs_sn", "varchar(8)"}};
}

void recreateGhsfk(db::Database& db) { createTable(db, "qmx_ghsfk", layoutGhsfk()); }

// The customer side of layoutGhsfk with kf_ names and kh_sn, plus kf_fdmc, which the supplier
// table does not have.
Columns layoutKhfk() {
  return {{"id", "Counter"},          {"kf_sn", "varchar(16)"},   {"kf_fkrq", "varchar(32)"},
          {"kf_fkfs", "varchar(32)"}, {"kf_fkje", kMoney},        {"kf_note", "nvarchar(200)"},
          {"gl_djh", "varchar(16)"},  {"kf_je", kMoney},          {"kf_fdmc", "varchar(32)"},
          {"u_sn", "varchar(8)"},     {"a_name", "nvarchar(32)"}, {"kh_sn", "varchar(8)"}};
}

void recreateKhfk(db::Database& db) { createTable(db, "qmx_khfk", layoutKhfk()); }

}  // namespace schema
