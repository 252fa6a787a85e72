/*
 * Holds the column lists of the cash, invoice, expense and asset tables and builds the tables from
 * them. A recreate procedure takes the columns from its layout function and hands them to
 * createTable, or to recreateWithRows where the table starts with default rows, so that table and
 * rows appear in one transaction. The functions keep no state of their own. Two of them are tied
 * by text all the same: the account names that recreateYhzh stores are repeated in the opening
 * rows of recreateXjyh.
 */
#include "core/schema/finance_tables.h"

#include "core/schema/default_rows.h"
#include "core/state/dates.h"

namespace schema {

Columns layoutYhzh() {
  return {{"id", "Counter"},           {"yh_sn", "varchar(8)"},     {"yh_type", "varchar(32)"},
          {"yh_name", "nvarchar(32)"}, {"yh_zje", "numeric(28,6)"}, {"yh_note", "nvarchar(200)"}};
}

// The index ix_xjyh_account is built over xj_kmmc, xj_chk, xj_rq and id, so renaming one of these
// columns needs the same change in makeIndexes.
Columns layoutXjyh() {
  return {{"id", "Counter"},
          {"xj_rq", "varchar(32)"},
          {"gl_djh", "varchar(16)"},
          {"xj_dlx", "nvarchar(32)"},
          {"xj_je", "numeric(28,6)"},
          {"xj_ljje", "numeric(28,6)"},
          {"xj_chk", "varchar(1)"},
          {"u_name", "nvarchar(32)"},
          {"ghs_name", "nvarchar(128)"},
          {"ghs_sn", "varchar(8)"},
          {"ck_name", "nvarchar(64)"},
          {"xj_kmmc", "nvarchar(32)"},
          {"xj_note", "nvarchar(200)"},
          {"a_name", "nvarchar(32)"}};
}

// In numeric(28,6) the 28 counts all digits, which leaves 22 before the decimal point and 6 after
// it. The indexes of this table name gl_djh, fp_ghskh, fp_type, fp_check, fp_rq and id, so those
// names must stay in step with makeIndexes.
Columns layoutFpdjb() {
  return {{"id", "Counter"},
          {"gl_djh", "varchar(16)"},
          {"fp_rq", "varchar(32)"},
          {"fp_no", "varchar(32)"},
          {"fp_yfje", "numeric(28,6)"},
          {"fp_sfje", "numeric(28,6)"},
          {"fp_kpje", "numeric(28,6)"},
          {"fp_qcje", "numeric(28,6)"},
          {"fp_ljje", "numeric(28,6)"},
          {"fp_flag", "int"},
          {"fp_type", "varchar(4)"},
          {"fp_djlx", "varchar(4)"},
          {"fp_djtxt", "nvarchar(16)"},
          {"fp_note", "nvarchar(200)"},
          {"fp_ghskh", "varchar(8)"},
          {"fp_check", "bit"},
          {"fp_checker", "nvarchar(32)"},
          {"fp_chkrq", "varchar(16)"},
          {"fp_kprq", "varchar(32)"},
          {"u_sn", "varchar(8)"},
          {"a_name", "nvarchar(32)"}};
}

Columns layoutYyfy() {
  return {{"id", "Counter"},         {"fy_rq", "varchar(32)"},     {"gl_djh", "varchar(16)"},
          {"fy_lx", "nvarchar(64)"}, {"fy_je", "numeric(28,6)"},   {"fy_flag", "varchar(1)"},
          {"u_sn", "varchar(8)"},    {"de_sn", "varchar(8)"},      {"fy_kmmc", "nvarchar(32)"},
          {"fy_chk", "varchar(1)"},  {"fy_note", "nvarchar(200)"}, {"a_name", "nvarchar(32)"},
          {"fy_sc", "nvarchar(16)"}};
}

Columns layoutFylx() {
  return {{"id", "Counter"}, {"fy_lx", "nvarchar(64)"}, {"fy_fx", "int"}, {"fy_note", "nvarchar(200)"}};
}

Columns layoutGdzc() {
  return {{"id", "Counter"},
          {"zc_bh", "varchar(16)"},
          {"zc_mc", "nvarchar(32)"},
          {"zc_rq", "varchar(32)"},
          {"zc_lx", "nvarchar(32)"},
          {"zc_dw", "nvarchar(32)"},
          {"zc_je", "numeric(28,6)"},
          {"zc_bm", "nvarchar(32)"},
          {"zc_zjys", "varchar(4)"},
          {"zc_ghs", "nvarchar(32)"},
          {"zc_nbfl", "nvarchar(32)"},
          {"zc_ggxh", "nvarchar(32)"},
          {"zc_note", "nvarchar(200)"},
          {"u_name", "nvarchar(32)"},
          {"a_name", "nvarchar(32)"}};
}

Columns layoutZcmx() {
  return {{"id", "Counter"},         {"zc_rq", "varchar(32)"},     {"zc_je", "numeric(28,6)"},
          {"zc_lx", "nvarchar(32)"}, {"zc_note", "nvarchar(200)"}, {"u_name", "nvarchar(32)"},
          {"a_name", "nvarchar(32)"}};
}

void recreateYhzh(db::Database& db) {
  // The kinds keep their trailing blank, as existing databases hold them.
  auto account = [](const char* sn, const char* type, const char* name) {
    // No id is given, because recreateWithRows inserts through insertRowWithoutId.
    return Row{{"yh_sn", sn}, {"yh_type", type}, {"yh_name", name}, {"yh_zje", 0.0}, {"yh_note", ""}};
  };
  recreateWithRows(db, "qmx_yhzh", layoutYhzh(),
                   {account("100001", "现金 ", "现金"), account("100002", "工行合计 ", "工行帐号"),
                    account("100003", "建行合计 ", "建行帐号")});
}

// Each opening row finds its account by name: xj_kmmc repeats the yh_name written by recreateYhzh,
// character for character. Changing the spelling in one procedure alone would leave an opening row
// that belongs to no account.
void recreateXjyh(db::Database& db) {
  // Read once before the rows are built, so all three carry the same date even if the call runs
  // across midnight.
  const QString today = dates::today();
  auto opening = [&today](const char* account, const char* note) {
    // The pairs stand in another order than in layoutXjyh; each value travels with its column
    // name, not by position.
    return Row{{"gl_djh", ""},      {"xj_rq", today}, {"xj_dlx", "期初金额"}, {"u_name", ""},
               {"ghs_sn", ""},      {"ghs_name", ""}, {"ck_name", ""},        {"xj_je", 0.0},
               {"a_name", "admin"}, {"xj_ljje", 0.0}, {"xj_chk", "1"},        {"xj_kmmc", account},
               {"xj_note", note}};
  };
  recreateWithRows(
      db, "qmx_xjyh", layoutXjyh(),
      {opening("现金", "现金期初数"), opening("工行帐号", "工行期初数"), opening("建行帐号", "建行期初数")});
}

void recreateFpdjb(db::Database& db) { createTable(db, "qmx_fpdjb", layoutFpdjb()); }
void recreateYyfy(db::Database& db) { createTable(db, "qmx_yyfy", layoutYyfy()); }

void recreateFylx(db::Database& db) {
  // The direction is stored in fy_fx: 0 for the four kinds of spending, 1 for income. The call for
  // "运费" with 0 thus gives a row with fy_lx "运费", fy_fx 0 and fy_note "运费支出".
  auto type = [](const char* name, int direction, const char* note) {
    return Row{{"fy_lx", name}, {"fy_fx", direction}, {"fy_note", note}};
  };
  recreateWithRows(db, "qmx_fylx", layoutFylx(),
                   {type("费用", 0, "费用支出"), type("运费", 0, "运费支出"), type("包装费", 0, "包装费支出"),
                    type("应付工资", 0, "人员工资支出"), type("收入", 1, "收入类型")});
}

void recreateGdzc(db::Database& db) { createTable(db, "qmx_gdzc", layoutGdzc()); }
void recreateZcmx(db::Database& db) { createTable(db, "qmx_zcmx", layoutZcmx()); }

}  // namespace schema
