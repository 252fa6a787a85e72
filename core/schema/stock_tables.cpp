/*
 * Builds the warehouse table and three tables of stored stock. The layout functions only return
 * column lists; the recreate functions pass them on with the table name. For the three stock
 * tables this ends in createTable, which leaves the table empty, so a call discards the stock
 * recorded there. These tables refer to a warehouse by ck_sn, but no foreign key ties that to
 * qmx_ckxx.
 */
#include "core/schema/stock_tables.h"

#include "core/schema/default_rows.h"
#include "core/state/builtin.h"

namespace schema {

namespace {
// sqliteType maps this to REAL, so amounts are stored as floating point and the six decimals are
// not enforced.
const QString kMoney = QStringLiteral("numeric(28,6)");
}

Columns layoutCkxx() {
  return {{"id", "Counter"},
          {"ck_sn", "varchar(8)"},
          {"ck_name", "nvarchar(64)"},
          {"ck_jm", "varchar(32)"},
          {"ck_fzr", "varchar(32)"},
          {"ck_aname", "nvarchar(200)"},
          {"ck_asn", "varchar(200)"},
          {"ck_tele", "varchar(32)"},
          {"ck_address", "nvarchar(64)"},
          {"ck_note", "nvarchar(200)"},
          {"ck_default", "bit"},
          {"ck_pos", "bit"}};
}

void recreateCkxx(db::Database& db) {
  // ck_aname and ck_asn end in a comma even with one entry, so keep it when changing them. ck_tele
  // and ck_address get no value here.
  recreateWithRows(db, "qmx_ckxx", layoutCkxx(),
                   {{{"ck_sn", kBuiltInCode},
                     {"ck_name", "主仓库"},
                     {"ck_jm", "ZCK"},
                     {"ck_fzr", "仓管员"},
                     {"ck_aname", "admin,"},
                     {"ck_asn", kBuiltInCode + ","},
                     {"ck_default", 1},
                     {"ck_pos", 1},
                     {"ck_note", "各种商品"}}});
}

Columns layoutKcsp() {
  return {{"id", "Counter"},   {"kc_sl", kMoney},       {"kc_cbj", kMoney},     {"kc_zsl", kMoney},
          {"kc_xssl", kMoney}, {"g_sn", "varchar(32)"}, {"ck_sn", "varchar(8)"}};
}

void recreateKcsp(db::Database& db) { createTable(db, "qmx_kcsp", layoutKcsp()); }

Columns layoutTkc() {
  return {{"id", "Counter"},          {"g_sn", "varchar(32)"},   {"t_jhrq", "varchar(32)"},
          {"t_ph", "varchar(64)"},    {"t_scrq", "varchar(16)"}, {"cm_sn", "varchar(8)"},
          {"color_sn", "varchar(8)"}, {"t_sl", kMoney},          {"ck_sn", "varchar(8)"}};
}

void recreateTkc(db::Database& db) { createTable(db, "qmx_tkc", layoutTkc()); }

Columns layoutKcjs() {
  return {{"id", "Counter"},   {"js_rq", "varchar(16)"}, {"js_sl", kMoney},      {"js_zje", kMoney},
          {"js_xssl", kMoney}, {"js_xsje", kMoney},      {"js_cgsl", kMoney},    {"js_cgje", kMoney},
          {"js_xslr", kMoney}, {"js_xscb", kMoney},      {"ck_sn", "varchar(8)"}};
}

void recreateKcjs(db::Database& db) { createTable(db, "qmx_kcjs", layoutKcjs()); }

}  // namespace schema
