// The dated gates of the schema upgrade, in the order they run. Each gate
// probes for a column it introduced; a missing one means the database is
// older than the gate and the repair under it runs.
#include <QStringList>

#include "core/db/statement.h"
#include "core/schema/admin_tables.h"
#include "core/schema/finance_tables.h"
#include "core/schema/ledger_tables.h"
#include "core/schema/loan_tables.h"
#include "core/schema/member_tables.h"
#include "core/schema/partner_tables.h"
#include "core/schema/purchase_tables.h"
#include "core/schema/sales_tables.h"
#include "core/schema/settings_tables.h"
#include "core/schema/stockdoc_tables.h"
#include "core/schema/till_tables.h"
#include "core/schema/work_tables.h"
#include "core/services/pinyin.h"
#include "core/state/builtin.h"
#include "core/upgrade/steps.h"

namespace upgrade {

using namespace schema;

namespace {

// The one date fills both date fields of the Gate; the overload below serves gates such as 58,
// whose two dates differ. Neither sets onServer, so the gates that need it assign it to the
// returned Gate.
Gate gate(int number, const char* date, std::function<void(Steps&)> run) {
  return {number, date, date, std::move(run)};
}
Gate gate(int number, const char* date, const char* written, std::function<void(Steps&)> run) {
  return {number, date, written, std::move(run)};
}

// Every listed column set to the same bound value.
std::vector<Assign> all(const Columns& columns, int value) {
  std::vector<Assign> out;
  for (const auto& c : columns) out.emplace_back(c.name, value);
  return out;
}

// The same code names the administrator role, the first operator, the default employee and the
// default department; this alias marks the places where the role is meant.
const QString kAdminRole = kBuiltInCode;
const char* const kCash = "现金";
// Goes together with the warehouse code "-1" wherever gates 24 and 40 fill in a warehouse.
const char* const kAllWarehouses = "所有仓库";

// Old documents were never audited: mark them audited by their writer on
// their own date.
void auditedBefore(Steps& s, const QString& table, const QString& p, const QString& dateExpr, bool payment) {
  // The prefix p makes the column names: "j_" gives j_status, j_checker and j_chkrq. An Expr is
  // SQL evaluated for each row, so the checker becomes that row's own a_name, while plain values
  // such as 1 are bound.
  Columns columns{{p + "status", integer}, {p + "checker", vc(32)}, {p + "chkrq", vc(16)}};
  std::vector<Assign> values{{p + "status", 1}, {p + "checker", Expr{"a_name"}}, {p + "chkrq", Expr{dateExpr}}};
  // Documents that involve money also record how they were settled; existing ones are put down to
  // the cash account.
  if (payment) {
    columns.push_back({p + "jsfs", integer});
    columns.push_back({p + "kmmc", vc(32)});
    values.emplace_back(p + "jsfs", 0);
    values.emplace_back(p + "kmmc", kCash);
  }
  s.add(table, columns);
  s.set(table, values);
}

// One ledger row per stock row: the stock as it stood when the ledger began.
void openingLedgerRows(Steps& s) {
  // Builds one INSERT ... SELECT in which each entry pairs a ledger column with its SQL source and
  // the values bound to it. The bound values travel with their column, so entries can be added or
  // moved without recounting placeholders.
  const QString& today = s.context().today;
  // Average price times stock: 4 pieces at 12.5 give 50, which goes into the row's amount, the
  // earlier amount and the stock amount alike.
  const QString value = QStringLiteral("g.g_pjjj*k.kc_sl");
  db::SelectedColumns columns{{"gl_flag", "?", {"qc"}},
                              {"gl_djh", "?", {""}},
                              {"gl_kdrq", "?", {today}},
                              {"g_sn", "g.g_sn"}};
  // These columns have the same name in the goods table and the ledger, so one name serves as both
  // target and source.
  for (const char* name : {"g_name", "g_jm", "dw_name", "gg_name", "color_name"})
    columns.push_back({QString::fromLatin1(name), "g." + QString::fromLatin1(name)});
  for (const char* name : {"gl_dj", "gl_pjjj"}) columns.push_back({QString::fromLatin1(name), "g.g_pjjj"});
  for (const char* name : {"gl_sl", "gl_sysl", "gl_sqsl", "gl_kc"})
    columns.push_back({QString::fromLatin1(name), "k.kc_sl"});
  for (const char* name : {"gl_zje", "gl_sqje", "gl_kczje"}) columns.push_back({QString::fromLatin1(name), value});
  columns.insert(columns.end(), {{"gl_lr", "?", {0}},
                                 {"gl_dzl", "?", {1}},
                                 {"u_name", "?", {""}},
                                 {"a_name", "?", {s.context().operatorName}},
                                 {"ck_sn", "k.ck_sn"},
                                 {"ck_name", "c.ck_name"},
                                 {"ghs_sn", "?", {""}},
                                 {"ghs_name", "?", {"期初结转"}},
                                 {"gl_fdmc", "?", {""}},
                                 {"gl_dqkc", "?", {0}},
                                 {"gl_checker", "?", {""}},
                                 {"gl_chkrq", "?", {today}},
                                 {"gl_note", "?", {"期初结转"}}});
  // The joins are inner ones: a stock row whose goods or warehouse record is missing gets no
  // opening row. The empty document number and the flag "qc" set these rows apart from those of
  // real documents.
  const db::Statement insert = db::insertSelectStatement(
      QStringLiteral("qmx_goodslist"), columns,
      {"FROM qmx_goods g JOIN qmx_kcsp k ON k.g_sn=g.g_sn JOIN qmx_ckxx c ON c.ck_sn=k.ck_sn ORDER BY g.g_sn", {}});
  s.exec(insert.sql, insert.params);
}

// The type is looked up first, so running the gate again adds no second row and leaves a note the
// shop has changed as it is.
void addExpenseType(Steps& s, const char* type, const char* note) {
  if (s.empty("SELECT fy_lx FROM qmx_fylx WHERE fy_lx=?", {QString::fromUtf8(type)}))
    s.exec("INSERT INTO qmx_fylx (fy_lx, fy_fx, fy_note) VALUES (?, ?, ?)",
           {QString::fromUtf8(type), 0, QString::fromUtf8(note)});
}

// One carrier code serves as the probe for the whole carrier table: if it is missing, the table is
// recreated, not just that row added.
void restoreCarriers(Steps& s, const char* carrier) {
  if (s.empty("SELECT kg_sn FROM qmx_kdgs WHERE kg_sn=?", {QString::fromUtf8(carrier)})) s.recreate({recreateKdgs});
}

// The commonest gate: one new column with its starting value.
template <typename V>
std::function<void(Steps&)> newColumn(const char* table, Column column, V value) {
  // Everything is captured by value, because the function is kept in the gate table and runs long
  // after makeGates has returned. When the column exists nothing is set, so values entered since
  // then survive.
  return [=](Steps& s) {
    if (!s.lacks(table, column.name)) return;
    s.add(table, {column});
    s.set(table, {{column.name, value}});
  };
}

// Gives each line a stable number of its own, taken from its row id. The ledger rows of gate 6
// copy it to point at their document line.
void lineIdentity(Steps& s, const QString& table) { s.set(table, {{"id2", Expr{"id"}}}); }

// The list order decides, not the date: gate 62 carries an earlier date than gate 61 and gate 74
// than gate 73. Later gates build on columns and values of earlier ones, so a new gate belongs at
// the end.
std::vector<Gate> makeGates() {
  std::vector<Gate> g;

  // The cash journal correction in this gate runs without a probe. Its condition xj_je>0 is what
  // makes it repeatable: 50 becomes -50 and no longer matches, so a second run cannot turn it
  // positive again.
  g.push_back(gate(1, "2013-10-14", [](Steps& s) {
    if (s.lacks("qmx_jhd", "j_checker")) {
      s.recreate({recreateQmxhz, recreateNj, recreateCfspmx, recreateKcpdspmx, recreateBqjl});
      auditedBefore(s, "qmx_jhd", "j_", "j_jhrq", true);
      auditedBefore(s, "qmx_thd", "th_", "th_thrq", true);
      // The same columns and values as auditedBefore gives with payment, written out because
      // ls_dhbz is set to 0 along with them. The date is cut to ten characters: a full date and
      // time has 19 and would not fit the 16 of ls_chkrq.
      s.add("qmx_lsxsd", {{"ls_status", integer}, {"ls_checker", vc(32)}, {"ls_chkrq", vc(16)},
                          {"ls_jsfs", integer}, {"ls_kmmc", vc(32)}});
      s.set("qmx_lsxsd", {{"ls_dhbz", 0}, {"ls_status", 1}, {"ls_checker", expr("a_name")},
                          {"ls_chkrq", expr("substr(ls_xsrq,1,10)")}, {"ls_jsfs", 0}, {"ls_kmmc", kCash}});
      auditedBefore(s, "qmx_xsthd", "th_", "substr(th_xsrq,1,10)", true);
      // From here on the documents only move or count stock, so they get the three audit columns
      // and no settlement columns.
      auditedBefore(s, "qmx_kcdbd", "db_", "db_dbrq", false);
      auditedBefore(s, "qmx_bsd", "bs_", "bs_bsrq", false);
      auditedBefore(s, "qmx_byd", "by_", "by_byrq", false);
      auditedBefore(s, "qmx_cfd", "cf_", "cf_cfrq", false);
      auditedBefore(s, "qmx_kbd", "kb_", "kb_kbrq", false);
      s.add("qmx_kbspmx", {{"ck_sn", vc(8)}});
      s.add("qmx_tempspxfmx", {{"ck_sn", vc(8)}});
      s.add("qmx_goodslist", {{"gl_sqsl", num}, {"gl_sqje", num}, {"gl_pjjj", num}, {"gl_kc", num},
                              {"gl_kczje", num}, {"gl_checker", vc(32)}, {"gl_chkrq", vc(16)},
                              {"gl_note", nvc(200)}});
      // Existing ledger rows get neutral figures and a note marking them as earlier data. This
      // touches the whole table, so it has to come before the opening rows are inserted, or it
      // would overwrite their stock figures and note.
      s.set("qmx_goodslist", {{"gl_sqsl", 0}, {"gl_sqje", 0}, {"gl_pjjj", expr("gl_dj")}, {"gl_kc", 0},
                              {"gl_kczje", 0}, {"gl_checker", expr("a_name")},
                              {"gl_chkrq", expr("substr(gl_kdrq,1,10)")}, {"gl_note", "[-前期数据-]"},
                              {"gl_dzl", 1}});
      // Needs the ledger columns added just above; from these rows on, the ledger starts with the
      // actual stock.
      openingLedgerRows(s);
      s.recreate({recreateKcpd, recreateKcpdsp});
    }
    // Payments were once stored positive in the cash journal.
    s.set("qmx_xjyh", {{"xj_je", expr("-1*xj_je")}}, "substr(gl_djh,1,2)=? AND xj_je>0", {"FK"});
    if (s.lacks("qmx_cfsptmp", "a_name")) s.add("qmx_cfsptmp", {{"a_name", vc(32)}});
    if (s.lacks("qmx_dbsp", "db_dj")) {
      s.add("qmx_dbsp", {{"db_dj", num}, {"db_zje", num}, {"db_sj", num}});
      // Zero goes in first so that the rows match db_dj=0 in the cost update below; a NULL would
      // not match.
      s.set("qmx_dbsp", {{"db_dj", 0}, {"db_zje", 0}, {"db_sj", 0}});
      // Takes the average price of the first goods row with that code, by id, and 0 when the goods
      // no longer exist.
      const Expr cost{"coalesce((SELECT g_pjjj FROM qmx_goods WHERE qmx_goods.g_sn=qmx_dbsp.g_sn "
                      "ORDER BY qmx_goods.id LIMIT 1),0)"};
      s.set("qmx_dbsp", {{"db_dj", cost}, {"db_sj", cost}}, "db_dj=0");
      // A separate statement, because an UPDATE reads the values from before it started: together
      // with the price it would multiply by the old 0. Now 3 pieces at 20 give 60.
      s.set("qmx_dbsp", {{"db_zje", expr("db_sl*db_dj")}});
    }
  }));

  g.push_back(gate(2, "2013-12-08", [](Steps& s) {
    // This one column stands for the whole gate: when sale lines have t_zp, none of the steps
    // below run.
    if (!s.lacks("qmx_lsxssp", "t_zp")) return;
    s.add("qmx_skin", {{"a_name", vc(32)}});
    s.set("qmx_skin", {{"a_name", "admin"}});
    s.set("qmx_goods", {{"g_iszp", 0}});
    s.add("qmx_lsxssp", {{"t_zp", vc(16)}});
    s.add("qmx_tempspxf", {{"t_zp", vc(16)}});
    s.set("qmx_lsxssp", {{"t_zp", ""}});
    // The first operator, by id, who holds the administrator role; the warehouses are then bound
    // to that name.
    const QString admin = s.value("SELECT a_name FROM qmx_admin WHERE r_sn=? ORDER BY id LIMIT 1", {kAdminRole});
    s.add("qmx_ckxx", {{"ck_aname", nvc(200)}, {"ck_asn", vc(200)}});
    // Name and code are stored with a trailing comma, so ck_asn becomes "100001,". Customers get
    // their employee in the same form below.
    s.set("qmx_ckxx", {{"ck_aname", admin + ","}, {"ck_asn", kBuiltInCode + ","}});
    // Fills the default employee only while its name is NULL, so a name the shop has given stays.
    // It must precede the query below, which reads the first employee's name for the customers.
    s.set("qmx_user",
          {{"u_name", "默认员工"}, {"u_jm", "MRYG"}, {"u_duty", ""}, {"u_tele", ""}, {"u_address", ""}},
          "u_sn=? AND u_name IS NULL", {kBuiltInCode});
    const QString employee = s.value("SELECT u_name FROM qmx_user ORDER BY id LIMIT 1");
    s.add("qmx_khxx", {{"kh_uname", nvc(200)}, {"kh_usn", vc(200)}});
    s.set("qmx_khxx", {{"kh_uname", employee + ","}, {"kh_usn", kBuiltInCode + ","}});
    s.set("qmx_goodsclass", {{"gc_sn", ""}, {"gc_jm", ""}}, "gc_sn IS NULL");
    s.set("qmx_xtcs", {{"cs_xsjgts", 1}, {"cs_activatets", 0}});
  }));

  g.push_back(gate(3, "2013-12-15", [](Steps& s) {
    if (!s.lacks("qmx_goods", "g_sj1")) return;
    s.recreate({recreateImport, recreateKhtype});
    s.add("qmx_khxx", {{"kt_sn", vc(8)}});
    // All customers become retail customers of type 1000; only kt_sn is new here, so kt_name is
    // overwritten where it had a value.
    s.set("qmx_khxx", {{"kt_sn", "1000"}, {"kt_name", "零售客户"}});
    s.add("qmx_goods", {{"g_sj1", num}, {"g_sj2", num}, {"g_sj3", num}, {"g_sj4", num}, {"g_sj5", num}});
    // All five price levels start at the present sale price, so no customer's price changes
    // whichever level applies.
    s.set("qmx_goods", {{"g_sj1", expr("g_sj")}, {"g_sj2", expr("g_sj")}, {"g_sj3", expr("g_sj")},
                        {"g_sj4", expr("g_sj")}, {"g_sj5", expr("g_sj")}});
  }));

  // No column to probe for: the condition itself keeps a row from being corrected twice. With 90
  // due, 90 paid and a discount of 10, the amount due becomes 100, which no longer equals the
  // amount paid. Only audited documents are touched.
  g.push_back(gate(4, "2013-12-18", [](Steps& s) {
    // Discounts used to be left out of the amount due.
    s.set("qmx_jhd", {{"j_yfje", expr("j_yfje+j_yhje")}}, "j_status=1 AND j_yfje=j_sfje AND j_yhje<>0");
    s.set("qmx_lsxsd", {{"ls_yfje", expr("ls_yfje+ls_yhje")}}, "ls_status=1 AND ls_yfje=ls_sfje AND ls_yhje<>0");
  }));

  g.push_back(gate(5, "2014-01-01", [](Steps& s) {
    if (s.lacks("qmx_kcsp", "kc_zsl")) {
      // Recreated before anything else because the copy below inserts into the new qmx_ysyfk_dj.
      // Later gates that probe these tables may find their columns already in place.
      s.recreate({recreateTempspxf, recreateRksp, recreateRkd, recreateCksp, recreateCkd, recreateImport,
                  recreateYsyfkDj, recreateXtcs, recreateRkspmx, recreateCkspmx});
      // Copies the four payable and receivable document types out of the partner ledger, already
      // audited by their writer on their own date. The bound values go by position: the leading 1
      // is k_check, the four codes fill the IN list. Ordering by id keeps the new rows in their
      // old sequence.
      s.exec(R"(INSERT INTO qmx_ysyfk_dj (gl_djh, k_rq, k_fkfs, k_yfje, k_sfje, k_qcje, k_yhje, k_ljje, k_flag,
          k_type, k_djlx, k_djtxt, k_note, u_sn, a_name, k_ghskh, k_check, k_checker, k_chkrq)
        SELECT gl_djh, k_rq, k_fkfs, k_yfje, k_sfje, k_qcje, k_yhje, k_ljje, k_flag, k_type, k_djlx, k_djtxt,
          k_note, u_sn, a_name, k_ghskh, ?, a_name, k_rq
        FROM qmx_ysyfk WHERE k_djlx IN (?, ?, ?, ?) ORDER BY id)",
             {1, "YF", "FK", "YS", "SK"});
      s.alter("qmx_goods", "g_name", nvc(64));
      s.alter("qmx_goodslist", "g_name", nvc(64));
      s.alter("qmx_goods", "g_bz", nvc(200));
      s.add("qmx_goods", {{"g_lsj", num}});
      s.set("qmx_goods", {{"g_lsj", expr("g_sj")}, {"g_tclb", 0}, {"g_tc", 0}});
      s.add("qmx_kcsp", {{"kc_zsl", num}});
      // The second stock figure starts equal to the first one.
      s.set("qmx_kcsp", {{"kc_zsl", expr("kc_sl")}});
      // The add and the fill stand together in one block because the fill makes sense only when
      // the column is there.
      s.ignoringFailure([&] {
        s.add("qmx_kcpdsp", {{"kc_zsl", num}});
        s.set("qmx_kcpdsp", {{"kc_zsl", expr("kc_sl")}});
      });
      s.ignoringFailure([&] {
        s.add("qmx_ysyfk", {{"gl_djh2", vc(16)}});
        s.set("qmx_ysyfk", {{"gl_djh2", ""}});
      });
      s.add("qmx_jhd", {{"j_hkje", num}});
      s.set("qmx_jhd", {{"j_hkje", 0}});
      s.add("qmx_jhsp", {{"jh_je", num}, {"jh_tax", num}, {"jh_taxdj", num}, {"jh_taxje", num}, {"jh_rksl", num}});
      // Existing lines are taken as free of tax: the net amount is the old total, the taxed price
      // the old price. jh_rksl equals jh_sl, so a line of 10 counts as 10 received; gate 72 relies
      // on this when it looks for lines still open.
      s.set("qmx_jhsp", {{"jh_je", expr("jh_zje")}, {"jh_tax", 0}, {"jh_taxdj", expr("jh_dj")},
                         {"jh_taxje", 0}, {"jh_rksl", expr("jh_sl")}});
      s.add("qmx_thsp", {{"th_je", num}, {"th_tax", num}, {"th_taxdj", num}, {"th_taxje", num}});
      s.set("qmx_thsp", {{"th_je", expr("th_zje")}, {"th_tax", 0}, {"th_taxdj", expr("th_dj")}, {"th_taxje", 0}});
      s.add("qmx_lsxsd", {{"ls_hkje", num}});
      s.set("qmx_lsxsd", {{"ls_hkje", 0}});
      s.add("qmx_lsxssp", {{"ls_je", num}, {"ls_tax", num}, {"ls_taxdj", num}, {"ls_taxje", num},
                           {"ls_lsj", num}, {"ls_cksl", num}});
      // As for the purchase lines, with ls_cksl = ls_sl counting each old sale line as fully
      // delivered. The list price starts at the price actually charged.
      s.set("qmx_lsxssp", {{"ls_je", expr("ls_zje")}, {"ls_tax", 0}, {"ls_taxdj", expr("ls_dj")},
                           {"ls_taxje", 0}, {"ls_cksl", expr("ls_sl")}, {"ls_lsj", expr("ls_dj")}});
      s.add("qmx_xsthsp", {{"th_je", num}, {"th_tax", num}, {"th_taxdj", num}, {"th_taxje", num}});
      s.set("qmx_xsthsp", {{"th_je", expr("th_zje")}, {"th_tax", 0}, {"th_taxdj", expr("th_dj")}, {"th_taxje", 0}});
      s.add("qmx_goodslist", {{"gl_je", num}, {"gl_tax", num}, {"gl_taxdj", num}, {"gl_taxje", num}, {"gl_lsj", num}});
      // The ledger follows the same rule as the document lines, so both show equal amounts with no
      // tax.
      s.set("qmx_goodslist", {{"gl_je", expr("gl_zje")}, {"gl_tax", 0}, {"gl_taxdj", expr("gl_dj")},
                              {"gl_taxje", 0}, {"gl_lsj", expr("gl_dj")}});
      s.add("qmx_zone", {{"z_jm", vc(32)}});
      // The code comes from pinyinCode, which is C++ and not available to SQL, so the rows are
      // read first and updated one at a time by id.
      const db::ResultSet zones = s.db().query("SELECT id, z_name FROM qmx_zone ORDER BY id");
      for (int r = 0; r < zones.size(); ++r)
        s.exec("UPDATE qmx_zone SET z_jm=? WHERE id=?",
               {pinyinCode(zones.text(r, "z_name").trimmed()), zones.value(r, "id")});
    }
    // Outside the probe: these two types are checked on their own, so they are added even when
    // kc_zsl already exists.
    addExpenseType(s, "运费", "运费支出");
    addExpenseType(s, "包装费", "包装费支出");
  }));

  g.push_back(gate(6, "2014-01-02", [](Steps& s) {
    // The invoice column on purchases stands for all the additions below, which reach purchases,
    // sales, returns, the ledger and the stock count.
    if (!s.lacks("qmx_jhd", "j_fpno")) return;
    s.recreate({recreateImport, recreateFpdjb, recreateTempspxf, recreateKdd, recreateKdgs, recreateXtcs,
                recreateGnb, recreateJfsz, recreatePoscs});
    s.add("qmx_jhd", {{"j_fpno", vc(32)}, {"j_fpje", num}});
    s.set("qmx_jhd", {{"j_fpno", ""}, {"j_fpje", 0}});
    s.set("qmx_jhsp", {{"jh_dzl", 1}});
    s.add("qmx_thd", {{"th_fpno", vc(32)}, {"th_fpje", num}, {"th_hkje", num}});
    // On returns th_hkje starts at th_sfje, whereas gate 5 started the same figure of purchases
    // and sales at 0.
    s.set("qmx_thd", {{"th_fpno", ""}, {"th_fpje", 0}, {"th_hkje", expr("th_sfje")}});
    s.add("qmx_thsp", {{"th_dzl", num}});
    s.set("qmx_thsp", {{"th_dzl", 1}});
    s.add("qmx_lsxsd", {{"ls_fpno", vc(32)}, {"ls_fpje", num}, {"ls_yf", num}, {"ls_bzf", num}});
    s.set("qmx_lsxsd", {{"ls_fpno", ""}, {"ls_fpje", 0}, {"ls_yf", 0}, {"ls_bzf", 0}});
    s.add("qmx_xsthd", {{"th_fpno", vc(32)}, {"th_fpje", num}, {"th_hkje", num}});
    s.set("qmx_xsthd", {{"th_fpno", ""}, {"th_fpje", 0}, {"th_hkje", expr("th_sfje")}});
    s.add("qmx_xsthsp", {{"th_lsj", num}});
    s.set("qmx_xsthsp", {{"th_lsj", expr("th_dj")}});
    s.ignoringFailure([&] {
      s.add("qmx_rkd", {{"ghs_sn", vc(8)}});
      s.add("qmx_ckd", {{"kh_sn", vc(8)}});
    });
    // The three member dates are brought to 16 characters, the width used for the other date
    // columns.
    s.alter("qmx_hyxx", "hy_jrrq", vc(16));
    s.alter("qmx_hyxx", "hy_dqrq", vc(16));
    s.alter("qmx_hyxx", "hy_sr", vc(16));
    s.set("qmx_goods", {{"g_sy", 0}});
    s.add("qmx_lsxssp", {{"ls_cbj", num}, {"ls_zcb", num}});
    s.add("qmx_posxssp", {{"pos_cbj", num}, {"pos_zcb", num}, {"pos_lsj", num}});
    s.add("qmx_posxsspmx", {{"t_kc", integer}});
    s.add("qmx_xsthsp", {{"th_cbj", num}, {"th_zcb", num}});
    // gl_djh2 and the cost columns are added ahead of the updates at the end of the gate, which
    // write the costs and id2 of existing ledger rows.
    s.add("qmx_goodslist", {{"gl_cbj", num}, {"gl_zcb", num}, {"gl_djh2", vc(16)}});
    s.add("qmx_jhsp", {{"id2", integer}});
    s.add("qmx_lsxssp", {{"id2", integer}});
    s.add("qmx_goodslist", {{"id2", integer}});
    s.ignoringFailure([&] { s.add("qmx_kcpdsp", {{"id2", integer}}); });
    for (const char* table : {"qmx_jhsp", "qmx_lsxssp", "qmx_kcpdsp"}) lineIdentity(s, table);
    lineIdentity(s, "qmx_jhsp");
    lineIdentity(s, "qmx_lsxssp");
    s.ignoringFailure([&] { lineIdentity(s, "qmx_kcpdsp"); });
    // Costs of old lines: the goods' moving average as it stands now.
    s.exec("UPDATE qmx_lsxssp SET ls_cbj=g.g_pjjj, ls_zcb=ls_sl*g.g_pjjj FROM qmx_goods g "
           "WHERE g.g_sn=qmx_lsxssp.g_sn");
    // Line cost is quantity times average price: 3 returned at 12.5 give a th_zcb of 37.5. A line
    // whose goods record is missing matches nothing and stays without costs.
    s.exec("UPDATE qmx_xsthsp SET th_cbj=g.g_pjjj, th_zcb=th_sl*g.g_pjjj FROM qmx_goods g "
           "WHERE g.g_sn=qmx_xsthsp.g_sn");
    s.exec("UPDATE qmx_goodslist SET gl_cbj=g.g_pjjj, gl_zcb=gl_sl*g.g_pjjj FROM qmx_goods g "
           "WHERE g.g_sn=qmx_goodslist.g_sn");
    // Links ledger rows to their document lines by document number and goods code. It reads l.id2,
    // so lineIdentity must have run before. Purchase lines carry the document number in j_sn, sale
    // and count lines in gl_djh.
    s.exec("UPDATE qmx_goodslist SET id2=l.id2 FROM qmx_jhsp l "
           "WHERE qmx_goodslist.gl_djh=l.j_sn AND qmx_goodslist.g_sn=l.g_sn");
    s.exec("UPDATE qmx_goodslist SET id2=l.id2 FROM qmx_lsxssp l "
           "WHERE qmx_goodslist.gl_djh=l.gl_djh AND qmx_goodslist.g_sn=l.g_sn");
    s.exec("UPDATE qmx_goodslist SET id2=l.id2 FROM qmx_kcpdsp l "
           "WHERE qmx_goodslist.gl_djh=l.gl_djh AND qmx_goodslist.g_sn=l.g_sn");
  }));

  g.push_back(gate(7, "2014-01-04", [](Steps& s) {
    // This probe reads data instead of looking for a column: gate 6 created ghs_sn and kh_sn but
    // left them unfilled. The answer for stock-in headers decides for the stock-out headers as
    // well.
    if (!s.empty("SELECT ghs_sn FROM qmx_rkd ORDER BY id LIMIT 1")) return;
    // Stock-in and stock-out headers take their partner from the document they fulfil.
    s.exec("UPDATE qmx_rkd SET ghs_sn=j.ghs_sn FROM (SELECT DISTINCT gl_djh, j_sn FROM qmx_rksp) p "
           "JOIN qmx_jhd j ON j.j_sn=p.j_sn WHERE qmx_rkd.gl_djh=p.gl_djh");
    // The lines name the sale in gl_djh2, and the customer is read from there. DISTINCT reduces
    // the many lines of one stock-out to a single pair, so the header is not joined once per line.
    s.exec("UPDATE qmx_ckd SET kh_sn=x.kh_sn FROM (SELECT DISTINCT gl_djh, gl_djh2 FROM qmx_cksp) p "
           "JOIN qmx_lsxsd x ON x.gl_djh=p.gl_djh2 WHERE qmx_ckd.gl_djh=p.gl_djh");
  }));

  // Rows already present start at 0; once the column exists the gate leaves it alone.
  g.push_back(gate(8, "2014-02-08", newColumn("qmx_backup", {"back_days", integer}, 0)));

  g.push_back(gate(9, "2014-02-09", newColumn("qmx_poscs", {"pos_kxjk", integer}, 0)));

  g.push_back(gate(10, "2014-02-12", [](Steps& s) {
    // fy_flag gets no value here; gate 14 derives it from the kind of entry.
    if (s.lacks("qmx_yyfy", "fy_flag")) s.add("qmx_yyfy", {{"gl_djh", vc(16)}, {"fy_flag", vc(1)}});
  }));

  g.push_back(gate(11, "2014-02-13", [](Steps& s) {
    if (!s.lacks("qmx_lsxsd", "ls_yffs")) return;
    s.add("qmx_lsxsd", {{"ls_yffs", vc(16)}});
    s.set("qmx_lsxsd", {{"ls_yffs", ""}});
    // Purchases receive three columns and sales only ls_yffs, because gate 6 already gave sales
    // ls_yf and ls_bzf.
    s.add("qmx_jhd", {{"j_yf", num}, {"j_bzf", num}, {"j_yffs", vc(16)}});
    s.set("qmx_jhd", {{"j_yffs", ""}, {"j_yf", 0}, {"j_bzf", 0}});
  }));

  g.push_back(gate(12, "2014-02-14", [](Steps& s) {
    if (!s.lacks("qmx_xjyh", "xj_ljje")) return;
    s.recreate({recreateDept});
    s.add("qmx_xjyh", {{"xj_ljje", num}, {"xj_chk", vc(1)}});
    // xj_ljje copies the signed amount, so gate 1 must have turned the payments negative before
    // this.
    s.set("qmx_xjyh", {{"xj_ljje", expr("xj_je")}, {"xj_chk", "1"}});
    s.add("qmx_yyfy", {{"de_sn", vc(8)}, {"fy_kmmc", vc(64)}, {"fy_chk", vc(1)}});
    // Existing expenses are booked on the built-in department and the cash account, and marked as
    // checked.
    s.set("qmx_yyfy", {{"de_sn", kBuiltInCode}, {"fy_chk", "1"}, {"fy_kmmc", kCash}});
  }));

  // No probe: the carrier table is recreated whenever this gate runs, as in gate 21. Gates 27 and
  // 29 do it only when a certain carrier is missing.
  g.push_back(gate(13, "2014-02-15", [](Steps& s) { s.recreate({recreateKdgs}); }));

  g.push_back(gate(14, "2014-02-18", [](Steps& s) {
    s.recreate({recreateHtgl, recreateFtpcs});
    // Translates the text in fy_sc into the flag of gate 10: 费用 becomes "1" and 收入 becomes "2".
    // Rows with other text keep the flag they have.
    s.set("qmx_yyfy", {{"fy_flag", "1"}}, "fy_sc=?", {"费用"});
    s.set("qmx_yyfy", {{"fy_flag", "2"}}, "fy_sc=?", {"收入"});
  }));

  g.push_back(gate(15, "2014-02-19", [](Steps& s) {
    if (s.lacks("qmx_jhd", "ht_sn")) {
      s.recreate({recreateSms, recreateSmshy, recreateSmscs});
      s.add("qmx_jhd", {{"ht_sn", vc(8)}});
      s.set("qmx_jhd", {{"ht_sn", ""}});
      s.add("qmx_lsxsd", {{"ht_sn", vc(8)}});
      s.set("qmx_lsxsd", {{"ht_sn", ""}});
    }
    // A probe of its own, because gates 5 and 6 rebuild the settings table in its newest layout:
    // cs_ht can be present while the documents still lack ht_sn.
    if (s.lacks("qmx_xtcs", "cs_ht")) {
      s.add("qmx_xtcs", {{"cs_ht", bit}});
      s.set("qmx_xtcs", {{"cs_ht", 0}});
    }
    if (s.lacks("qmx_htgl", "gl_djh")) {
      s.add("qmx_htgl", {{"gl_djh", vc(16)}});
      s.set("qmx_htgl", {{"gl_djh", ""}});
    }
  }));

  g.push_back(gate(16, "2015-02-19", [](Steps& s) {
    if (!s.lacks("qmx_lsxssp", "ls_qxsl")) return;
    s.recreate({recreateKhjh, recreateKhjhsp, recreateKhjhspmx});
    // The gate's probe looks at the sale lines, but cs_sms and cs_tax may already be in a settings
    // table rebuilt by gate 5 or 6, so adding them is allowed to fail.
    s.ignoringFailure([&] {
      s.add("qmx_xtcs", {{"cs_sms", bit}, {"cs_tax", num}});
      s.set("qmx_xtcs", {{"cs_sms", 0}, {"cs_tax", 0}});
    });
    s.ignoringFailure([&] {
      s.add("qmx_smscs", {{"sms_cznote", nvc(250)}, {"sms_xfnote", nvc(250)}});
      s.add("qmx_smshy", {{"sms_rq", vc(32)}, {"sms_note", nvc(250)}});
    });
    s.add("qmx_lsxssp", {{"ls_qxsl", num}});
    // Zero matters here and for the purchase lines: gate 72 adds this quantity to the delivered
    // one, and a NULL would make that comparison undecided.
    s.set("qmx_lsxssp", {{"ls_qxsl", 0}});
    s.add("qmx_jhsp", {{"jh_qxsl", num}});
    s.set("qmx_jhsp", {{"jh_qxsl", 0}});
    s.add("qmx_goodslist", {{"gl_qxsl", num}});
    s.set("qmx_goodslist", {{"gl_qxsl", 0}});
  }));

  // On a settings table rebuilt by an earlier gate the column is already there, and the gate then
  // does nothing.
  g.push_back(gate(17, "2015-02-20", newColumn("qmx_xtcs", {"cs_zdzk", num}, 0)));

  g.push_back(gate(18, "2015-02-21", [](Steps& s) {
    if (!s.lacks("qmx_xtcs", "cs_djrq")) return;
    s.recreate({recreatePoshb});
    s.add("qmx_xtcs", {{"cs_djrq", integer}});
    s.set("qmx_xtcs", {{"cs_djrq", 0}});
  }));

  g.push_back(gate(19, "2015-02-24", [](Steps& s) {
    // Purchasing and sales each gained a right; the administrator has all.
    s.ignoringFailure([&] {
      // A right is one character in the string, so a role with "1101" gets "11011". Nothing marks
      // a role as done, so the step must run only once per database; a repeat would append another
      // character.
      s.set("qmx_role", {{"cggl", expr("cggl||'1'")}, {"xsgl", expr("xsgl||'1'")}}, "r_sn<>?", {kAdminRole});
    });
  }));

  // Starts at 1, unlike the settings columns around it.
  g.push_back(gate(20, "2015-02-25", newColumn("qmx_posprint", {"pp_kd", integer}, 1)));

  g.push_back(gate(21, "2015-02-26", [](Steps& s) { s.recreate({recreateKdgs}); }));

  g.push_back(gate(22, "2015-02-27", newColumn("qmx_xtcs", {"cs_hcj", bit}, 0)));

  g.push_back(gate(23, "2015-02-28", [](Steps& s) {
    if (!s.lacks("qmx_thsp", "id2")) return;
    // Return lines get id2 without a value; unlike in gate 6, existing lines are not numbered.
    s.add("qmx_thsp", {{"id2", integer}});
    s.add("qmx_xsthsp", {{"id2", integer}});
  }));

  g.push_back(gate(24, "2015-03-05", [](Steps& s) {
    if (!s.lacks("qmx_ghsxx", "ck_sn")) return;
    // Only the suppliers are probed, yet customers get the same two columns. "-1" with the name
    // for all warehouses means no restriction to a single one.
    for (const char* table : {"qmx_ghsxx", "qmx_khxx"}) {
      s.add(table, {{"ck_sn", vc(8)}, {"ck_name", nvc(64)}});
      s.set(table, {{"ck_sn", "-1"}, {"ck_name", kAllWarehouses}});
    }
  }));

  g.push_back(gate(25, "2015-03-07", [](Steps& s) {
    if (!s.lacks("qmx_cksp", "t_jhrq")) return;
    s.recreate({recreateTempspxf});
    s.add("qmx_rksp", {{"t_jhrq", vc(16)}});
    s.add("qmx_cksp", {{"t_jhrq", vc(16)}});
    // Each line takes the date of its own header, rk_rq for stock-in and ck_rq for stock-out
    // below.
    s.exec("UPDATE qmx_rksp SET t_jhrq=h.rk_rq FROM qmx_rkd h WHERE h.gl_djh=qmx_rksp.gl_djh");
    s.exec("UPDATE qmx_cksp SET t_jhrq=h.ck_rq FROM qmx_ckd h WHERE h.gl_djh=qmx_cksp.gl_djh");
  }));

  g.push_back(gate(26, "2015-03-10", newColumn("qmx_xtcs", {"cs_zjews", bit}, 0)));

  // The carrier with this code tells whether the table holds the newer list; gate 29 asks for a
  // later code in the same way.
  g.push_back(gate(27, "2015-03-11", [](Steps& s) { restoreCarriers(s, "1018"); }));

  g.push_back(gate(28, "2015-03-16", [](Steps& s) {
    // Gates 5 and 6 rebuild the settings table in its newest layout, so on
    // a database older than them the settings column is there already: the
    // payment table and the sales columns get probes of their own.
    const bool settings = s.lacks("qmx_xtcs", "cs_wxzf");
    // The flag was taken before the settings columns are added below, so it still tells how the
    // database arrived. Either sign is enough to recreate the payment table.
    if (settings || s.lacks("qmx_wxfk", "id")) s.recreate({recreateWxfk});
    if (settings) {
      s.add("qmx_xtcs", {{"cs_wxzf", bit}, {"cs_mchid", vc(64)}, {"cs_key", vc(64)}});
      s.set("qmx_xtcs", {{"cs_wxzf", 0}, {"cs_mchid", ""}, {"cs_key", ""}});
    }
    if (s.lacks("qmx_lsxsd", "ls_zftype")) s.add("qmx_lsxsd", {{"ls_zftype", vc(32)}, {"ls_transactionid", vc(64)}});
    if (s.lacks("qmx_posxsd", "pos_wxje")) {
      s.add("qmx_posxsd", {{"pos_wxje", num}, {"pos_zftype", vc(32)}, {"pos_transactionid", vc(64)}});
      // Amounts start at 0 so that sums over old till sales work; the payment type and transaction
      // number stay unset.
      s.set("qmx_posxsd", {{"pos_wxje", 0}});
    }
  }));

  g.push_back(gate(29, "2015-03-18", [](Steps& s) { restoreCarriers(s, "1022"); }));

  g.push_back(gate(30, "2015-03-20", [](Steps& s) {
    // Asking for a column of the table itself finds out whether the table exists in this layout;
    // gates 39 and 71 use the same test.
    if (s.lacks("qmx_gdzc", "zc_bh")) s.recreate({recreateGdzc});
  }));

  g.push_back(gate(31, "2015-03-22", newColumn("qmx_xtcs", {"cs_jews", integer}, 0)));

  g.push_back(gate(32, "2015-04-22", [](Steps& s) {
    if (!s.lacks("qmx_xtcs", "cs_bcqdy")) return;
    // One list serves both the add and the fill, so no new column is left without a value. The
    // numbered part gives cs_cs001 to cs_cs003, all off.
    const Columns columns = concat({{{"cs_bcqdy", bit}}, numbered("cs_cs", 1, 3, bit)});
    s.add("qmx_xtcs", columns);
    s.set("qmx_xtcs", all(columns, 0));
  }));

  g.push_back(gate(33, "2015-04-26", [](Steps& s) {
    if (!s.lacks("qmx_xtcs", "cs_dysx")) return;
    // Continues the numbering with cs_cs004 to cs_cs006, this time as integers: these settings
    // hold a number and not just on or off.
    const Columns columns = concat({{{"cs_dysx", integer}}, numbered("cs_cs", 4, 6, integer)});
    s.add("qmx_xtcs", columns);
    s.set("qmx_xtcs", all(columns, 0));
  }));

  g.push_back(gate(34, "2015-04-28", [](Steps& s) {
    if (!s.lacks("qmx_posxsd", "pos_zfbje")) return;
    s.recreate({recreatePoshb});
    s.add("qmx_posxsd", {{"pos_zfbje", num}});
    s.set("qmx_posxsd", {{"pos_zfbje", 0}});
    // The member records are handled apart from the till sales probed above, so trouble with them
    // does not hold up the rest.
    s.ignoringFailure([&] {
      s.add("qmx_hyxf", {{"gl_djh", vc(16)}, {"xf_wxje", num}, {"xf_zfbje", num}, {"xf_zlje", num}});
      s.set("qmx_hyxf", {{"xf_wxje", 0}, {"xf_zfbje", 0}, {"xf_zlje", 0}});
    });
  }));

  g.push_back(gate(35, "2015-05-01", newColumn("qmx_posxssp", {"t_zp", nvc(16)}, "")));

  g.push_back(gate(36, "2015-05-02", [](Steps& s) {
    if (!s.lacks("qmx_hyxx", "hy_zjf")) return;
    s.recreate({recreateGnb});
    s.add("qmx_hyxx", {{"hy_zjf", num}});
    // The total starts from the points a member has now; points spent earlier are not in it.
    s.set("qmx_hyxx", {{"hy_zjf", expr("hy_jf")}});
  }));

  g.push_back(gate(37, "2015-05-03", [](Steps& s) {
    if (!s.lacks("qmx_khjhsp", "jh_zje")) return;
    s.add("qmx_khjhsp", {{"jh_zje", num}, {"jh_sl2", num}});
    // The second quantity starts as a copy of jh_sl, and the amount at 0.
    s.set("qmx_khjhsp", {{"jh_zje", 0}, {"jh_sl2", expr("jh_sl")}});
  }));

  g.push_back(gate(38, "2015-05-04", [](Steps& s) {
    if (!s.lacks("qmx_jhsp", "jh_bz")) return;
    // The remark columns get no starting value, so readers have to accept a line without one.
    s.add("qmx_jhsp", {{"jh_bz", nvc(64)}});
    s.add("qmx_thsp", {{"th_bz", nvc(64)}});
    s.add("qmx_xsthsp", {{"th_bz", nvc(64)}});
    s.ignoringFailure([&] { s.add("qmx_lsxssp", {{"ls_bz", nvc(64)}}); });
  }));

  g.push_back(gate(39, "2015-05-05", [](Steps& s) {
    if (s.lacks("qmx_bbgl", "id")) s.recreate({recreateBbgl});
  }));

  g.push_back(gate(40, "2015-05-08", [](Steps& s) {
    if (!s.lacks("qmx_user", "ck_sn")) return;
    // Employees get the same warehouse pair as suppliers and customers in gate 24, and start with
    // all warehouses.
    s.add("qmx_user", {{"ck_sn", vc(8)}, {"ck_name", nvc(64)}});
    s.set("qmx_user", {{"ck_sn", "-1"}, {"ck_name", kAllWarehouses}});
  }));

  // Shared by gates 41 and 42. Whichever runs first adds the column with everybody unlocked; the
  // other then finds it and leaves locks set in between untouched.
  const auto employeeLock = [](Steps& s) {
    if (!s.lacks("qmx_user", "u_jy")) return;
    s.add("qmx_user", {{"u_jy", bit}});
    s.set("qmx_user", {{"u_jy", 0}});
  };
  g.push_back(gate(41, "2016-01-01", employeeLock));
  g.push_back(gate(42, "2016-01-01", employeeLock));

  g.push_back(gate(43, "2016-06-06", [](Steps& s) {
    if (s.lacks("qmx_goodslist", "gl_bz")) s.add("qmx_goodslist", {{"gl_bz", nvc(64)}});
  }));

  g.push_back(gate(44, "2016-06-09", [](Steps& s) {
    if (!s.lacks("qmx_user", "u_tcfs")) return;
    s.recreate({recreateHyczzs});
    s.add("qmx_user", {{"u_tcfs", integer}, {"u_zdlr", num}, {"u_tctxt", nvc(8)}});
    // u_tcfs 0 and the text belong together: commission by sales amount. The text has six
    // characters and fits the eight of the column.
    s.set("qmx_user", {{"u_tcfs", 0}, {"u_zdlr", 0}, {"u_tctxt", "按销售额提成"}});
  }));

  g.push_back(gate(45, "2016-07-18", [](Steps& s) {
    // Stands before the probes, so the working table is recreated whenever the gate runs, even if
    // both document tables are up to date.
    s.recreate({recreateKhjhsptmp});
    if (s.lacks("qmx_khjhsp", "jh_yj")) {
      s.add("qmx_khjhsp", {{"jh_yj", num}, {"jh_yj2", num}, {"jh_zj", num}, {"jh_ts", num}, {"jh_zzj", num},
                           {"jh_thyj", num}, {"jh_kmmc", nvc(32)}, {"id2", integer}});
      s.set("qmx_khjhsp", {{"jh_yj", 0}, {"jh_yj2", 0}, {"jh_zj", 0}, {"jh_ts", 0}, {"jh_zzj", 0},
                           {"jh_thyj", 0}, {"id2", 0}, {"jh_kmmc", kCash}});
    }
    if (s.lacks("qmx_khjh", "jh_flag")) {
      s.add("qmx_khjh", {{"jh_flag", vc(2)}});
      // Existing documents all count as kind "jh", which fills the two characters of the column
      // exactly.
      s.set("qmx_khjh", {{"jh_flag", "jh"}});
    }
  }));

  g.push_back(gate(46, "2016-07-28", [](Steps& s) {
    if (s.lacks("qmx_fpdjb", "fp_kprq")) s.add("qmx_fpdjb", {{"fp_kprq", vc(32)}});
  }));

  // Recreates the table without a probe; gate 53 afterwards checks it for id2.
  g.push_back(gate(47, "2016-08-08", [](Steps& s) { s.recreate({recreateQmxhz}); }));

  g.push_back(gate(48, "2016-08-28", [](Steps& s) {
    if (!s.lacks("qmx_lsxssp", "ls_cbj2")) return;
    s.add("qmx_lsxssp", {{"ls_cbj2", num}});
    // Copies the cost gate 6 worked out for old sale lines, so it depends on that gate having run.
    s.set("qmx_lsxssp", {{"ls_cbj2", expr("ls_cbj")}});
    s.recreate({recreateTempspxf});
  }));

  g.push_back(gate(49, "2016-09-02", [](Steps& s) { s.recreate({recreateNj}); }));

  g.push_back(gate(50, "2018-12-28", [](Steps& s) {
    if (!s.lacks("qmx_goodsclass", "gc_key")) return;
    s.add("qmx_goodsclass", {{"gc_key", integer}});
    // The new key starts as the class's existing gc_cid.
    s.set("qmx_goodsclass", {{"gc_key", expr("gc_cid")}});
    const Columns options = numbered("cs_cs", 7, 14, bit);
    s.add("qmx_xtcs", options);
    // cs_cs007 to cs_cs014 are first all set to 0, then the loop changes cs_cs013 to 1 before the
    // single update, so this one option starts on.
    std::vector<Assign> values = all(options, 0);
    for (auto& a : values)
      if (a.column == "cs_cs013") a.value = 1;
    s.set("qmx_xtcs", values);
    s.add("qmx_jhsp", {{"gl_djh2", vc(16)}, {"id3", integer}});
    s.add("qmx_lsxssp", {{"id3", integer}});
    s.recreate({recreateImport});
  }));

  g.push_back(gate(51, "2019-02-26", [](Steps& s) {
    if (!s.lacks("qmx_jfsz", "jf_hyr")) return;
    s.add("qmx_jfsz", {{"jf_hyr", integer}, {"jf_hyr1", vc(32)}, {"jf_hyr2", vc(32)}, {"jf_hyrmy1", vc(2)},
                       {"jf_hyrmy2", vc(2)}, {"jf_hyrzk", num}});
    s.set("qmx_jfsz", {{"jf_hyr", 0}, {"jf_hyrzk", 0}, {"jf_hyr1", ""}, {"jf_hyr2", ""}, {"jf_hyrmy1", ""},
                       {"jf_hyrmy2", ""}});
  }));

  g.push_back(gate(52, "2019-04-01", [](Steps& s) {
    if (!s.lacks("qmx_xtcs", "cs_cs015")) return;
    // Adds cs_cs015 to cs_cs020, all off; the first of them is the probe for the whole group.
    const Columns options = numbered("cs_cs", 15, 20, bit);
    s.add("qmx_xtcs", options);
    s.set("qmx_xtcs", all(options, 0));
  }));

  g.push_back(gate(53, "2019-04-04", [](Steps& s) {
    if (s.lacks("qmx_qmxhz", "id2")) s.add("qmx_qmxhz", {{"id2", integer}});
  }));

  g.push_back(gate(54, "2019-04-27", [](Steps& s) {
    if (s.lacks("qmx_tempspxf", "rid")) s.add("qmx_tempspxf", {{"rid", integer}});
  }));

  g.push_back(gate(55, "2019-05-13", newColumn("qmx_ysyfk_dj", {"k_mlje", num}, 0)));

  // The only starting value here that is a symbol: the currency sign printed before amounts.
  g.push_back(gate(56, "2019-05-25", newColumn("qmx_xtcs", {"cs_hbfh", nvc(4)}, "￥")));

  g.push_back(gate(57, "2019-05-30", [](Steps& s) {
    if (!s.lacks("qmx_goods", "g_zhxs")) return;
    s.add("qmx_goods", {{"g_zhxs", num}, {"dw_name2", nvc(64)}});
    s.set("qmx_goods", {{"g_zhxs", 1}, {"dw_name2", expr("dw_name")}});
  }));

  g.push_back(gate(58, "2019-08-20", "2019-08-21", [](Steps& s) {
    // Goods and ledger are widened together, because ledger rows carry a copy of the goods name
    // and a longer one would not fit there. Gate 5 had set both to 64.
    s.alter("qmx_goods", "g_name", nvc(128));
    s.alter("qmx_goodslist", "g_name", nvc(128));
    s.recreate({recreateTempspbd, recreateCfsptmp, recreateSptjtmp});
  }));

  g.push_back(gate(59, "2019-11-01", "2019-11-02", [](Steps& s) {
    // The class code stands in both tables and links them, so both must allow the same length.
    s.alter("qmx_goods", "gc_sn", vc(32));
    s.alter("qmx_goodsclass", "gc_sn", vc(32));
  }));

  g.push_back(gate(60, "2019-12-21", [](Steps& s) {
    if (!s.lacks("qmx_company", "c_lxr")) return;
    s.add("qmx_company", {{"c_lxr", nvc(32)}});
    s.alter("qmx_company", "c_tele", nvc(32));
  }));

  g.push_back(gate(61, "2020-02-13", [](Steps& s) {
    if (s.lacks("qmx_tempspxf", "id3")) s.recreate({recreateTempspxf});
  }));

  g.push_back(gate(62, "2020-02-12", newColumn("qmx_htgl", {"a_name", nvc(32)}, "admin")));

  g.push_back(gate(63, "2020-02-22", [](Steps& s) {
    if (!s.lacks("qmx_goods", "g_sptm2")) return;
    s.add("qmx_goods", {{"g_sptm2", nvc(64)}});
    // The first barcode column is brought to the 64 characters of the new second one.
    s.alter("qmx_goods", "g_sptm", nvc(64));
  }));

  g.push_back(gate(64, "2020-05-21", [](Steps& s) { s.alter("qmx_dept", "de_name", nvc(64)); }));

  g.push_back(gate(65, "2020-06-19", [](Steps& s) {
    // Only adds the columns; gate 66 gives them their starting values.
    if (s.lacks("qmx_goods", "g_tssp")) s.add("qmx_goods", {{"g_tssp", bit}, {"g_tsjf", num}});
  }));

  g.push_back(gate(66, "2020-06-19", "2020-06-21", [](Steps& s) {
    // Has no probe and covers all goods, so it is meant to run once, right after gate 65: a later
    // run would clear marks and points entered since.
    s.set("qmx_goods", {{"g_tssp", 0}, {"g_tsjf", 0}});
  }));

  g.push_back(gate(67, "2020-08-16", [](Steps& s) {
    if (!s.lacks("qmx_admin", "a_pos")) return;
    s.add("qmx_admin", {{"a_pos", bit}});
    // Everyone is set to 0 first and the built-in operator then to 1; in the other order the
    // general update would undo the exception.
    s.set("qmx_admin", {{"a_pos", 0}});
    s.set("qmx_admin", {{"a_pos", 1}}, "a_sn=?", {kBuiltInCode});
  }));

  g.push_back(gate(68, "2020-08-28", [](Steps& s) {
    if (s.lacks("qmx_hyxf", "hs_zsfs")) {
      s.add("qmx_hyxf", {{"xf_zsrq", vc(16)}, {"hs_zsfs", integer}, {"hs_myje", num}, {"hs_zsje", num}});
      s.set("qmx_hyxf", {{"xf_zsrq", ""}, {"hs_zsfs", 0}, {"hs_myje", 0}, {"hs_zsje", 0}});
    }
    // First makes sure the table exists, then probes for the newer columns: depending on the
    // outcome of this step, the second one has work to do or not.
    if (s.lacks("qmx_hyczzs", "id")) s.recreate({recreateHyczzs});
    if (s.lacks("qmx_hyczzs", "hs_zsfs")) {
      s.add("qmx_hyczzs", {{"hs_zsfs", integer}, {"hs_txt", nvc(32)}, {"hs_myje", num}});
      // hs_zsfs 0 and its text describe the same rule, the whole gift credited at once on top-up,
      // and are kept in step.
      s.set("qmx_hyczzs", {{"hs_zsfs", 0}, {"hs_txt", "充值后立即全额赠送"}, {"hs_myje", 0}});
    }
  }));

  g.push_back(gate(69, "2020-10-14", "2020-10-15", [](Steps& s) { addExpenseType(s, "应付工资", "人员工资支出"); }));

  g.push_back(gate(70, "2020-11-02", "2020-11-03", [](Steps& s) {
    s.recreate({recreateImportchk, recreateImportdata});
  }));

  g.push_back(gate(71, "2020-12-23", [](Steps& s) {
    if (s.lacks("qmx_email", "id")) s.recreate({recreateEmail});
  }));

  g.push_back(gate(72, "2021-01-18", [](Steps& s) {
    if (!s.lacks("qmx_jhd", "j_crk")) return;
    // A document is "fully moved" once every line went in or out of stock.
    s.add("qmx_jhd", {{"j_crk", bit}});
    s.add("qmx_lsxsd", {{"ls_crk", bit}});
    // Starts from "fully moved" and then takes back the documents with an open line. A document
    // without lines therefore stays at 1.
    s.set("qmx_jhd", {{"j_crk", 1}});
    s.set("qmx_lsxsd", {{"ls_crk", 1}});
    // A line is open while its quantity exceeds received plus cancelled: 10 ordered, 6 received
    // and 3 cancelled leave 1 and clear the flag; with 4 cancelled nothing is left and it stays.
    // One open line is enough.
    s.set("qmx_jhd", {{"j_crk", 0}}, "j_sn IN (SELECT j_sn FROM qmx_jhsp WHERE jh_sl>jh_rksl+jh_qxsl)");
    s.set("qmx_lsxsd", {{"ls_crk", 0}}, "gl_djh IN (SELECT gl_djh FROM qmx_lsxssp WHERE ls_sl>ls_cksl+ls_qxsl)");
  }));

  g.push_back(gate(73, "2021-02-24", [](Steps& s) {
    if (!s.lacks("qmx_kcpdspmx", "t_oldsl")) return;
    s.add("qmx_kcpdspmx", {{"t_oldsl", num}});
    // Old count lines take the counted quantity as their earlier one, so they show no difference.
    s.set("qmx_kcpdspmx", {{"t_oldsl", expr("t_sl")}});
    s.recreate({recreateTempspxfmx});
  }));

  g.push_back(gate(74, "2021-02-20", "2021-02-21", [](Steps& s) { s.alter("qmx_company", "c_name", nvc(64)); }));

  g.push_back(gate(75, "2021-02-23", newColumn("qmx_goods", {"g_gdcbj", bit}, 0)));

  g.push_back(gate(76, "2021-04-03", [](Steps& s) {
    if (!s.lacks("qmx_xtcs", "cs_cs021")) return;
    // cs_cs021 to cs_cs030 are switches and cs_cs031 to cs_cs033 integers; 0 suits both types, so
    // one fill covers them.
    const Columns options = concat({numbered("cs_cs", 21, 30, bit), numbered("cs_cs", 31, 33, integer)});
    s.add("qmx_xtcs", options);
    s.set("qmx_xtcs", all(options, 0));
  }));

  g.push_back(gate(77, "2021-05-13", [](Steps& s) {
    if (!s.lacks("qmx_admin", "a_jy")) return;
    s.add("qmx_admin", {{"a_jy", bit}, {"a_jyt", integer}});
    // Nobody is locked out by the upgrade: both columns start at 0 for all operators.
    s.set("qmx_admin", {{"a_jy", 0}, {"a_jyt", 0}});
  }));

  // The password of a mail or FTP server goes only over TLS unless the
  // shop allows otherwise: on for mail, whose servers offer it; off for the
  // shop's own FTP server until it has a certificate.
  Gate tls = gate(78, "2026-12-16", [](Steps& s) {
    // Mail and FTP are probed separately, so a setting the shop has already changed in one table
    // is not reset when only the other lacks its column.
    if (s.lacks("qmx_email", "e_needtls")) {
      s.add("qmx_email", {{"e_needtls", bit}});
      s.set("qmx_email", {{"e_needtls", 1}});
    }
    if (s.lacks("qmx_ftpcs", "ftp_needtls")) {
      s.add("qmx_ftpcs", {{"ftp_needtls", bit}});
      s.set("qmx_ftpcs", {{"ftp_needtls", 0}});
    }
  });
  // push_back stores a copy, so the flag has to be set before it. The gates below follow the same
  // pattern.
  tls.onServer = true;
  g.push_back(tls);

  // The SMS gateway's host lives with its account, and a gift line keeps the
  // colour and size cell it takes out of stock.
  Gate members = gate(79, "2026-12-17", [](Steps& s) {
    if (s.lacks("qmx_smscs", "sms_host")) s.add("qmx_smscs", {{"sms_host", vc(64)}});
    // cm_sn is the probe for both cell columns, which are always added together.
    if (s.lacks("qmx_dhzp", "cm_sn")) s.add("qmx_dhzp", {{"color_sn", vc(8)}, {"cm_sn", vc(8)}});
  });
  members.onServer = true;
  g.push_back(members);

  // The till's device paths live in the database with its other device settings.
  Gate tillPorts = gate(80, "2026-12-17", newColumn("qmx_poscs", {"pos_ports", nvc(255)}, ""));
  tillPorts.onServer = true;
  g.push_back(tillPorts);

  // A till return names the sale it takes back, and each of its lines the
  // sale's line, so that no sale is refunded twice.
  Gate returnLinks = gate(81, "2026-12-18", [](Steps& s) {
    // Neither link gets a starting value: returns made before this gate name no sale, and code
    // reading the links must expect that.
    if (s.lacks("qmx_xsthd", "gl_djh2")) s.add("qmx_xsthd", {{"gl_djh2", vc(16)}});
    if (s.lacks("qmx_xsthsp", "th_xsid")) s.add("qmx_xsthsp", {{"th_xsid", integer}});
  });
  returnLinks.onServer = true;
  g.push_back(returnLinks);

  // The partner ledger's index carries the running balance, so that a
  // partner's balance before a date comes from the index alone. The index
  // it replaces goes; the new one is made with the other indexes after the
  // gates, as on a file of any version that lacks it. Dated a day after the
  // index first changed, so files made that day drop the old one too.
  Gate partnerBalance = gate(82, "2026-12-19", [](Steps& s) { s.exec("DROP INDEX IF EXISTS ix_ysyfk_partner"); });
  partnerBalance.onServer = true;
  g.push_back(partnerBalance);

  // The till lists' indexes: the goods' by code carries the name, unit and
  // model, read for each line from the index alone; the till documents' by
  // time carries the id, their order after the time. The indexes they
  // replace go; the index step after the gates makes the new ones.
  Gate tillLists = gate(83, "2026-12-19", [](Steps& s) {
    // IF EXISTS lets the gate pass on a database that never had these indexes, and makes a second
    // run harmless.
    s.exec("DROP INDEX IF EXISTS ix_goods_code");
    s.exec("DROP INDEX IF EXISTS ix_posxsd_date");
  });
  tillLists.onServer = true;
  g.push_back(tillLists);

  return g;
}

}  // namespace

const std::vector<Gate>& gates() {
  // Built on the first call and kept until exit, so the reference stays valid and all callers see
  // the same gates.
  static const std::vector<Gate> table = makeGates();
  return table;
}

}  // namespace upgrade
