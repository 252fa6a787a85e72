/*
 * Checks the till's journal, ranking, member spending and takings screens against the one day that
 * TillDay makes. A test opens its screen, which also routes the screen's reports into PDF text,
 * then changes filters or views and reads the rows back as lists of strings. The clock stands at
 * 18:00 of that day, after its last document, so a default period can end on it. The ranking query
 * is also run on its own with hand-made filters, and the last test looks up the screens through
 * the main window's menu entries.
 */
#include <QAction>
#include <QRadioButton>
#include <QTimeEdit>
#include <gtest/gtest.h>

#include "coreui/stats/chart.h"
#include "platform/grid/gridview.h"
#include "platform/report/report.h"
#include "reports/rules/tillstats.h"
#include "reports/till/posxs_hy.h"
#include "reports/till/posxs_lsz.h"
#include "reports/till/posxs_ph.h"
#include "reports/till/posxs_sytj.h"
#include "shell/main/mainform.h"
#include "tests/report/pdftools.h"
#include "tests/reports_till/tillday.h"
#include "tests/support/fixedclock.h"
#include "tests/support/ledger_check.h"

namespace {

// Turns a list into one string, so that a failed comparison prints both lists readably.
std::string joined(const QStringList& l) { return l.join(" | ").toStdString(); }

// Each screen opened as the main window opens it, on the day of the
// till's sales, and reading the whole of December.
class TillReports : public TillDay {
 protected:
  // The base comes first because it logs its cashiers in and out while making the day; the owner's
  // login has to be the last one.
  void SetUp() override {
    TillDay::SetUp();
    clock = std::make_unique<testsupport::ScopedFixedClock>(QDateTime(day, QTime(18, 0)));
    // The owner: every cashier to choose from, costs and prices shown.
    loginAs("admin", "100001", "100001");
    settings::canSeeCost = true;
    settings::canSeeSalePrice = true;
  }
  // The fixed clock is released before the base is torn down, the reverse of the order in SetUp.
  void TearDown() override {
    clock.reset();
    TillDay::TearDown();
  }
  // The report hook is set before the screen is activated. A report becomes one entry of shown,
  // "template file|text of its PDF", and the PDF is numbered by the size of shown, so a second
  // report does not overwrite the first.
  template <class Screen>
  void open(Screen& s) {
    s.showReport = [this](report::Report& r) {
      const QString pdf = folder->file(QString("tmp/shown%1.pdf").arg(shown.size()));
      r.exportPdf(pdf);
      shown << QFileInfo(r.fileName()).fileName() + "|" + pdftools::text(pdf);
    };
    s.activate();
  }
  // Keeps the screen's row order, so comparing the result also checks the sorting. With lower set
  // it reads the panel under the main grid, whose rows belong to the current main row.
  static QStringList column(const stats::StatsScreen& s, int view, const QString& field, bool lower = false) {
    QStringList out;
    const db::ResultSet& rows = lower ? s.lowerRows(view) : s.mainRows(view);
    for (int r = 0; r < rows.size(); ++r) out << rows.text(r, field);
    return out;
  }
  // Formats through QString::number, so a value of 50.0 compares as "50" whatever text the
  // database gives.
  static QStringList numbers(const stats::StatsScreen& s, int view, const QString& field) {
    QStringList out;
    const db::ResultSet& rows = s.mainRows(view);
    for (int r = 0; r < rows.size(); ++r) out << QString::number(rows.number(r, field));
    return out;
  }
  static double sum(const db::ResultSet& rows, const QString& field) {
    double total = 0;
    for (int r = 0; r < rows.size(); ++r) total += rows.number(r, field);
    return total;
  }
  // The assertion leaves only this helper, not the test that called it; a test with a missing
  // template runs on after the failure is recorded.
  void copyTemplate(const QString& name) {
    ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/" + name, folder->file("report/" + name)));
  }
  std::unique_ptr<testsupport::ScopedFixedClock> clock;
  QStringList shown;
};

TEST_F(TillReports, TheJournalListsEveryTillDocumentWithItsTendersAndTheLinesByKey) {
  TF_Posxs_Lsz s;
  open(s);
  // Sales, the held sale and the return, newest first; the sale without a
  // salesperson is there too.
  EXPECT_EQ(joined(column(s, TF_Posxs_Lsz::Documents, "gl_djh")), joined(QStringList{xt, xs3, xs2, held, xs1}));
  const db::ResultSet& docs = s.mainRows(TF_Posxs_Lsz::Documents);
  for (int r = 0; r < docs.size(); ++r) {
    const QString no = docs.text(r, "gl_djh");
    // A held sale has its 300 due but nothing received in cash or by card, which is why it adds 0
    // to the sum of pos_sfje below.
    if (no == held) {
      EXPECT_EQ(docs.text(r, "pos_note"), "gd");
      EXPECT_EQ(docs.number(r, "pos_yfje"), 300);
      EXPECT_EQ(docs.number(r, "pos_sfje") + docs.number(r, "pos_xj") + docs.number(r, "pos_yhk"), 0);
    }
    if (no == xt) {
      EXPECT_EQ(docs.number(r, "pos_xj"), -100);
    }
    // The salesperson was deleted after the sale: the name is empty, yet the document must stay in
    // the list.
    if (no == xs2) {
      EXPECT_EQ(docs.text(r, "u_name"), "");
    }
    if (no == xs1) {
      EXPECT_EQ(docs.text(r, "hy_name"), "张三");
    }
  }
  EXPECT_EQ(sum(docs, "pos_sfje"), 400);  // 200 + 100 + 200 - 100, the held sale nothing
  testsupport::expectLedgersAgree(db());  // the day the reports read is a sound one

  // "王" is that cashier, not "王芳".
  s.cashierBox()->setCurrentIndex(s.cashierBox()->findText("王"));
  s.search();
  EXPECT_EQ(joined(column(s, TF_Posxs_Lsz::Documents, "gl_djh")), joined(QStringList{xs2}));

  s.setCurrentView(TF_Posxs_Lsz::Lines);
  // Part of a number is enough as a key. The sale is 王芳's although 王 was chosen in the documents
  // view, so that choice does not narrow the lines here.
  s.keyBox()->setText(xs3.right(5));
  s.search();
  EXPECT_EQ(joined(column(s, TF_Posxs_Lsz::Lines, "g_sn")), joined(QStringList{"G1", "G2"}));
  // A member's name finds the held sale as well: the journal's lines show its 3 pieces between the
  // return's -1 and the 2 sold first, newest on top.
  s.keyBox()->setText("张三");
  s.search();
  EXPECT_EQ(joined(column(s, TF_Posxs_Lsz::Lines, "gl_djh")), joined(QStringList{xt, held, xs1}));
  EXPECT_EQ(joined(numbers(s, TF_Posxs_Lsz::Lines, "pos_sl")), joined(QStringList{"-1", "3", "2"}));
}

TEST_F(TillReports, TheJournalShowsATillDocumentAndPrintsItsTemplate) {
  copyTemplate("posxsd.fr3");
  copyTemplate("poslsz.fr3");
  TF_Posxs_Lsz s;
  open(s);
  grid::GridView* g = s.mainGrid(TF_Posxs_Lsz::Documents);
  // The newest document is on top, so row 0 is the return, and showing it must give the return's
  // title.
  g->setCurrentRow(0);  // the return
  s.showDocument();
  s.printView();
  ASSERT_EQ(shown.size(), 2);
  EXPECT_TRUE(shown[0].startsWith("posxsd.fr3|")) << shown[0].toStdString();
  EXPECT_TRUE(shown[0].contains("POS退货单")) << shown[0].toStdString();
  EXPECT_TRUE(shown[1].startsWith("poslsz.fr3|")) << shown[1].toStdString();
  // missing gives back the texts that are not in the PDF; an empty list means they were found. The
  // period printed is the default one, from the first of the month to the fixed day.
  EXPECT_TRUE(pdftools::missing(shown[1], {"POS销售流水账", "2026-12-01", "2026-12-17", xs3, "王芳"}).isEmpty())
      << shown[1].toStdString();
}

TEST_F(TillReports, TheRankingNetsTheTillsRowsPerGoodsCashierAndClass) {
  stats::Filters december;
  december.from = QDate(2026, 12, 1);
  december.to = QDate(2026, 12, 31);
  // A back-office sale of the same goods is no till row.
  db().exec("insert into qmx_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,gl_sl,gl_zje,gl_lr,ck_sn,a_name) "
            "values ('xs','XS2612170099','2026-12-17','G1','衬衫',5,500,250,?,'li')",
            {kWarehouse});
  // A row is written as one string: "G1 2 200 100 50" is 2 pieces for 200 with a profit of 100,
  // and 100 / 200 gives the rate of 50.
  struct Case {
    reports::TillRank by;
    QString cashier, classPrefix;
    QStringList rows;  // key sl zje lr lrl
  } cases[] = {
      // G1: 2 + 1 - 1 pieces; every piece at 100 with a profit of 50.
      {reports::TillRank::Goods, {}, {}, {"G1 2 200 100 50", "G2 2 200 100 50"}},
      {reports::TillRank::Cashiers, {}, {}, {"li 1 100 50 50", "王 1 100 50 50", "王芳 2 200 100 50"}},
      {reports::TillRank::Cashiers, "王", {}, {"王 1 100 50 50"}},
      {reports::TillRank::Classes, {}, "01", {"0101 2 200 100 50", "0102 2 200 100 50"}},
      {reports::TillRank::Classes, {}, "0102", {"0102 2 200 100 50"}},
  };
  // The key column follows the kind of ranking. The rows are sorted as text before they are
  // compared, so this checks their contents and not the order in which the query ranks them.
  const auto ranking = [&](const Case& c) {
    stats::Filters f = december;
    f.classPrefix = c.classPrefix;
    const db::ResultSet rows = db().query(reports::tillRanking(db(), f, c.by, c.cashier));
    QStringList got;
    for (int r = 0; r < rows.size(); ++r)
      got << QStringList{rows.text(r, c.by == reports::TillRank::Goods     ? "g_sn"
                                      : c.by == reports::TillRank::Cashiers ? "a_name"
                                                                            : "gc_sn"),
                         QString::number(rows.number(r, "sl")), QString::number(rows.number(r, "zje")),
                         QString::number(rows.number(r, "lr")), QString::number(rows.number(r, "lrl"))}
                 .join(' ');
    got.sort();
    return joined(got);
  };
  for (const Case& c : cases)
    EXPECT_EQ(ranking(c), joined(c.rows)) << c.cashier.toStdString() << c.classPrefix.toStdString();
  // 王芳's G2 moved to a second warehouse: still one row per cashier, goods
  // and class; once that warehouse is deleted its rows drop out.
  db().exec("insert into qmx_ckxx (ck_sn,ck_name) values ('103','二号仓')");
  // Now G2 has one piece in each of two warehouses. A query that also grouped by warehouse would
  // give two rows of 1 instead of the one row of 2 expected below.
  db().exec("update qmx_goodslist set ck_sn='103' where gl_djh=? and g_sn='G2'", {xs3});
  const Case split[] = {
      {reports::TillRank::Goods, {}, {}, {"G1 2 200 100 50", "G2 2 200 100 50"}},
      {reports::TillRank::Cashiers, "王芳", {}, {"王芳 2 200 100 50"}},
      {reports::TillRank::Classes, {}, "0102", {"0102 2 200 100 50"}},
  };
  for (const Case& c : split) EXPECT_EQ(ranking(c), joined(c.rows)) << int(c.by);
  db().exec("delete from qmx_ckxx where ck_sn='103'");
  // Only the moved piece is lost: G2 falls from 2 to 1, and 王芳 from 2 to 1 because her G1 stayed
  // in the first warehouse.
  const Case gone[] = {
      {reports::TillRank::Goods, {}, {}, {"G1 2 200 100 50", "G2 1 100 50 50"}},
      {reports::TillRank::Cashiers, "王芳", {}, {"王芳 1 100 50 50"}},
      {reports::TillRank::Classes, {}, "0102", {"0102 1 100 50 50"}},
  };
  for (const Case& c : gone) EXPECT_EQ(ranking(c), joined(c.rows)) << int(c.by);
  // A cashier who is no longer an operator drops out.
  db().exec("delete from qmx_admin where a_name='王芳'");
  // li and 王 remain; 王芳's ledger rows are still there but no longer match an operator.
  EXPECT_EQ(db().query(reports::tillRanking(db(), december, reports::TillRank::Cashiers)).size(), 2);
}

TEST_F(TillReports, TheRankingsChartPlotsTheChosenMeasureAndItsMonthEndsYesterday) {
  TF_Posxs_Ph s;
  open(s);
  // Entering the tab shows its table; the chart is a view of its own and has to be chosen after
  // that.
  s.mainTabs()->setCurrentIndex(TF_Posxs_Ph::CashiersTab);
  EXPECT_EQ(s.currentView(), TF_Posxs_Ph::Cashiers);
  s.setCurrentView(TF_Posxs_Ph::CashiersChart);
  stats::ChartPanel* chart = s.chart(TF_Posxs_Ph::CashiersTab);
  EXPECT_EQ(chart->points().size(), 3);
  EXPECT_EQ(chart->axisCaption(), "总销售额");
  // The measure changes the chart at once, with no new search in between.
  s.contentBox(TF_Posxs_Ph::CashiersTab)->setCurrentIndex(2);  // 销售毛利
  EXPECT_EQ(chart->axisCaption(), "销售毛利");
  // Put into a map so that only the pairs count, not the order in which the points are plotted.
  QMap<QString, double> profit;
  for (const auto& [label, value] : chart->points()) profit[label] = value;
  EXPECT_EQ(profit, (QMap<QString, double>{{"li", 50}, {"王", 50}, {"王芳", 100}}));
  s.pieButton(TF_Posxs_Ph::CashiersTab)->click();
  // The pie's marks are the values, as the bars' are, not shares.
  EXPECT_EQ(chart->style(), stats::ChartStyle::PieValues);
  // Of a total profit of 200, shares would read 50, 25 and 25. The marks are sorted as text, which
  // puts "100" before "50".
  QStringList marks = chart->pieMarks();
  marks.sort();
  EXPECT_EQ(marks, (QStringList{"100", "50", "50"}));

  // Entering the class tab starts it afresh; the chosen measure there too.
  s.setDates(QDate(2026, 11, 1), QDate(2026, 11, 30));
  s.mainTabs()->setCurrentIndex(TF_Posxs_Ph::ClassesTab);
  // November was set just before and has no sales; the two class rows show that the data was read
  // again for December too. The measure is back at 0, so the one chosen for the cashiers does not
  // carry over.
  EXPECT_EQ(s.fromBox()->date(), QDate(2026, 12, 1));
  EXPECT_EQ(s.mainRows(TF_Posxs_Ph::Classes).size(), 2);
  EXPECT_EQ(s.contentBox(TF_Posxs_Ph::ClassesTab)->currentIndex(), 0);

  // On 15 March 2027 the last month runs from 1 February, the first day of the month before, up to
  // 14 March, the day before today.
  clock->move(QDateTime(QDate(2027, 3, 15), QTime(9, 0)));
  // The entry is found by its caption; were the caption changed, nothing would be triggered and
  // the dates below would not match.
  for (QAction* a : s.periodMenu()->actions())
    if (a->text() == "最近一月(&X)") a->trigger();
  EXPECT_EQ(s.fromBox()->date(), QDate(2027, 2, 1));
  EXPECT_EQ(s.toBox()->date(), QDate(2027, 3, 14));
}

TEST_F(TillReports, TheRankingPrintsWithBothRightsOnly) {
  copyTemplate("possxph2.fr3");
  TF_Posxs_Ph s;
  open(s);
  s.mainTabs()->setCurrentIndex(TF_Posxs_Ph::CashiersTab);
  s.printButton()->click();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(pdftools::missing(shown[0], {"POS收银员销售排行", "王芳", "2026-12-01"}).isEmpty())
      << shown[0].toStdString();

  // The right is taken away while the screen exists, so it is activated again to take it up.
  // Without the cost right the profit column goes and printing is off, but the sales amount stays,
  // as the price right is still held.
  settings::canSeeCost = false;
  s.activate();
  EXPECT_FALSE(s.printButton()->isEnabled());
  EXPECT_FALSE(s.mainGrid(TF_Posxs_Ph::Goods)->isColumnVisible("lr"));
  EXPECT_TRUE(s.mainGrid(TF_Posxs_Ph::Goods)->isColumnVisible("zje"));
}

TEST_F(TillReports, MemberSpendingLeavesOutHeldSalesAndKeepsItsKindFilter) {
  TF_Posxs_Hy s;
  // The kind filter is static and outlasts the screen, so one left by an earlier test has to go
  // before the screen is opened.
  TF_Posxs_Hy::kindFilter().clear();
  open(s);
  // The held sale of M1 is no spending; sales without a member are not listed.
  EXPECT_EQ(joined(column(s, TF_Posxs_Hy::Documents, "gl_djh")), joined(QStringList{xt, xs1}));
  EXPECT_EQ(joined(column(s, TF_Posxs_Hy::Documents, "dlx")), joined(QStringList{"销售退货单", "商品销售单"}));
  // Row 1 is xs1. It has a single line of 2 pieces, and the panel counts lines, so both the row
  // count and the caption say 1.
  s.mainGrid(TF_Posxs_Hy::Documents)->setCurrentRow(1);
  EXPECT_EQ(s.lowerRows(TF_Posxs_Hy::Documents).size(), 1);
  EXPECT_EQ(s.lowerCaptionLabel(TF_Posxs_Hy::Documents)->text(), "单据的详细信息：" + xs1 + "  商品销售单");
  EXPECT_EQ(s.lowerGrid(TF_Posxs_Hy::Documents)->recordCountText(), "商品数：1");

  for (QAction* a : s.kindMenu()->actions())
    if (a->text() == "商品销售单(&Y)") a->trigger();
  EXPECT_EQ(joined(column(s, TF_Posxs_Hy::Documents, "gl_djh")), joined(QStringList{xs1}));
  s.activate();  // opened again: the kind stays
  EXPECT_EQ(joined(column(s, TF_Posxs_Hy::Documents, "gl_djh")), joined(QStringList{xs1}));

  for (QAction* a : s.kindMenu()->actions())
    if (a->text() == "所有单据(&X)") a->trigger();
  s.setCurrentView(TF_Posxs_Hy::Goods);
  // This view does not net the return against the sale: G1 stays as two rows, -1 and 2. The rate
  // is 50 for both, since the return's profit of -50 over -100 is positive again.
  EXPECT_EQ(joined(numbers(s, TF_Posxs_Hy::Goods, "gl_sl")), joined(QStringList{"-1", "2"}));
  EXPECT_EQ(joined(numbers(s, TF_Posxs_Hy::Goods, "lrl")), joined(QStringList{"50", "50"}));
  // The key also matches the member's telephone number, which finds both rows; a name nobody has
  // finds none.
  s.keyBox()->setText("13800000001");
  s.search();
  EXPECT_EQ(s.mainRows(TF_Posxs_Hy::Goods).size(), 2);
  s.keyBox()->setText("李");
  s.search();
  EXPECT_EQ(s.mainRows(TF_Posxs_Hy::Goods).size(), 0);
}

// The lines panel is lower than the frame's: 205 pixels up to a form of 650,
// else (height - 260) / 2 - 30, its grid 36 pixels less.
TEST_F(TillReports, MemberSpendingLinesPanelFollowsTheFormsHeight) {
  TF_Posxs_Hy s;
  // Up to 650 the grid is 205 - 36 = 169. At 700 it is (700 - 260) / 2 - 30 - 36 = 154, and at 760
  // it is 184. The form of 650 tests the border: by the formula it would be 129.
  for (const auto& [form, lines] : {std::pair{640, 169}, {650, 169}, {700, 154}, {760, 184}}) {
    s.resize(1200, form);
    s.show();
    // The new size reaches the panel through events, which have to be handled before the height is
    // read.
    QCoreApplication::processEvents();
    EXPECT_EQ(s.lowerGrid(TF_Posxs_Hy::Documents)->height(), lines) << form;
  }
}

TEST_F(TillReports, TheTakingsSummaryIsTheSumOfItsDocumentsAndTheDetailRunsToTheSecond) {
  TF_Posxs_Sytj s;
  open(s);
  s.setCurrentView(TF_Posxs_Sytj::Summary);
  QStringList cashiers = column(s, TF_Posxs_Sytj::Summary, "a_name");
  cashiers.sort();
  EXPECT_EQ(joined(cashiers), joined(QStringList{"li", "王", "王芳"}));
  // A copy of the summary, while docs below refers to the screen's own lower rows. Those follow
  // the current row, so the row must be set before they are read.
  const db::ResultSet totals = s.mainRows(TF_Posxs_Sytj::Summary);
  for (int r = 0; r < totals.size(); ++r) {
    s.mainGrid(TF_Posxs_Sytj::Summary)->setCurrentRow(r);
    const db::ResultSet& docs = s.lowerRows(TF_Posxs_Sytj::Summary);
    EXPECT_EQ(sum(docs, "pos_yfje"), totals.number(r, "yfje")) << totals.text(r, "a_name").toStdString();
    EXPECT_EQ(sum(docs, "pos_sfje"), totals.number(r, "sfje")) << totals.text(r, "a_name").toStdString();
  }
  for (int r = 0; r < totals.size(); ++r) {
    if (totals.text(r, "a_name") == "li") {
      EXPECT_EQ(totals.number(r, "yfje"), 100);  // 200 - 100; not the held 300
    }
  }
  s.cashierBox()->setCurrentIndex(s.cashierBox()->findText("王"));
  s.search();
  EXPECT_EQ(joined(column(s, TF_Posxs_Sytj::Summary, "a_name")), joined(QStringList{"王"}));
  // The lower panel follows the chosen cashier as well and holds 王's one sale, not 王芳's.
  EXPECT_EQ(joined(column(s, TF_Posxs_Sytj::Summary, "gl_djh", true)), joined(QStringList{xs2}));

  // 08:00:00 to 12:00:00 takes the sale at 11:59:59, not the return at 12:00:01.
  s.cashierBox()->setCurrentIndex(0);
  s.setCurrentView(TF_Posxs_Sytj::Detail);
  s.setDates(day, day);
  s.fromTime()->setTime(QTime(8, 0));
  s.toTime()->setTime(QTime(12, 0));
  s.search();
  // The detail has one row per line, so xs3 appears twice, for its G1 and its G2. The held sale of
  // 09:45 lies within the hours and is still left out.
  EXPECT_EQ(joined(column(s, TF_Posxs_Sytj::Detail, "gl_djh")), joined(QStringList{xs3, xs3, xs2, xs1}));
  // At a profit of 50 a piece the single pieces give 50, and the two of xs1 give 100.
  EXPECT_EQ(joined(numbers(s, TF_Posxs_Sytj::Detail, "lr")), joined(QStringList{"50", "50", "50", "100"}));
  // The empty name in third place is xs2, whose salesperson was deleted; the sale keeps its row.
  EXPECT_EQ(joined(column(s, TF_Posxs_Sytj::Detail, "u_name")), joined(QStringList{"默认员工", "默认员工", "", "默认员工"}));
}

TEST_F(TillReports, TheMainWindowOpensTheTillReports) {
  const std::pair<const char*, const char*> entries[] = {{"mi_Posxs_Lsz", "TF_Posxs_Lsz"},
                                                         {"mi_Posxs_Ph", "TF_Posxs_Ph"},
                                                         {"mi_Posxs_Hy", "TF_Posxs_Hy"},
                                                         {"mi_Posxs_Sytj", "TF_Posxs_Sytj"}};
  for (const auto& [name, form] : entries) {
    const TF_MainForm::MenuEntry* e = TF_MainForm::entry(name);
    // Both the entry and its target are checked before the target is called, and a missing one
    // ends the test with the entry's name in the message.
    ASSERT_TRUE(e && e->target) << name;
    EXPECT_EQ(e->target().objectName(), form);
  }
}

}  // namespace
