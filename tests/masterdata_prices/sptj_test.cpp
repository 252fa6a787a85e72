/*
 * Drives the price adjustment screen: its product list with filters, the preview for the current
 * product, and the history page with its printout. The screen is activated first; tests then set
 * edits or call its handlers and compare the codes shown. Opening the adjustment dialog from the
 * list runs a script registered under the dialog's class name. The period menu is checked as a
 * plain function of an item and a date.
 */
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include "core/state/dates.h"
#include "core/state/state.h"
#include "masterdata/prices/spxxgl_tj.h"
#include "masterdata/prices/sptj.h"
#include "platform/grid/gridview.h"
#include "platform/grid/numberedit.h"
#include "platform/grid/resultmodel.h"
#include "platform/ui/forms.h"
#include "tests/masterdata_prices/pricesfixture.h"
#include "tests/report/pdftools.h"

namespace {

class SptjTest : public PricesTest {
 protected:
  // Key 3 lies below class 2 and key 4 below the root. 10000001 is in the sub-class and 10000002
  // in its parent class, which the class filter test needs; 10010001 is on promotion and 10010002
  // is disabled.
  void SetUp() override {
    PricesTest::SetUp();
    db().exec("insert into qmx_goodsclass (gc_sn,gc_name,gc_jm,gc_key,gc_pid,gc_cid) values ('1000001','上衣','SY',3,2,3)");
    db().exec("insert into qmx_goodsclass (gc_sn,gc_name,gc_jm,gc_key,gc_pid,gc_cid) values ('1001','裤子','KZ',4,1,4)");
    addGoods({"10000001", "衬衫", 60, 100, 1, "1000001"});
    addGoods({"10000002", "毛衣", 80, 150, 1, "1000"});
    addGoods({"10010001", "长裤", 50, 90, 1, "1001"});
    addGoods({"10010002", "旧裤", 50, 90, 1, "1001", true});
    db().exec("update qmx_goods set g_tjsp=1, g_tj=70 where g_sn='10010001'");
  }
  QStringList previewNames() {
    QStringList out;
    const auto* m = form().gridMx->model();
    for (int r = 0; r < m->rowCount(); ++r) out << m->value(r, "hl_name").toString();
    return out;
  }
  TF_Sptj& form() { return forms::get<TF_Sptj>(); }
};

}  // namespace

TEST_F(SptjTest, ListShowsEnabledProductsFilteredByClassSearchAndPromotion) {
  TF_Sptj& f = form();
  f.FormActivate();
  EXPECT_EQ(f.shownCodes(), (QStringList{"10000001", "10000002", "10010001"}));
  EXPECT_EQ(f.grid->footerText("g_sn"), "商品合计:");
  EXPECT_EQ(f.currentCode(), "10000001");
  EXPECT_EQ(previewNames(), (QStringList{"普通顾客", "普通会员", "初级会员"}));

  // A class keeps itself and the classes below it.
  ASSERT_TRUE(f.selectClassKey(2));
  f.classClick();
  EXPECT_EQ(f.shownCodes(), (QStringList{"10000001", "10000002"}));
  // Typing a class's short code selects it; no match changes nothing.
  f.classSearch("k");
  EXPECT_EQ(f.shownCodes(), (QStringList{"10010001"}));
  f.classSearch("QQQ");
  EXPECT_EQ(f.shownCodes(), (QStringList{"10010001"}));
  ASSERT_TRUE(f.selectClassKey(1));
  f.classClick();

  f.edtSearch->setText("毛");
  EXPECT_EQ(f.shownCodes(), (QStringList{"10000002"}));
  f.edtSearch->setText("");
  f.setPromotionOnly(true);
  EXPECT_EQ(f.shownCodes(), (QStringList{"10010001"}));
  // Turning this filter on unchecks the promotion one. No product is left, so the preview has
  // nothing to show and is emptied as well.
  f.setForbiddenOnly(true);
  EXPECT_FALSE(f.miPromotion->isChecked());
  EXPECT_TRUE(f.shownCodes().isEmpty());
  EXPECT_TRUE(previewNames().isEmpty());
}

TEST_F(SptjTest, AdjustingReloadsTheListOnTheSameProductAndDisablingRemovesIt) {
  TF_Sptj& f = form();
  f.FormActivate();
  ASSERT_TRUE(f.focusCode("10000002"));
  // The script has to be registered before btnTjClick, which opens the dialog and returns once the
  // script has saved.
  scripts["TF_Spxxgl_Tj"] = [](QWidget& w) {
    auto& d = static_cast<TF_Spxxgl_Tj&>(w);
    EXPECT_EQ(d.edtCode->text(), "10000002");
    d.edtSj->setValue(160);
    d.btnSaveClick();
  };
  f.btnTjClick();
  EXPECT_EQ(f.currentCode(), "10000002");
  EXPECT_EQ(f.gridMx->model()->value(0, "sp_sj").toDouble(), 160);
  // The code handed to the dialog must not linger for the next opener.
  EXPECT_TRUE(state::curGoodsSn.isEmpty());

  scripts["TF_Spxxgl_Tj"] = [](QWidget& w) {
    auto& d = static_cast<TF_Spxxgl_Tj&>(w);
    d.chkJy->setChecked(true);
    d.btnSaveClick();
  };
  f.btnTjClick();
  EXPECT_EQ(f.shownCodes(), (QStringList{"10000001", "10010001"}));
  const auto r = db().query("select tj_nr from qmx_sptjb where g_sn='10000002' order by id");
  ASSERT_EQ(r.size(), 2);
  EXPECT_EQ(r.text(0, "tj_nr"), "\"预设售价\"由\"150\"调为\"160\";");
  EXPECT_EQ(r.text(1, "tj_nr"), "由\"使用\"调为\"停止使用\";");
}

TEST_F(SptjTest, HistoryPageOfOneProductAndItsPrintout) {
  const QString today = dates::today();
  const char* ins = "insert into qmx_sptjb (g_sn,tj_rq,tj_nr,a_name) values (?,?,?,'admin')";
  db().exec(ins, {"10000001", today, "\"预设售价\"由\"100\"调为\"120\";"});
  db().exec(ins, {"10000002", today, "由\"使用\"调为\"停止使用\";"});
  // Every entry at once: the longest change text there is.
  const QString longest =
      "\"预设进价\"由\"24.06\"调为\"25.5\";\"预设售价\"由\"43.31\"调为\"46\";\"折扣率\"由\"1\"调为\"0.95\";由\"使用\"调为"
      "\"停止使用\";调为\"特价商品\";\"商品特价\"由\"0\"调为\"40\";\"会员价\"由\"0\"调为\"38\";调为\"有特价期限\";期限从"
      "\"2026-12-16 00:00:00\"至\"2026-12-19 23:59:00\".";
  // Dated far outside the current month, so it stays hidden until date1 is moved back.
  db().exec(ins, {"10000001", "2000-01-02", longest});
  TF_Sptj& f = form();
  f.FormActivate();
  ASSERT_TRUE(f.focusCode("10000001"));
  f.showHistoryOfProduct();
  EXPECT_EQ(f.tabs->currentIndex(), 1);
  EXPECT_EQ(f.edtHistory->text(), "衬衫");
  // One of three lines: 10000002 is left out by the name, the line of 2000 by the period.
  EXPECT_EQ(f.gridHistory->recordCount(), 1);
  // Choosing the page again starts over with the whole month.
  f.tabs->setCurrentIndex(0);
  f.tabs->setCurrentIndex(1);
  EXPECT_TRUE(f.edtHistory->text().isEmpty());
  EXPECT_EQ(f.gridHistory->recordCount(), 2);
  f.date1->setDate(QDate(2000, 1, 1));
  f.btnSearchClick();
  EXPECT_EQ(f.gridHistory->recordCount(), 3);

  const QString pdf = folder->file("sptj.pdf");
  // The print time is passed in, so the printed date does not depend on when the test runs.
  f.historyReport(QDateTime(QDate(2026, 12, 16), QTime(10, 0))).exportPdf(pdf);
  // simplified() turns line breaks into single blanks, so a text wrapped in its cell would not
  // match as a whole and short pieces are looked for. The last piece is the end of the longest
  // text and shows that it is not cut off.
  const QString t = pdftools::text(pdf).simplified();
  for (const QString& want : {QString("商品调价查询"), "查询日期：2000-01-01至" + today, QString("打印日期：2026-12-16 10:00:00"),
                              QString("调价内容"), QString("\"预设售价\"由\"100\"调为\"120\";"), QString("记录数：3"),
                              QString("\"会员价\"由\"0\"调为\"38\";"), QString("23:59:00\".")})
    EXPECT_TRUE(t.contains(want)) << want.toStdString() << "\n" << t.toStdString();
}

// The day is a parameter, so the ranges are fixed. On 15 March item 3 goes back seven days to the
// 8th, item 4 starts on the first of the previous month and runs to today, and item 6 covers the
// previous month in full, ending on 28 February 2026.
TEST(SptjPeriods, MenuItemsSetTheirRanges) {
  const QDate today(2026, 3, 15);
  struct Case {
    int item;
    QDate from, to;
  };
  const Case cases[] = {{0, today, today},
                        {1, QDate(2026, 3, 14), QDate(2026, 3, 14)},
                        {2, QDate(2026, 3, 13), QDate(2026, 3, 13)},
                        {3, QDate(2026, 3, 8), today},
                        {4, QDate(2026, 2, 1), today},
                        {5, QDate(2026, 3, 1), today},
                        {6, QDate(2026, 2, 1), QDate(2026, 2, 28)},
                        {7, QDate(2000, 1, 1), QDate(9999, 12, 31)}};
  for (const Case& c : cases) {
    const auto [from, to] = TF_Sptj::periodRange(c.item, today);
    EXPECT_EQ(from, c.from) << c.item;
    EXPECT_EQ(to, c.to) << c.item;
  }
}

// After class moves a class's key and node id differ; parents are found by key.
TEST_F(SptjTest, ClassTreeFindsParentsByKeyWhenNodeIdsDiffer) {
  // Key and node id are crossed here: 童装 has key 5 and node id 6, 童裤 has key 6, node id 5 and
  // parent 5. Looking for node id 5 would find 童裤 itself instead of 童装.
  db().exec("insert into qmx_goodsclass (gc_sn,gc_name,gc_jm,gc_key,gc_pid,gc_cid) values ('1002','童装','TZ',5,1,6)");
  db().exec("insert into qmx_goodsclass (gc_sn,gc_name,gc_jm,gc_key,gc_pid,gc_cid) values ('1002100','童裤','TK',6,5,5)");
  TF_Sptj& f = form();
  f.FormActivate();
  ASSERT_TRUE(f.selectClassKey(6));
  QTreeWidgetItem* child = f.tree->currentItem();
  ASSERT_NE(child->parent(), nullptr);
  EXPECT_EQ(child->parent()->text(0), QStringLiteral("童装"));
}
