/*
 * Defines the column layouts of the administration tables and builds each table from its layout.
 * Every table has a pair of functions: the layout function returns column names with their SQL
 * types, and the recreate function hands that layout to createTable, or to recreateWithRows where
 * the table starts with rows. Operators, roles, employees, departments and tips get such starting
 * rows; the other tables start empty. The starting rows name their columns, so they need not
 * follow layout order, but each name must exist in the layout. The recreate functions open no
 * transaction of their own; the catalogue's callers do.
 */
#include "core/schema/admin_tables.h"

#include "core/schema/default_rows.h"
#include "core/state/builtin.h"

namespace schema {

namespace {
// Shared type for amounts and quantities: 28 digits in all, 6 of them after the point, which
// leaves 22 before it.
const QString kMoney = QStringLiteral("numeric(28,6)");
}

// Codes such as a_sn and r_sn are varchar(8) here and in the role table, so kBuiltInCode has to
// fit in eight characters.
Columns layoutAdmin() {
  return {{"id", "Counter"},        {"a_sn", "varchar(8)"}, {"a_name", "nvarchar(32)"},
          {"r_sn", "varchar(8)"},   {"a_zreoje", kMoney},   {"a_pos", "bit"},
          {"a_jy", "bit"},          {"a_jyt", "int"},       {"a_pwd", "varchar(32)"},
          {"a_fdmc", "varchar(64)"}};
}

// The r_sn written here is the same kBuiltInCode that recreateRole gives its row; change one
// without the other and this operator points to a role that does not exist. The row gives no value
// for id or a_fdmc.
void recreateAdmin(db::Database& db) {
  recreateWithRows(db, "qmx_admin", layoutAdmin(),
                   {{{"a_sn", kBuiltInCode},
                     {"a_name", "admin"},
                     {"r_sn", kBuiltInCode},
                     {"a_pwd", ""},
                     {"a_zreoje", 0.0},
                     {"a_pos", 1},
                     {"a_jy", 0},
                     {"a_jyt", 0}}});
}

namespace {
// Drives both the role layout and the built-in role's row. An entry added here becomes a new
// column and gets its value in that row without further edits.
const char* const kRightModules[] = {"cggl", "xsgl", "kcgl", "wlzk", "tjgl", "rcgl", "qtcz"};
}

// Three fixed columns followed by one per module, so seven modules give ten columns.
Columns layoutRole() {
  Columns out = {{"id", "Counter"}, {"r_sn", "varchar(8)"}, {"r_name", "nvarchar(32)"}};
  for (const char* module : kRightModules) out.push_back({module, "varchar(64)"});
  return out;
}

// Each module column receives a string of 60 characters "1", which fits its varchar(64) with four
// to spare. With the code and the name, the row carries nine values.
void recreateRole(db::Database& db) {
  Row row = {{"r_sn", kBuiltInCode}, {"r_name", "系统管理员"}};
  for (const char* module : kRightModules) row.emplace_back(module, QString(60, QChar('1')));
  recreateWithRows(db, "qmx_role", layoutRole(), {row});
}

// The 21 columns include u_note and u_fdmc, which the starting row leaves out along with id.
Columns layoutUser() {
  return {{"id", "Counter"},
          {"u_sn", "varchar(8)"},
          {"u_name", "nvarchar(32)"},
          {"u_jm", "varchar(32)"},
          {"u_duty", "nvarchar(32)"},
          {"u_tele", "varchar(32)"},
          {"u_address", "nvarchar(128)"},
          {"u_note", "nvarchar(200)"},
          {"u_tc", kMoney},
          {"u_cgpl", "int"},
          {"u_xspl", "int"},
          {"u_cg", "bit"},
          {"u_xs", "bit"},
          {"u_kc", "bit"},
          {"u_jy", "bit"},
          {"u_tcfs", "int"},
          {"u_zdlr", kMoney},
          {"u_tctxt", "nvarchar(8)"},
          {"ck_sn", "varchar(8)"},
          {"ck_name", "nvarchar(64)"},
          {"u_fdmc", "varchar(64)"}};
}

// Some values belong together: ck_sn "-1" goes with the name meaning all warehouses, so it is not
// the code of a single one, and u_tcfs 0 goes with the text for commission on sales amount. That
// text has six characters and must stay within the eight of u_tctxt.
void recreateUser(db::Database& db) {
  recreateWithRows(db, "qmx_user", layoutUser(),
                   {{{"u_sn", kBuiltInCode},
                     {"u_name", "默认员工"},
                     {"u_jm", "MRYG"},
                     {"u_duty", ""},
                     {"u_tele", ""},
                     {"u_address", ""},
                     {"u_tc", 0.0},
                     {"u_cgpl", 0},
                     {"u_xspl", 0},
                     {"u_cg", 1},
                     {"u_xs", 1},
                     {"u_kc", 1},
                     {"ck_sn", "-1"},
                     {"ck_name", "所有仓库"},
                     {"u_jy", 0},
                     {"u_tcfs", 0},
                     {"u_zdlr", 0.0},
                     {"u_tctxt", "按销售额提成"}}});
}

Columns layoutDept() { return {{"id", "Counter"}, {"de_sn", "varchar(8)"}, {"de_name", "nvarchar(64)"}}; }

// Clearing business data runs this again, which brings the table back to this single default row.
void recreateDept(db::Database& db) {
  recreateWithRows(db, "qmx_dept", layoutDept(), {{{"de_sn", kBuiltInCode}, {"de_name", "默认部门"}}});
}

// The time is kept as text, so the database itself does not check that it is a valid date.
Columns layoutLog() {
  return {{"id", "Counter"},
          {"log_time", "varchar(32)"},
          {"a_name", "nvarchar(32)"},
          {"log_note", "nvarchar(200)"}};
}

void recreateLog(db::Database& db) { createTable(db, "qmx_log", layoutLog()); }

Columns layoutTx() {
  return {{"id", "Counter"},           {"tx_dx", "varchar(32)"},   {"tx_fs", "int"},
          {"tx_fstxt", "varchar(16)"}, {"tx_sj", "varchar(64)"},   {"tx_note", "nvarchar(200)"},
          {"tx_tjsj", "varchar(32)"},  {"a_name", "nvarchar(32)"}, {"tx_lb", "int"},
          {"tx_flag", "varchar(1)"},   {"tx_ts", "varchar(4)"},    {"tx_zt", "varchar(1)"},
          {"g_sn", "varchar(32)"}};
}

void recreateTx(db::Database& db) { createTable(db, "qmx_tx", layoutTx()); }

// The note is of type text and has no declared length, unlike the nvarchar(200) note in qmx_tx.
Columns layoutGoodsremind() {
  return {{"id", "Counter"},          {"gr_mode", "varchar(1)"},  {"gr_date", "varchar(64)"},
          {"gr_note", "text"},        {"gr_time", "varchar(32)"}, {"gr_obj", "varchar(8)"},
          {"a_name", "nvarchar(32)"}, {"g_sn", "varchar(32)"}};
}

void recreateGoodsremind(db::Database& db) { createTable(db, "qmx_goodsremind", layoutGoodsremind()); }

Columns layoutMryt() {
  return {
      {"id", "Counter"}, {"mr_ts", "nvarchar(200)"}, {"mr_state", "varchar(1)"}, {"mr_rq", "varchar(32)"}};
}

// Neighbouring string literals join into one tip and only a comma ends it, so a lost comma would
// merge two tips into one row. Each tip has to fit the 200 characters of mr_ts.
void recreateMryt(db::Database& db) {
  // Trailing blanks and the straight double quotes are part of the tips.
  const char* const tips[] = {
      "同一个操作员不可以同时在不同的机器上登录，因为系统要记录正在操作的操作员。保存单据时会保存呢操作员的信"
      "息，"
      "如果同时登录可能会造成单据信息的重复。",
      "商品的自动编号规则：例如商品编号28000010，其中28是该商品的类别号，000010是该类商品的序号，由000001开始"
      "向后排"
      "。",
      "把某个常用的仓库、供货商、客户设置为默认的，可以提高工作效率。如：打开商品销售窗口，客户名称显示的将是"
      "默认客"
      "户，仓库显示的也将是默认仓库。",
      "普通供货商是指那些零散的，或者是因为某种原因不能记录下具体信息的商品供应商，统称为普通供货商。",
      "普通客户是指那些零散的，或者是因为某种原因不能记录下具体信息的客户,统称为普通客户。",
      "经办人和业务员指的是同一类型的员工，都是在员工设置中增加，如果增加了一个员工，在开单窗口的经办人后将会"
      "列出该"
      "员工。",
      "在程序正式使用前要进行期初建帐，首先确定程序没有进行过采购或销售等业务。在“系统设置”中点击“系统维护”按"
      "钮，"
      "在出现的窗口中选择期初建帐功能。",
      "在系统设置中点击“系统维护”按钮，在打开的窗口中点击“修改密码”即可修改当前操作员的密码。",
      "系统中默认采用小单位，即以销售时的最小销售单位为准；采购进货时的进货单位也是以最小单位为准。",
      "供货商或客户的期初应付或期初应收金额，可以在往来帐款模块的应付登记和应收登记中输入。",
      "系统对商品成本价，采用加权平均算法! ",
      "各功能中的制单和审核的操作权限是分离的，有审核权限的用户才可以审核单据!",
      "在往来帐款中逐笔记录与供货商或客户之间的往来帐款，可以直观的看出供货商与客户的应付应收款发生情况! ",
      "在\"进销存统计\"功能中，可以查询不同商品的在不同的仓库的发生变化的明细信息，可以准确看出该商品在各个仓"
      "库的变"
      "化及库存情况! ",
      "单据在未审核状态可以删除，审核过的单据不能删除。单据只有在审核通过之后才会使库存、往来帐款等信息发生变"
      "化。已"
      "审核的单据可以取消审核!",
      "系统中的商品进价可以屏蔽，使有些用户不能看到进价，确保某些信息的保密与安全。 ",
  };
  std::vector<Row> rows;
  // The date is stored as plain text without leading zeros, so it does not sort by time:
  // "2011-10-1" comes before "2011-2-1".
  for (const char* tip : tips)
    rows.push_back({{"mr_ts", QString::fromUtf8(tip)}, {"mr_state", "0"}, {"mr_rq", "2011-1-1"}});
  recreateWithRows(db, "qmx_mryt", layoutMryt(), rows);
}

Columns layoutBqjl() { return {{"id", "Counter"}, {"bq_txt", "text"}, {"bq_flag", "varchar(8)"}}; }

void recreateBqjl(db::Database& db) { createTable(db, "qmx_bqjl", layoutBqjl()); }

Columns layoutDjbz() {
  return {{"id", "Counter"}, {"dj_sn", "varchar(8)"}, {"dj_name", "nvarchar(32)"}, {"dj_pl", "int"}};
}

void recreateDjbz(db::Database& db) { createTable(db, "qmx_djbz", layoutDjbz()); }

Columns layoutNj() {
  return {{"id", "Counter"},         {"nj_jsrq", "varchar(16)"}, {"nj_year", "varchar(16)"},
          {"nj_xm", "nvarchar(32)"}, {"nj_ds", "int"},           {"nj_sl", kMoney},
          {"nj_je", kMoney}};
}

void recreateNj(db::Database& db) { createTable(db, "qmx_nj", layoutNj()); }

Columns layoutBbgl() {
  return {{"id", "Counter"},         {"b_sn", "varchar(8)"},     {"b_lx", "int"},
          {"b_lxmc", "nvarchar(8)"}, {"b_name", "nvarchar(32)"}, {"b_file", "varchar(32)"}};
}

void recreateBbgl(db::Database& db) { createTable(db, "qmx_bbgl", layoutBbgl()); }

Columns layoutYwyrz() {
  return {{"id", "Counter"}, {"rz_rq", "varchar(32)"}, {"rz_note", "text"}, {"u_sn", "varchar(8)"}};
}

void recreateYwyrz(db::Database& db) { createTable(db, "qmx_ywyrz", layoutYwyrz()); }

Columns layoutLsfdxx() {
  return {{"id", "Counter"},           {"fd_sn", "varchar(8)"},    {"fd_name", "varchar(64)"},
          {"fd_lxr", "varchar(32)"},   {"fd_tele", "varchar(32)"}, {"fd_address", "varchar(128)"},
          {"fd_note", "nvarchar(200)"}};
}

void recreateLsfdxx(db::Database& db) { createTable(db, "qmx_lsfdxx", layoutLsfdxx()); }

}  // namespace schema
