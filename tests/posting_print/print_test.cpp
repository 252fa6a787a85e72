/*
 * Checks document printing against a seeded database, from the row statement through the heading
 * values to the finished PDF. buildPrintSql returns a statement with its parameters, which open()
 * then runs; documentVariables returns the heading values as quoted texts; showDocument joins both
 * to a template and hands the report to a callback. Building a statement is more than a read: it
 * writes a log entry and can fill qmx_tempspxf for the operator. Options reach buildPrintSql as an
 * argument but showDocument through the settings globals, which is why TearDown clears those.
 */
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/report/report.h"
#include "platform/report/template.h"
#include "posting/print/documentprint.h"
#include "posting/store/printdata.h"
#include "tests/support/fixture.h"

using posting::PrintOptions;

namespace {

class PrintTest : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    // The operator the statements are built for is handed over, whoever is
    // logged in.
    state::curOperatorName = "别人";
    // The tables are emptied before seeding so that the codes used in the tests belong to the rows
    // below alone.
    db().exec("delete from qmx_cm");
    db().exec("delete from qmx_color");
    db().exec("delete from qmx_goodsclass");
    db().exec("delete from qmx_ckxx");
    db().exec("delete from qmx_user");
    db().exec("insert into qmx_goodsclass (gc_sn, gc_name) values ('01', '上衣')");
    // G2 goes in before G1 so that entry order and goods code order give different results.
    db().exec("insert into qmx_goods (g_sn, g_name, dw_name, gc_sn, g_sj) values ('G2', '衬衫', '件', '01', 50)");
    db().exec("insert into qmx_goods (g_sn, g_name, dw_name, gc_sn, g_sj) values ('G1', '夹克', '件', '01', 80)");
    // Code and name run in step: 100001 is S1, 100003 is S3 and 100010 is S10. The expected size
    // names below rely on this.
    for (int i = 1; i <= 10; ++i)
      db().exec("insert into qmx_cm (cm_sn, cm_name) values (?, ?)", {QString::number(100000 + i), QString("S%1").arg(i)});
    db().exec("insert into qmx_color (color_sn, color_name) values ('C1', '红'), ('C2', '蓝')");
    db().exec("insert into qmx_ckxx (ck_sn, ck_name) values ('100001', '总仓')");
    db().exec("insert into qmx_user (u_sn, u_name) values ('U1', '李四')");
    db().exec("insert into qmx_khxx (kh_sn, kh_name, kh_lxr, kh_note) values ('K1', '张三服饰', '张三', '老客户')");
    db().exec("insert into qmx_ghsxx (ghs_sn, ghs_name) values ('S1', '华东纺织')");
  }
  // The login and the three settings are globals; a value left behind would change how the next
  // test prints.
  void TearDown() override {
    state::resetLogin();
    settings::csCs006.clear();
    settings::csCs018.clear();
    settings::csDysx.clear();
    ProgramFolderTest::TearDown();
  }

  // A sale line of goods with its cells (colour, size code, quantity).
  void saleLine(const QString& docNo, const QString& goods, double price,
                const std::vector<std::tuple<QString, QString, double>>& cells) {
    // The line's quantity is the sum of its cells, so both tables agree: cells of 1 and 2 give a
    // line of 3.
    double qty = 0;
    for (const auto& c : cells) qty += std::get<2>(c);
    const int id = db().query("insert into qmx_lsxssp (gl_djh, g_sn, ls_dj, ls_taxdj, ls_sl, ls_dzl, t_zp) "
                              "values (?, ?, ?, ?, ?, 1, '') returning id",
                              {docNo, goods, price, price, qty})
                       .value(0, "id")
                       .toInt();
    // The line points to itself through tid and its cells carry the same number. The id exists
    // only after the insert, hence the second statement. It keeps the cells of two lines apart
    // even when goods and document are the same.
    db().exec("update qmx_lsxssp set tid = ? where id = ?", {id, id});
    for (const auto& [color, size, q] : cells)
      db().exec("insert into qmx_lsxsspmx (gl_djh, g_sn, color_sn, cm_sn, t_sl, tid) values (?, ?, ?, ?, ?, ?)",
                {docNo, goods, color, size, q, id});
  }
  // Enters a purchase line at price 10 with one piece per cell, all in colour C1 and in sizes from
  // 100002 upwards. More than nine cells would run past 100010, the last size seeded.
  void receiptLine(const QString& docNo, const QString& goods, int cells) {
    const int id = db().query("insert into qmx_jhsp (j_sn, g_sn, jh_dj, jh_taxdj, jh_sl) values (?, ?, 10, 10, ?) "
                              "returning id",
                              {docNo, goods, cells})
                       .value(0, "id")
                       .toInt();
    for (int i = 0; i < cells; ++i)
      db().exec("insert into qmx_jhspmx (gl_djh, g_sn, color_sn, cm_sn, t_sl, tid) values (?, ?, 'C1', ?, 1, ?)",
                {docNo, goods, QString::number(100002 + i), id});
  }
  db::ResultSet open(const posting::PrintStatement& s) { return db().query(s.sql, s.params); }
  // The first two arguments are the line counts, used for sales and for purchase receipts
  // respectively. A dysx of "0" keeps the order of entry and "1" sorts by goods code.
  static PrintOptions options(const QString& xs, const QString& cj, const QString& dysx = "0", bool merged = false) {
    PrintOptions o;
    o.csCs005 = xs;
    o.csCs006 = cj;
    o.csDysx = dysx;
    o.mergedSizes = merged;
    return o;
  }
};

}  // namespace

TEST_F(PrintTest, SpreadRowsCarryNamesAndAmountsAndFollowThePrintOrder) {
  // The cells are handed over with C2 first, so a result starting with C1 proves that the
  // statement sorts them.
  saleLine("XS1", "G2", 50, {{"C2", "100003", 1}, {"C1", "100002", 2}});
  saleLine("XS1", "G1", 80, {{"C1", "100002", 1}});
  // Half price on 80 gives the 40 expected for sj and je, and the gift mark is appended to the
  // goods name.
  db().exec("update qmx_lsxssp set ls_dzl = 0.5, t_zp = '(赠品)' where g_sn = 'G1'");

  // Three cells give three rows: two for G2, which was entered first, then one for G1. The first
  // row is two pieces at 50, so its amount is 100.
  const db::ResultSet byLine = open(posting::buildPrintSql(db(), "XS1", "XS", "小王", options("0", "0", "0")));
  ASSERT_EQ(byLine.size(), 3);
  EXPECT_EQ(byLine.text(0, "color_name"), "红");  // colour code order within the line
  EXPECT_EQ(byLine.text(0, "cm_name"), "S2");
  EXPECT_EQ(byLine.text(0, "zje"), "100");
  EXPECT_EQ(byLine.text(0, "gc_name"), "上衣");
  EXPECT_EQ(byLine.text(2, "g_name"), "夹克(赠品)");
  EXPECT_EQ(byLine.text(2, "sj"), "40");  // discount taken into sales amounts
  EXPECT_EQ(byLine.text(2, "je"), "40");

  const db::ResultSet byCode = open(posting::buildPrintSql(db(), "XS1", "XS", "小王", options("0", "0", "1")));
  EXPECT_EQ(byCode.text(0, "g_sn"), "G1");
  // An unknown prefix returns an empty statement and logs nothing, so the three calls in this test
  // leave two log entries.
  EXPECT_EQ(posting::buildPrintSql(db(), "XS1", "xshh", "小王", options("0", "0")).sql, "");

  const db::ResultSet log = db().query("select log_note, a_name from qmx_log order by id");
  ASSERT_EQ(log.size(), 2) << "one sentence per call with a known prefix";
  EXPECT_EQ(log.text(0, "log_note"), "打印商品销售单");
  // The name comes from the argument and not from the login, which SetUp set to somebody else.
  EXPECT_EQ(log.text(0, "a_name"), "小王");
}

// With a line count set, the rows are filled up to the next multiple of it: 7 cells become 10
// rows, 12 become 20, and 10 stay as they are. A document without cells gets no filler at all.
TEST_F(PrintTest, FixedLineCountFillsWholeBlocks) {
  struct Case {
    int cells;
    int rows;
  } cases[] = {{7, 10}, {10, 10}, {12, 20}, {0, 0}};
  for (const Case& c : cases) {
    const QString no = QString("XS%1").arg(c.cells);
    std::vector<std::tuple<QString, QString, double>> cells;
    // Colours alternate while the size moves on every second cell, so no colour and size pair
    // repeats: cell 0 is C1 in 100002, cell 1 is C2 in 100002, cell 2 is C1 in 100003.
    for (int i = 0; i < c.cells; ++i) cells.emplace_back(i % 2 ? "C2" : "C1", QString::number(100002 + i / 2), 1);
    if (c.cells) saleLine(no, "G1", 10, cells);
    const db::ResultSet r = open(posting::buildPrintSql(db(), no, "XS", "小王", options("10", "0")));
    ASSERT_EQ(r.size(), c.rows) << c.cells;
    if (c.rows > c.cells) {
      EXPECT_EQ(r.text(c.rows - 1, "g_name"), "") << "filler rows come last in line order";
      EXPECT_FALSE(r.text(0, "color_sn").isEmpty()) << "the cell's colour is carried";
    }
  }
  // Goods order puts the empty filler rows first.
  const db::ResultSet byCode = open(posting::buildPrintSql(db(), "XS7", "XS", "小王", options("10", "0", "1")));
  // XS7 has 7 cells and 3 filler rows. The blank ones sort ahead of G1, so row 0 is empty and row
  // 9, the last, is a jacket.
  EXPECT_EQ(byCode.text(0, "g_name"), "");
  EXPECT_EQ(byCode.text(9, "g_name"), "夹克");

  // G1 appears on two separate lines of the receipt, and all 12 cells must still come out as rows
  // of their own.
  receiptLine("CJ1", "G1", 4);
  receiptLine("CJ1", "G2", 4);
  receiptLine("CJ1", "G1", 4);
  // A receipt takes its line count from csCs006, so the 10 moves to the second argument; the sales
  // above used csCs005.
  const db::ResultSet cj = open(posting::buildPrintSql(db(), "CJ1", "CJ", "小王", options("0", "10")));
  EXPECT_EQ(cj.size(), 19) << "7 filler slots and 12 spread rows";
  EXPECT_EQ(db().scalar("select count(*) from qmx_tempspxf where a_name = '小王' and rid = 0").toInt(), 7);

  // A line count that is no number is refused by an exception. The valid call before it logged
  // once, so a count of one shows that the refused call added nothing.
  EXPECT_THROW(posting::buildPrintSql(db(), "CJ1", "CJ", "小王", options("0", "ten")), std::invalid_argument);
  EXPECT_EQ(db().scalar("select count(*) from qmx_log where log_note = '打印采购进货单'").toInt(), 1)
      << "a failed call logs nothing";
}

TEST_F(PrintTest, MergedSizesPutEightSizeColumnsSideBySideAndWinOverTheLineCount) {
  // Four cells in two colours: C1 has sizes S3, S5 and S10, C2 only S2. They collapse into one row
  // per colour.
  saleLine("XS1", "G1", 10, {{"C1", "100003", 2}, {"C1", "100005", 1}, {"C1", "100010", 4}, {"C2", "100002", 1}});
  // Both the line count of 10 and merged sizes are asked for. Two rows come back instead of ten,
  // so merging decides.
  const db::ResultSet r = open(posting::buildPrintSql(db(), "XS1", "XS", "小王", options("10", "0", "0", true)));
  ASSERT_EQ(r.size(), 2) << "one row per goods and colour, no filler rows";
  EXPECT_EQ(r.text(0, "color_sn"), "C1");
  EXPECT_EQ(r.text(0, "cm_name"), "S3,S5,S10");
  EXPECT_EQ(r.text(0, "t_sl"), "7");
  // In merged mode these amount columns carry quantities per size, in the order of the size codes.
  // ts_cbj stands for 100003 and holds 2, ts_cbj2 stands for 100005 and holds 1. A template for
  // merged sizes has to read them that way.
  const char* cols[] = {"ts_dj", "ts_cbj", "ts_zcb", "ts_cbj2", "ts_je", "ts_tax", "ts_taxdj", "ts_taxje"};
  const double want[] = {0, 2, 0, 1, 0, 0, 0, 0};  // columns stand for 100002 … 100009
  for (int i = 0; i < 8; ++i) EXPECT_EQ(r.value(0, cols[i]).toDouble(), want[i]) << cols[i];
  // 100010 is the ninth code counted from 100002, so its 4 pieces go to the rest column. The
  // quantity still includes them: 2 + 1 + 4 = 7, at 10 each makes 70.
  EXPECT_EQ(r.text(0, "ts_lsj"), "4") << "sizes beyond the eight columns";
  EXPECT_EQ(r.text(0, "zje"), "70");
  EXPECT_EQ(r.text(1, "ts_dj"), "1");
  // The merged rows are kept in the work table under the operator's name, one for each goods and
  // colour.
  EXPECT_EQ(db().scalar("select count(*) from qmx_tempspxf where a_name = '小王'").toInt(), 2);
}

TEST_F(PrintTest, TradeVariablesAndTheCustomerBalanceBeforeAndAfter) {
  // Of the 120 due 20 are paid, so this sale adds 100 to the customer's debt. Status 0 means that
  // the ledger does not hold it yet.
  db().exec("insert into qmx_lsxsd (gl_djh, kh_sn, ck_sn, u_sn, ls_xsrq, ls_yfje, ls_sfje, ls_status, ls_jsfs, a_name) "
            "values ('XS1', 'K1', '100001', 'U1', '2026-03-01', 120, 20, 0, 1, '小王')");
  db().exec("insert into qmx_ysyfk (k_type, k_ghskh, k_rq, k_ljje) values ('kh', 'K1', '2026-02-01', 300)");
  const posting::CompanyValues company{"好衣坊", "123", "王", "上海"};

  posting::DocumentVariables v = posting::documentVariables(db(), "XS1", "spxs", company, "2");
  ASSERT_TRUE(v.known);
  EXPECT_TRUE(v.clearTemplate);
  EXPECT_EQ(v.values["comName"], "'好衣坊'");
  EXPECT_EQ(v.values["khName"], "'张三服饰'");
  EXPECT_EQ(v.values["khNote"], "'老客户'");
  EXPECT_EQ(v.values["xxyf"], "'120'");
  EXPECT_EQ(v.values["yf"], "'壹佰贰拾元整'");
  EXPECT_EQ(v.values["khqk"], "'300'");
  // The balance after is the ledger's 300 plus the 100 still open on this sale.
  EXPECT_EQ(v.values["ljqkje"], "'400'");

  // Audited: the ledger now holds the sale; before and after stay the same.
  db().exec("update qmx_lsxsd set ls_status = 1");
  db().exec("insert into qmx_ysyfk (k_type, k_ghskh, k_rq, k_ljje) values ('kh', 'K1', '2026-03-01', 400)");
  // With status 1 the calculation turns round: the latest ledger value of 400 is the balance
  // after, and taking off the open 100 gives the 300 before.
  v = posting::documentVariables(db(), "XS1", "spxs", company, "2");
  EXPECT_EQ(v.values["khqk"], "'300'");
  EXPECT_EQ(v.values["ljqkje"], "'400'");

  db().exec("insert into qmx_thd (gl_djh, ghs_sn, ck_sn, u_sn, th_yfje, th_sfje, th_status) "
            "values ('CT1', 'S1', '100001', 'U1', -250.5, 0, 1)");
  v = posting::documentVariables(db(), "CT1", "cgth", company, "2");
  // The amount in capitals drops the minus of a purchase return, so -250.5 reads as 250.5.
  EXPECT_EQ(v.values["yf"], "'贰佰伍拾元伍角'");
  // xxyf, the due amount in figures, is set for the sale above but not for a purchase return.
  EXPECT_FALSE(v.values.contains("xxyf"));
  EXPECT_EQ(v.values["ghsName"], "'华东纺织'");

  v = posting::documentVariables(db(), "CJ9", "cgjh", company, "2");
  EXPECT_EQ(v.values["ckName"], "''") << "no header row: empty texts";
  EXPECT_EQ(v.values["ghsName"], "''");

  // An unknown kind is told by the known flag and brings no values, even though the document XS1
  // exists.
  v = posting::documentVariables(db(), "XS1", "xshh", company, "2");
  EXPECT_FALSE(v.known);
  EXPECT_TRUE(v.values.isEmpty());
  // HH1 has no header row, so the document's name must come from the kind alone.
  v = posting::documentVariables(db(), "HH1", "khjh", company, "2");
  EXPECT_EQ(v.values["djName"], "'还货'");
}

TEST_F(PrintTest, ShowDocumentRendersHeaderAndLinesIntoAPdf) {
  db().exec("insert into qmx_lsxsd (gl_djh, kh_sn, ck_sn, u_sn, ls_xsrq, ls_yfje, ls_sfje, ls_status, ls_jsfs) "
            "values ('XS1', 'K1', '100001', 'U1', '2026-03-01', 100, 100, 1, 0)");
  saleLine("XS1", "G2", 50, {{"C1", "100002", 2}});
  db().exec("update qmx_cm set cm_name = '均码' where cm_sn = '100002'");
  // A small template is built by hand so that the test controls each text. Its variable "stale" is
  // there only to see whether a sale removes it.
  report::Template t;
  t.variables.append(report::Variable{"stale", "'模板自带'"});
  report::Band title = report::newBand(report::BandKind::ReportTitle, "T", 10);
  report::ReportObject o;
  o.width = 150;
  o.text = "客户：[khName] 经办：[uName] 大写：[yf]";
  title.objects.append(o);
  t.bands.append(title);
  // The band's data set name must match the one in the field texts below, or the line would have
  // nothing to draw from.
  report::Band md = report::newBand(report::BandKind::MasterData, "L", 8, "frxDBDataset1");
  o.width = 30;
  for (const char* field : {"g_name", "color_name", "cm_name", "t_sl"}) {
    o.text = QString("[frxDBDataset1.\"%1\"]").arg(field);
    md.objects.append(o);
    // Each field moves 30 to the right, the width set above, so the four columns stand side by
    // side without overlapping.
    o.x += 30;
  }
  t.bands.append(md);
  // Saved under report/ in the program folder, where showDocument finds it by its bare file name.
  report::saveTemplate(t, folder->file("report/spxs.fr3"));

  // Setting KEEP_PDF_AT writes the page to a path of one's choice, so that it can be looked at
  // after the run.
  const QString pdf = qEnvironmentVariable("KEEP_PDF_AT", folder->file("tmp/xs1.pdf"));
  // Starts as true so that the check below also fails when the callback never runs.
  bool hadStale = true;
  posting::showDocument("spxs.fr3", "XS1", "spxs", [&](report::Report& r) {
    hadStale = r.hasVariable("stale");
    r.exportPdf(pdf);
  });
  EXPECT_FALSE(hadStale) << "a sale drops the template's own variables";
  QProcess p;
  // The -layout switch keeps the cells of a row on one text line; simplified() then shrinks the
  // gaps between them to single blanks, so the whole row can be compared as one text.
  p.start("pdftotext", {"-layout", pdf, "-"});
  p.waitForFinished(30000);
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_TRUE(text.contains("客户：张三服饰 经办：李四 大写：壹佰元整")) << text.toStdString();
  EXPECT_TRUE(text.simplified().contains("衬衫 红 均码 2")) << text.toStdString();
  EXPECT_FALSE(dm().dataset("Q_GoodsPrin").isActive()) << "closed after showing";
}

TEST_F(PrintTest, StockDocumentsPrintOneRowPerLineAndKeepTheTemplatesVariables) {
  db().exec("insert into qmx_bsd (gl_djh, ck_sn, bs_bsrq, u_sn, bs_note, a_name) "
            "values ('BS1', '100001', '2026-03-01', 'U1', '水渍', '小王')");
  db().exec("insert into qmx_bssp (gl_djh, g_sn, bs_sl, bs_dj, bs_zje, bs_note) values ('BS1', 'G1', 2, 30, 60, '破损')");
  // Called without options, since these lines have no colour and size cells to spread or merge.
  const db::ResultSet loss = open(posting::buildPrintSql(db(), "BS1", "BS", "小王"));
  ASSERT_EQ(loss.size(), 1);
  EXPECT_EQ(loss.text(0, "zje"), "60");
  EXPECT_EQ(loss.text(0, "dnote"), "破损");
  EXPECT_EQ(loss.text(0, "g_name"), "夹克");

  db().exec("insert into qmx_kcpdsp (gl_djh, g_sn, pd_sl, kc_sl) values ('PD1', 'G1', 5, 7), ('PD1', 'G2', 4, 1)");
  const db::ResultSet take = open(posting::buildPrintSql(db(), "PD1", "PD", "小王"));
  ASSERT_EQ(take.size(), 2);
  EXPECT_EQ(take.text(0, "g_sn"), "G2") << "newest line first";
  // The difference is counted minus stock: G1 was counted at 5 with 7 in stock, which gives -2. G2
  // was entered last and so comes first.
  EXPECT_EQ(take.text(1, "cysl"), "-2");
  EXPECT_EQ(db().scalar("select count(*) from qmx_log where log_note in ('打印商品报损单', '打印库存盘点单')").toInt(), 2);

  const posting::CompanyValues company{"好衣坊", "", "", ""};
  posting::DocumentVariables v = posting::documentVariables(db(), "BS1", "spbs", company, "2");
  // Unlike trade documents, stock documents leave the variables stored in the template alone.
  EXPECT_FALSE(v.clearTemplate);
  EXPECT_EQ(v.values["title"], "'商品报损单'");
  EXPECT_EQ(v.values["jhDate"], "'2026-03-01'");
  EXPECT_EQ(v.values["dNote"], "'水渍'");
  EXPECT_EQ(v.values["ckName"], "'总仓'");

  db().exec("insert into qmx_cfd (gl_djh, ck_sn, cf_cfrq, g_sn, cf_cbj, cf_sl, u_sn, cf_note) "
            "values ('CF1', '100001', '2026-03-02', 'G2', 12.5, 4, 'U1', '拆套装')");
  v = posting::documentVariables(db(), "CF1", "spcf", company, "2");
  EXPECT_EQ(v.values["gName"], "'衬衫'");
  // Cost price times quantity: 12.5 × 4 = 50.
  EXPECT_EQ(v.values["cfZje"], "'50'");
  EXPECT_EQ(v.values["cfNote"], "'拆套装'");

  // A transfer names both warehouses; its amount is the lines at retail price.
  db().exec("insert into qmx_ckxx (ck_sn, ck_name) values ('100002', '门店')");
  db().exec("insert into qmx_kcdbd (gl_djh, ck_out, ck_in, db_dbrq, u_sn, db_note) "
            "values ('DB1', '100001', '100002', '2026-03-03', 'U1', '补货')");
  // The transfer's header has no amount. It is summed from the lines at the goods' retail price: 2
  // × 80 for G1 and 1 × 50 for G2 make the 210 expected in capitals.
  db().exec("insert into qmx_dbsp (gl_djh, g_sn, db_sl) values ('DB1', 'G1', 2), ('DB1', 'G2', 1)");
  v = posting::documentVariables(db(), "DB1", "kcdb", company, "2");
  EXPECT_EQ(v.values["ckOut"], "'总仓'");
  EXPECT_EQ(v.values["ckIn"], "'门店'");
  EXPECT_EQ(v.values["jhDate"], "'2026-03-03'");
  EXPECT_EQ(v.values["yf"], "'贰佰壹拾元整'");

  // The stocktake gets its header only now; the statement for its lines was built and run above
  // without one.
  db().exec("insert into qmx_kcpd (gl_djh, pd_rq, pd_note) values ('PD1', '2026-03-04', '月末')");
  v = posting::documentVariables(db(), "PD1", "kcpd", company, "2");
  EXPECT_EQ(v.values["jhDate"], "'2026-03-04'");
  EXPECT_EQ(v.values["Note"], "'月末'");
}

TEST_F(PrintTest, ShippedTradeTemplatesPrintTheirDocument) {
  db().exec("insert into qmx_lsxsd (gl_djh, kh_sn, ck_sn, u_sn, ls_xsrq, ls_yfje, ls_sfje, ls_status, ls_jsfs) "
            "values ('XS20260301001', 'K1', '100001', 'U1', '2026-03-01', 100, 100, 1, 0)");
  saleLine("XS20260301001", "G2", 50, {{"C1", "100002", 2}});
  db().exec("update qmx_cm set cm_name = '均码' where cm_sn = '100002'");
  db().exec("insert into qmx_jhd (j_sn, ghs_sn, ck_sn, u_sn, j_jhrq, j_yfje, j_sfje, j_status) "
            "values ('CJ20260301001', 'S1', '100001', 'U1', '2026-03-01', 30, 0, 1)");
  receiptLine("CJ20260301001", "G1", 3);
  // A customer return and a purchase return of one cell each.
  for (const char* t : {"xsth", "th"}) {
    // Both kinds of return use the same columns under different table names, qmx_xsthsp and
    // qmx_thsp, with the cells in the table of the same name plus "mx". One pair of inserts can
    // therefore serve both.
    const QString lines = QString("qmx_%1sp").arg(t), no = QString(t) == "th" ? "CT20260301001" : "XT20260301001";
    const int id = db().query("insert into " + lines + " (gl_djh, g_sn, th_dj, th_taxdj, th_sl, th_dzl) "
                              "values (?, 'G1', 20, 20, 1, 1) returning id", {no}).value(0, "id").toInt();
    db().exec("insert into " + lines + "mx (gl_djh, g_sn, color_sn, cm_sn, t_sl, tid) values (?, 'G1', 'C1', '100002', 1, ?)",
              {no, id});
  }
  struct Case {
    const char* file;
    const char* docNo;
    const char* kind;
    const char* expected;  // a text the page must carry
  } cases[] = {
      {"spxs.fr3", "XS20260301001", "spxs", "大写：壹佰元整"}, {"spxs2.fr3", "XS20260301001", "spxs", "零售价"},
      {"spxs3.fr3", "XS20260301001", "spxs", "其他"},         {"spxs4.fr3", "XS20260301001", "spxs", "合计数量：2"},
      {"xsth.fr3", "XT20260301001", "xsth", "顾客退货单"},    {"xsth2.fr3", "XT20260301001", "xsth", "顾客退货单"},
      {"xsth4.fr3", "XT20260301001", "xsth", "顾客退货单"},   {"cgjh.fr3", "CJ20260301001", "cgjh", "供货商：华东纺织"},
      {"cgjh2.fr3", "CJ20260301001", "cgjh", "合计数量：3"},  {"cgjh3.fr3", "CJ20260301001", "cgjh", "采购进货单"},
      {"cgth.fr3", "CT20260301001", "cgth", "采购退货单"},    {"cgth2.fr3", "CT20260301001", "cgth", "采购退货单"},
  };
  // Each template is copied just before use and shown with its document. The number is looked for
  // among the placed objects and the case's own text in the finished PDF, so both page layout and
  // export are covered.
  for (const Case& c : cases) {
    ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/" + c.file,
                            folder->file(QString("report/") + c.file)))
        << c.file;
    // KEEP_PDF_DIR sends the PDFs to another directory to be looked at; by default they go to the
    // fixture's tmp folder.
    const QString pdf = qEnvironmentVariable("KEEP_PDF_DIR", folder->file("tmp")) + "/" + c.file + ".pdf";
    QStringList drawn;  // every text placed on the pages
    posting::showDocument(c.file, c.docNo, c.kind, [&](report::Report& r) {
      for (const report::PreparedPage& page : r.prepare().pages)
        for (const report::PlacedObject& o : page.objects) drawn << o.object.text;
      r.exportPdf(pdf);
    });
    EXPECT_TRUE(drawn.contains(QString("单号：") + c.docNo)) << c.file << " " << drawn.join('|').toStdString();
    QProcess p;
    p.start("pdftotext", {pdf, "-"});
    p.waitForFinished(30000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(c.expected)) << c.file << "\n" << text.toStdString();
  }
  // The sale itself as the PDF's text: the partner, the lines and the sums.
  QProcess p;
  p.start("pdftotext", {"-layout", folder->file("tmp/spxs.fr3.pdf"), "-"});
  p.waitForFinished(30000);
  const QString sale = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_TRUE(sale.contains("客户：张三服饰")) << sale.toStdString();
  EXPECT_TRUE(sale.contains("衬衫")) << sale.toStdString();
  EXPECT_TRUE(sale.contains("合计金额：100")) << sale.toStdString();
}

TEST_F(PrintTest, TheHeadingShowsTheNumberWithoutLinesAndBehindFillerRows) {
  // This sale gets a header but no lines, so its number and amounts can only come from the heading
  // values and not from a row.
  db().exec("insert into qmx_lsxsd (gl_djh, kh_sn, ck_sn, u_sn, ls_xsrq, ls_yfje, ls_sfje, ls_status, ls_jsfs) "
            "values ('XS20260302001', 'K1', '100001', 'U1', '2026-03-02', 1234.5, 1000, 0, 1)");
  db().exec("insert into qmx_jhd (j_sn, ghs_sn, ck_sn, u_sn, j_jhrq, j_yfje, j_sfje, j_status) "
            "values ('CJ20260302001', 'S1', '100001', 'U1', '2026-03-02', 30, 0, 1)");
  receiptLine("CJ20260302001", "G1", 3);
  // Ten rows a page ordered by goods code: the filler rows come first.
  settings::csCs006 = "10";
  // showDocument takes no options, so line count and print order have to be set through the
  // globals; TearDown clears them again.
  settings::csDysx = "1";
  struct Case {
    const char* file;
    const char* docNo;
    const char* kind;
    const char* amounts;  // the summary as printed
  } cases[] = {{"spxs.fr3", "XS20260302001", "spxs", "应收：1,234.50    实收：1,000.00"},
               {"cgjh.fr3", "CJ20260302001", "cgjh", "合计金额：30.00"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/" + c.file,
                            folder->file(QString("report/") + c.file)));
    QStringList drawn;
    posting::showDocument(c.file, c.docNo, c.kind, [&](report::Report& r) {
      for (const report::PreparedPage& page : r.prepare().pages)
        for (const report::PlacedObject& o : page.objects) drawn << o.object.text;
    });
    const QString all = drawn.join('|');
    // The list check wants one object with exactly this text, while the amounts below may be part
    // of a longer one and are searched in the joined text.
    EXPECT_TRUE(drawn.contains(QString("单号：") + c.docNo)) << c.file << " " << all.toStdString();
    EXPECT_TRUE(all.contains(c.amounts)) << c.file << " " << all.toStdString();
  }
}

TEST_F(PrintTest, MergedSizeTemplatePrintsTheSizeNamesAndLeavesEmptySizesBlank) {
  db().exec("insert into qmx_lsxsd (gl_djh, kh_sn, ck_sn, u_sn, ls_xsrq, ls_yfje, ls_sfje, ls_status, ls_jsfs) "
            "values ('XS20260303001', 'K1', '100001', 'U1', '2026-03-03', 150, 150, 1, 0)");
  // Two pieces in S3 and one in S5 at 50 each give the quantity 3 and the amount 150.00 at the end
  // of the expected row. The other six size columns hold zero and must print blank.
  saleLine("XS20260303001", "G2", 50, {{"C1", "100003", 2}, {"C1", "100005", 1}});
  // This setting switches showDocument to merged sizes, as mergedSizes does when buildPrintSql is
  // called directly.
  settings::csCs018 = "1";
  ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/spxs3.fr3",
                          folder->file("report/spxs3.fr3")));
  QStringList row;  // the texts of the one line row, left to right
  posting::showDocument("spxs3.fr3", "XS20260303001", "spxs", [&](report::Report& r) {
    // The names of the line row's objects start with D in this template, which separates them from
    // heading and summary. Their order is the order of placement, so the comparison also fixes the
    // order of the columns.
    for (const report::PreparedPage& page : r.prepare().pages)
      for (const report::PlacedObject& o : page.objects)
        if (o.object.name.startsWith('D')) row << o.object.text;
  });
  // Code, name, colour, eight size columns, the rest, quantity, sizes, amount.
  EXPECT_EQ(row, QStringList({"G2", "衬衫", "红", "", "2", "", "1", "", "", "", "", "", "3", "S3,S5", "150.00"}))
      << row.join('|').toStdString();
}
