// The salesperson statistics and the till's commission as the operator
// opens them: the salesperson handed over from the list, the pages and
// their filters, the commission computed on entering page 2, the exports.
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTabBar>

#include "core/state/state.h"
#include "platform/grid/gridview.h"
#include "platform/sheet/sheet.h"
#include "platform/ui/windowing.h"
#include "reports/salesperson/posxs_tc.h"
#include "reports/salesperson/ywyxstj.h"
#include "reports/salesperson/ywyxstj_cx.h"
#include "tests/reports_commission/commissionfixture.h"

namespace {

// Puts one shop day on file for each test, then works the two salesperson screens through their
// own controls and checks grids, captions and export files. A test fills the hand-over text or the
// dialog filter first, activates the screen, and reads the rows back per view. Dialogs and path
// questions are answered by functions the test installs, so these must be in place before the
// click that needs them. The hand-over text, the modal runner and the dialog filter live outside
// the screen object and so outlast it.
class SalespersonScreens : public CommissionTest {
 protected:
  void SetUp() override {
    CommissionTest::SetUp();
    shopDay();
  }
  // The runner holds references to locals of the test that installed it, and the dialog filter is
  // static, so both are reset before the next test can meet them.
  void TearDown() override {
    windowing::setModalRunner(nullptr);
    TF_Ywyxstj::dialogFilter() = {};
    CommissionTest::TearDown();
  }
  // Keeps the rows' order, so one comparison checks values, order and count together.
  static QStringList column(const db::ResultSet& r, const QString& c) {
    QStringList out;
    for (int i = 0; i < r.size(); ++i) out << r.text(i, c);
    return out;
  }
};

TEST_F(SalespersonScreens, HandedOverSalespersonThenTheCommissionPage) {
  // Must be set before the screen is activated: by the time activate() returns the text has been
  // used for the salesperson box and emptied.
  state::handOverText = "乙";
  TF_Ywyxstj screen;
  screen.activate();
  EXPECT_TRUE(state::handOverText.isEmpty()) << "taken once";
  EXPECT_EQ(screen.comUser->currentText(), "乙");
  EXPECT_EQ(column(screen.mainRows(TF_Ywyxstj::Documents), "djh"), QStringList{"XS2612170002"});
  EXPECT_EQ(screen.lowerRows(TF_Ywyxstj::Documents).size(), 3) << "its lines, the discount line too";
  EXPECT_EQ(screen.lowerCaptionLabel(TF_Ywyxstj::Documents)->text(), "XS2612170002  乙  " +
                                                                          screen.mainText(TF_Ywyxstj::Documents, 0, "khname"));
  EXPECT_TRUE(screen.keyBox()->isHidden()) << "the key only on the goods lines";

  // The dialog's kinds: payments have no documents; returns none this day.
  struct Kind {
    int index;
    int documents;
  };
  // Back to every salesperson; with 乙 still chosen the list would hold one document instead of the
  // day's five.
  screen.comUser->setCurrentIndex(0);
  for (const Kind& k : {Kind{0, 5}, Kind{1, 5}, Kind{2, 0}, Kind{3, 0}}) {
    // Takes the place of the dialog's modal loop: it picks the kind and confirms as the operator
    // would. A failed ASSERT in here leaves only this function, not the test.
    windowing::setModalRunner([&](QWidget& w) {
      auto* d = qobject_cast<TF_Ywyxstj_Cx*>(&w);
      ASSERT_NE(d, nullptr);
      d->FormActivate();
      d->comDj->setCurrentIndex(k.index);
      d->confirmKey();
    });
    screen.btn_Search1Click();
    EXPECT_EQ(screen.mainRows(TF_Ywyxstj::Documents).size(), k.documents) << k.index;
  }
  // The loop ends on kind 3, which finds no documents; emptying the static filter keeps that
  // choice out of the searches that follow.
  TF_Ywyxstj::dialogFilter() = {};

  // Entering page 2: this month, every salesperson, the summary computed.
  screen.mainTabs()->setCurrentIndex(1);
  EXPECT_EQ(screen.currentView(), TF_Ywyxstj::Summary);
  EXPECT_TRUE(screen.rBg->isChecked());
  EXPECT_EQ(screen.comUser->currentIndex(), 0);
  EXPECT_EQ(screen.mainRows(TF_Ywyxstj::Summary).size(), 8);
  // The gift box recomputes at once.
  screen.comTcfs->setCurrentIndex(reports::commission::GoodsPerPiece);
  // click() and not setChecked(), because only a click emits the button's clicked signal as the
  // operator's would.
  screen.chkZp->click();
  const db::ResultSet pieces = screen.mainRows(TF_Ywyxstj::Summary);
  ASSERT_EQ(pieces.size(), 1);
  EXPECT_DOUBLE_EQ(pieces.number(0, "hz_ckzje"), 15);
  // The detail view keeps the filters of the summary, so the goods behind the single row of 15
  // show up here: G3 alone.
  screen.rLr->click();
  EXPECT_EQ(screen.currentView(), TF_Ywyxstj::Detail);
  EXPECT_EQ(column(screen.mainRows(TF_Ywyxstj::Detail), "g_sn"), QStringList{"G3"});

  // The summary's export: the grid's columns in order with its rows.
  screen.chkZp->click();
  screen.rBg->click();
  // Answers the path question without a file dialog. The name given ends in .txt, yet the workbook
  // is read back as .xlsx: the export replaces the extension.
  screen.askExportPath = [&] { return folder->file("tmp/业绩.txt"); };
  screen.exportButton()->click();
  const sheet::Table t = sheet::readSheet(folder->file("tmp/业绩.xlsx"));
  EXPECT_EQ(t.columns, (QStringList{"业务员编号", "业务员姓名", "统计类别", "销售金额", "可提成金额", "销售毛利",
                                    "可提成毛利", "提成数量", "提成比例", "最低提成毛利", "提成金额"}));
  ASSERT_GE(t.size(), 1);
  EXPECT_EQ(t.text(0, "业务员姓名"), "丁");
  EXPECT_EQ(t.text(0, "统计类别"), "商品按件提成");
  EXPECT_EQ(t.text(0, "提成金额"), "20");
}

// Page 1's goods totals and lines: one salesperson's by name, the key on
// the lines only, the whole end day in the period.
TEST_F(SalespersonScreens, GoodsTotalsAndLinesOfOneSalesperson) {
  // Moves the document's lines to the last second of the day; an end bound at midnight of the 17th
  // would lose them.
  db().exec("update qmx_goodslist set gl_kdrq='2026-12-17 23:59:59' where gl_djh='XS2612170004'");
  state::handOverText = "丁";
  TF_Ywyxstj screen;
  screen.activate();
  screen.setCurrentView(TF_Ywyxstj::Goods);
  const db::ResultSet goods = screen.mainRows(TF_Ywyxstj::Goods);
  EXPECT_EQ(column(goods, "g_sn"), (QStringList{"G3", "G5", "G6"}));
  EXPECT_DOUBLE_EQ(goods.number(0, "sl"), 3);
  EXPECT_EQ(screen.lowerRows(TF_Ywyxstj::Goods).size(), 1) << "the first goods' lines";
  screen.setCurrentView(TF_Ywyxstj::Lines);
  EXPECT_FALSE(screen.keyBox()->isHidden());
  screen.keyBox()->setText("袜子");
  screen.search();
  EXPECT_EQ(column(screen.mainRows(TF_Ywyxstj::Lines), "g_sn"), QStringList{"G6"});
  // Leaving the lines view hides the key box and empties it, so a leftover 袜子 cannot go on
  // limiting a view where nobody sees it.
  screen.setCurrentView(TF_Ywyxstj::Documents);
  EXPECT_TRUE(screen.keyBox()->isHidden());
  EXPECT_TRUE(screen.keyBox()->text().isEmpty());
  // The period starts the day after the shop day, so the same salesperson now has no documents.
  screen.setDates(QDate(2026, 12, 18), QDate(2026, 12, 31));
  screen.search();
  EXPECT_EQ(screen.mainRows(TF_Ywyxstj::Documents).size(), 0);
}

TEST_F(SalespersonScreens, TheTillsCommission) {
  TF_Posxs_Tc screen;
  screen.activate();
  // The same eight rows as the unfiltered summary of the statistics screen, as both report on the
  // same day.
  const db::ResultSet all = screen.mainRows(0);
  EXPECT_EQ(all.size(), 8);
  grid::GridView* g = screen.mainGrid(0);
  EXPECT_EQ(g->visibleColumns(), (QStringList{"g_sn", "hz_txt1", "hz_txt2", "hz_kc", "hz_kczje", "hz_cksl",
                                              "hz_glkczje", "hz_ckzje"}));
  EXPECT_TRUE(screen.printButton()->isHidden());
  // A month without sales exports its empty grid too.
  screen.setDates(QDate(2026, 11, 1), QDate(2026, 11, 30));
  screen.btnSearch2Click();
  EXPECT_EQ(screen.mainRows(0).size(), 0);
  // An .xls name is also turned into .xlsx.
  screen.askExportPath = [&] { return folder->file("tmp/提成.xls"); };
  screen.exportButton()->click();
  const sheet::Table t = sheet::readSheet(folder->file("tmp/提成.xlsx"));
  EXPECT_EQ(t.columns.mid(0, 3), (QStringList{"业务员编号", "业务员姓名", "统计类别"}));
  EXPECT_EQ(t.size(), 1) << "the footer alone";
}

}  // namespace
