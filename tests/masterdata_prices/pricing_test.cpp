/*
 * Checks how a price adjustment is described, saved, previewed, searched and picked. The text rule
 * is tried on plain price records; the other tests use a database with one product at purchase
 * price 60 and sale price 100. The dialog tests hand the product code over, fill in the edits,
 * call the save handler directly and then read the product row, the history table and the
 * collected messages.
 */
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QTimeEdit>
#include <QDate>
#include <QGroupBox>

#include "core/state/dates.h"
#include "core/state/state.h"
#include "masterdata/prices/price.h"
#include "masterdata/prices/rules/pricing.h"
#include "masterdata/prices/spxxgl_tj.h"
#include "platform/grid/numberedit.h"
#include "platform/ui/forms.h"
#include "tests/masterdata_prices/pricesfixture.h"

namespace {

// Both sides of a comparison start from these same figures, so the only differences are the ones a
// case's lambda makes.
pricing::Prices base() {
  pricing::Prices p;
  p.jj = 60;
  p.sj = 100;
  p.dzll = 1;
  return p;
}

class PricingTest : public PricesTest {
 protected:
  // With a sale price of 100, addGoods stores 101 to 105 as the further levels, which the price
  // chooser test relies on.
  void SetUp() override {
    PricesTest::SetUp();
    addGoods({"10000001", "衬衫", 60, 100, 1});
  }
  // The adjustment dialog for the product, activated as its opener does.
  TF_Spxxgl_Tj& dialog(const QString& code = "10000001") {
    // The code travels through state::curGoodsSn and is cleared once the dialog is activated, so a
    // later save has to work from what the dialog took over during FormActivate.
    state::curGoodsSn = code;
    TF_Spxxgl_Tj& d = forms::get<TF_Spxxgl_Tj>();
    d.FormActivate();
    state::curGoodsSn.clear();
    return d;
  }
  qint64 historyRows() { return db().scalar("select count(*) from qmx_sptjb").toLongLong(); }
};

}  // namespace

// Compares two price records: stored is what the product has, entered what a save would write.
// Equal records give an empty text, and each entry ends with its own punctuation mark, so several
// entries can follow one another directly.
TEST(ChangeText, EachChangeWritesItsEntryInOrder) {
  struct Case {
    const char* what;
    std::function<void(pricing::Prices& stored, pricing::Prices& entered)> change;
    QString text;
  };
  const std::vector<Case> cases = {
      {"nothing", [](auto&, auto&) {}, ""},
      {"sale price", [](auto&, auto& e) { e.sj = 120; }, "\"预设售价\"由\"100\"调为\"120\";"},
      {"purchase price and rate",
       [](auto&, auto& e) {
         e.jj = 62.5;
         e.dzll = 0.9;
       },
       "\"预设进价\"由\"60\"调为\"62.5\";\"折扣率\"由\"1\"调为\"0.9\";"},
      {"disabled", [](auto&, auto& e) { e.jy = true; }, "由\"使用\"调为\"停止使用\";"},
      {"back in use", [](auto& s, auto&) { s.jy = true; }, "由\"停止使用\"调为\"使用\";"},
      {"promotion on",
       [](auto&, auto& e) {
         // The stored special prices are still at their default of 0, hence the entries from 0 to
         // 80 and from 0 to 75.
         e.tjsp = true;
         e.tj = 80;
         e.hyj = 75;
       },
       "调为\"特价商品\";\"商品特价\"由\"0\"调为\"80\";\"会员价\"由\"0\"调为\"75\";"},
      {"promotion off",
       [](auto& s, auto&) {
         // The stored 80 differs from the entered 0, yet leaving the promotion writes one entry
         // only and none for the special price.
         s.tjsp = true;
         s.tj = 80;
       },
       "调为\"非特价商品\";"},
      {"special prices of a product staying on promotion",
       [](auto& s, auto& e) {
         // Special prices are written only along with the switch to promotion; a change from 80 to
         // 70 while it stays on leaves the text empty.
         s.tjsp = e.tjsp = true;
         s.tj = 80;
         e.tj = 70;
       },
       ""},
      {"period on",
       [](auto& s, auto& e) {
         // Both sides are on promotion, so no promotion entry mixes with that of the period.
         s.tjsp = e.tjsp = true;
         e.tjqx = true;
         e.ksDate = "2026-12-01";
         e.ksTime = "00:00:00";
         e.jsDate = "2026-12-31";
         e.jsTime = "23:59:00";
       },
       "调为\"有特价期限\";期限从\"2026-12-01 00:00:00\"至\"2026-12-31 23:59:00\"."},
      {"period off",
       [](auto& s, auto& e) {
         s.tjsp = e.tjsp = true;
         s.tjqx = true;
       },
       "调为\"无特价期限\";"},
      {"sale price and disabled together",
       [](auto&, auto& e) {
         e.sj = 99;
         e.jy = true;
       },
       "\"预设售价\"由\"100\"调为\"99\";由\"使用\"调为\"停止使用\";"},
  };
  for (const Case& c : cases) {
    pricing::Prices stored = base(), entered = base();
    c.change(stored, entered);
    EXPECT_EQ(pricing::changeText(stored, entered), c.text) << c.what;
  }
}

TEST_F(PricingTest, RaisingTheSalePriceWritesTheProductAndItsHistoryLine) {
  TF_Spxxgl_Tj& d = dialog();
  EXPECT_EQ(d.edtName->text(), "衬衫");
  EXPECT_FALSE(d.grpTj->isChecked());
  d.edtSj->setValue(120);
  d.btnSaveClick();
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->last().toStdString();
  EXPECT_EQ(number("select g_sj from qmx_goods where g_sn='10000001'"), 120);
  // The query has no condition: one row in the whole table proves that exactly one line was
  // written.
  const auto r = db().query("select g_sn, tj_rq, tj_nr, a_name from qmx_sptjb");
  ASSERT_EQ(r.size(), 1);
  EXPECT_EQ(r.text(0, "g_sn"), "10000001");
  EXPECT_EQ(r.text(0, "tj_rq"), dates::today());
  EXPECT_EQ(r.text(0, "tj_nr"), "\"预设售价\"由\"100\"调为\"120\";");
  EXPECT_EQ(r.text(0, "a_name"), "admin");
}

// The average cost is the postings'; only a new purchase price replaces it.
TEST_F(PricingTest, OnlyANewPurchasePriceSetsTheCosts) {
  // Both costs are set apart from the purchase price of 60, so a save that copied it over them
  // would be noticed.
  db().exec("update qmx_goods set g_scjj=55, g_pjjj=57 where g_sn='10000001'");
  // Nothing was changed in the dialog, so there is no change text and no history line is added.
  dialog().btnSaveClick();
  EXPECT_EQ(historyRows(), 0);
  EXPECT_EQ(number("select g_scjj from qmx_goods where g_sn='10000001'"), 55);
  EXPECT_EQ(number("select g_pjjj from qmx_goods where g_sn='10000001'"), 57);

  TF_Spxxgl_Tj& d = dialog();
  d.edtJj->setValue(65);
  d.btnSaveClick();
  EXPECT_EQ(number("select g_jj from qmx_goods where g_sn='10000001'"), 65);
  EXPECT_EQ(number("select g_scjj from qmx_goods where g_sn='10000001'"), 65);
  EXPECT_EQ(number("select g_pjjj from qmx_goods where g_sn='10000001'"), 65);
}

TEST_F(PricingTest, PromotionWithPeriodIsStoredAndShownAgain) {
  TF_Spxxgl_Tj& d = dialog();
  d.grpTj->setChecked(true);
  d.edtTj->setValue(80);
  d.edtHyj->setValue(75);
  d.chkTjqx->setChecked(true);
  d.dateKs->setDate(QDate(2026, 12, 1));
  d.dateJs->setDate(QDate(2026, 12, 31));
  // Only the start time is entered; the 23:59:00 expected in g_js is what the dialog supplies for
  // the end.
  d.timeKs->setTime(QTime(8, 30));
  d.btnSaveClick();
  const auto g = db().query("select g_tjsp, g_tj, g_hyj, g_tjqx, g_ks, g_js from qmx_goods where g_sn='10000001'");
  EXPECT_EQ(g.value(0, "g_tjsp").toInt(), 1);
  EXPECT_EQ(g.value(0, "g_tj").toDouble(), 80);
  EXPECT_EQ(g.value(0, "g_hyj").toDouble(), 75);
  EXPECT_EQ(g.value(0, "g_tjqx").toInt(), 1);
  EXPECT_EQ(g.text(0, "g_ks"), "2026-12-01 08:30:00");
  EXPECT_EQ(g.text(0, "g_js"), "2026-12-31 23:59:00");
  EXPECT_EQ(text("select tj_nr from qmx_sptjb"),
            "调为\"特价商品\";\"商品特价\"由\"0\"调为\"80\";\"会员价\"由\"0\"调为\"75\";"
            "调为\"有特价期限\";期限从\"2026-12-01 08:30:00\"至\"2026-12-31 23:59:00\".");

  TF_Spxxgl_Tj& again = dialog();
  EXPECT_TRUE(again.grpTj->isChecked());
  EXPECT_TRUE(again.chkTjqx->isChecked());
  EXPECT_EQ(again.edtTj->value(), 80);
  EXPECT_EQ(again.timeKs->time(), QTime(8, 30));
  // Off promotion: the special prices and the period go with it.
  again.grpTj->setChecked(false);
  again.btnSaveClick();
  const auto off = db().query("select g_tj, g_hyj, g_tjqx, g_ks from qmx_goods where g_sn='10000001'");
  EXPECT_EQ(off.value(0, "g_tj").toDouble(), 0);
  EXPECT_EQ(off.value(0, "g_tjqx").toInt(), 0);
  EXPECT_TRUE(off.value(0, "g_ks").isNull());
  // The test never touched chkTjqx, yet the text also reports the end of the period. Two lines
  // exist by now, so the newest is taken by id.
  EXPECT_EQ(text("select tj_nr from qmx_sptjb order by id desc limit 1"), "调为\"非特价商品\";调为\"无特价期限\";");
}

TEST_F(PricingTest, RefusedSavesKeepTheDialogOpenAndWriteNothing) {
  struct Case {
    std::function<void(TF_Spxxgl_Tj&)> enter;
    QString message;
  };
  const std::vector<Case> cases = {
      {[](TF_Spxxgl_Tj& d) { d.edtDzll->setValue(0); }, "商品折扣必须大于0！"},
      {[](TF_Spxxgl_Tj& d) { d.edtDzll->setValue(-0.5); }, "商品折扣必须大于0！"},
      {[](TF_Spxxgl_Tj& d) {
         d.grpTj->setChecked(true);
         d.edtTj->setValue(0);
         d.edtHyj->setValue(-1);
       },
       "商品特价不能为0或负数！"},
  };
  for (const Case& c : cases) {
    messages->clear();
    TF_Spxxgl_Tj& d = dialog();
    // A valid new sale price goes in with each wrong entry: g_sj staying at 100 shows that the
    // save is refused as a whole and not field by field.
    d.edtSj->setValue(130);
    c.enter(d);
    d.btnSaveClick();
    EXPECT_EQ(messages->last(), c.message);
    EXPECT_EQ(number("select g_sj from qmx_goods where g_sn='10000001'"), 100);
    EXPECT_EQ(historyRows(), 0);
  }
  // One special price above 0 is enough.
  messages->clear();
  TF_Spxxgl_Tj& d = dialog();
  d.grpTj->setChecked(true);
  d.edtTj->setValue(0);
  d.edtHyj->setValue(45);
  d.btnSaveClick();
  EXPECT_TRUE(messages->texts().isEmpty());
  EXPECT_EQ(number("select g_hyj from qmx_goods where g_sn='10000001'"), 45);
}

TEST_F(PricingTest, PreviewGivesEachCustomerClassItsFinalPrice) {
  // Levels: 普通会员 1 and 初级会员 1 by default; a third at 0.8.
  db().exec("insert into qmx_hyfl (hl_sn,hl_name,hl_zk) values ('100003','金卡会员',0.8)");
  db().exec("update qmx_goods set g_dzll=0.9 where g_sn='10000001'");
  // Per-product entry of 1 for 初级会员: the product's own rate applies.
  db().exec("insert into qmx_dxdz (g_sn,hl_sn,hl_dxzk) values ('10000001','100002',1)");
  pricing::writePreview(db(), "10000001", "admin");
  const auto r = db().query(
      "select hl_sn, hl_name, sp_zk, sp_dxdz, sp_zzzk, sp_tjsp, sp_zzdj from qmx_sptjtmp where a_name='admin' order by id");
  ASSERT_EQ(r.size(), 4);
  struct Want {
    QString name;
    double zk;
    QString dxdz;
    double zzzk, zzdj;
  };
  // The rates are not multiplied: the last level has 0.8 and the product 0.9, and the result is
  // 0.8 with a price of 80, not 0.72 with 72. Where the level gives 1, the product's 0.9 applies
  // and 100 becomes 90.
  const Want want[] = {{"普通顾客", 1, "无", 0.9, 90},
                       {"普通会员", 1, "无", 0.9, 90},
                       {"初级会员", 1, "1", 0.9, 90},
                       {"金卡会员", 0.8, "无", 0.8, 80}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(r.text(i, "hl_name"), want[i].name);
    EXPECT_DOUBLE_EQ(r.value(i, "sp_zk").toDouble(), want[i].zk) << i;
    EXPECT_EQ(r.text(i, "sp_dxdz"), want[i].dxdz) << i;
    EXPECT_DOUBLE_EQ(r.value(i, "sp_zzzk").toDouble(), want[i].zzzk) << i;
    EXPECT_DOUBLE_EQ(r.value(i, "sp_zzdj").toDouble(), want[i].zzdj) << i;
    EXPECT_EQ(r.text(i, "sp_tjsp"), "否");
  }
  EXPECT_EQ(r.text(0, "hl_sn"), "");

  // On promotion at 50 and 45: the special price wins, without discount.
  db().exec("update qmx_goods set g_tjsp=1, g_tj=50, g_hyj=45 where g_sn='10000001'");
  pricing::writePreview(db(), "10000001", "admin");
  const auto p = db().query("select sp_tjsp, sp_zk, sp_zzzk, sp_zzdj from qmx_sptjtmp where a_name='admin' order by id");
  // Still 4 and not 8: writing the preview replaces the operator's earlier rows.
  ASSERT_EQ(p.size(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(p.text(i, "sp_tjsp"), "是");
    EXPECT_EQ(p.value(i, "sp_zk").toDouble(), 1);
    EXPECT_EQ(p.value(i, "sp_zzzk").toDouble(), 1);
    // The first row, without a class, gets g_tj; the levels get g_hyj.
    EXPECT_EQ(p.value(i, "sp_zzdj").toDouble(), i == 0 ? 50 : 45);
  }
  // Another operator's preview is left alone; an empty code empties ours.
  db().exec("insert into qmx_sptjtmp (hl_name,a_name) values ('x','li')");
  pricing::writePreview(db(), QString(), "admin");
  EXPECT_EQ(db().scalar("select count(*) from qmx_sptjtmp where a_name='admin'").toInt(), 0);
  EXPECT_EQ(db().scalar("select count(*) from qmx_sptjtmp where a_name='li'").toInt(), 1);
}

TEST_F(PricingTest, HistoryFindsByPeriodAndTextNewestFirst) {
  addGoods({"10000002", "50%羊毛衫", 60, 100, 1});
  const char* ins = "insert into qmx_sptjb (g_sn,tj_rq,tj_nr,a_name) values (?,?,?,'admin')";
  // The dates lie on and just outside both ends of the period: a and e must drop out, while b on
  // the first day and c and d on the last stay in.
  db().exec(ins, {"10000001", "2026-11-30", "a"});
  db().exec(ins, {"10000001", "2026-12-01", "b"});
  db().exec(ins, {"10000002", "2026-12-15", "c"});
  db().exec(ins, {"10000001", "2026-12-15", "d"});
  db().exec(ins, {"10000001", "2026-12-16", "e"});
  auto found = [&](const QString& text) {
    const db::Statement s = pricing::historyStatement(db(), "2026-12-01", "2026-12-15", text);
    const auto r = db().query(s.sql, s.params);
    QStringList out;
    for (int i = 0; i < r.size(); ++i) out << r.text(i, "tj_nr");
    return out.join(',');
  };
  // c and d share a date; d comes first because it was inserted later.
  EXPECT_EQ(found(""), "d,c,b");
  EXPECT_EQ(found("  衬衫 "), "d,b");
  EXPECT_EQ(found("00002"), "c");
  // A percent sign is a literal: typed, it is normalised to its full-width
  // look-alike, so it matches neither every row nor the stored half-width one.
  EXPECT_EQ(found("%"), "");
  // The underscore, in SQL a wildcard for one character, must not match every row either.
  EXPECT_EQ(found("_"), "");
}

TEST_F(PricingTest, PriceChooserWritesTheChosenLevelIntoTheOpenersEdit) {
  grid::NumberEdit opener;
  opener.setValue(1);
  TF_Price& f = forms::get<TF_Price>();
  // The product and the edit to fill are handed over first; the activation then shows the name and
  // the prices.
  f.setOpener("10000001", "衬衫", &opener);
  f.FormActivate();
  EXPECT_EQ(f.lblName->text(), "衬衫");
  // Index 0 is the sale price itself, index 3 the level stored as 100 + 3.
  EXPECT_EQ(f.prices[0]->value(), 100);
  EXPECT_EQ(f.prices[3]->value(), 103);
  f.choose(3);
  EXPECT_EQ(opener.value(), 103);
  EXPECT_EQ(f.result(), QDialog::Accepted);
}
