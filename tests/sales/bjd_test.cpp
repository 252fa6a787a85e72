// Quotations: entered through the picker, the newest pricing the next sales
// line of its customer, changed, deleted, listed and searched.
#include <QDateEdit>
#include <QHash>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "core/services/lookups.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/grid/gridview.h"
#include "platform/grid/numberedit.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "sales/bjd.h"
#include "sales/bjd_add.h"
#include "sales/spxs.h"
#include "tests/sales/sales_screen_fixture.h"

namespace {

// G1 (sold at 100) has the barcode G1RM; C1 is a customer, S1 a supplier.
class Bjgl : public SalesScreenTest {
 protected:
  // The base fixture goes first, because the inserts below run on the database it provides.
  void SetUp() override {
    SalesScreenTest::SetUp();
    for (const char* sql : {"insert into qmx_tm (tm_tm,g_sn,color_sn,cm_sn) values ('G1RM','G1','01','M')",
                            "insert into qmx_khxx (kh_sn,kh_name,kh_forbid) values ('C1','东城服饰',0),"
                            "('C2','东城服饰二店',0)",
                            "insert into qmx_ghsxx (ghs_sn,ghs_name,ghs_forbid) values ('S1','华南布行',0)",
                            "insert into qmx_user (u_sn,u_name,u_jy) values ('07','李四',0)"})
      db().exec(QString::fromUtf8(sql));
    // Granted before FormActivate below, which decides whether the supplier tab is shown;
    // quote(false, ...) works on that tab.
    settings::canSeeCost = true;
    // A window shown modally is activated and handed to its script.
    windowing::setModalRunner([this](QWidget& w) {
      if (auto* d = dynamic_cast<BaseDialog*>(&w)) d->activate();
      // value() returns a copy, so a running script may add or replace entries of the hash, as the
      // one in quote does for TF_Bjgl_Sele, without touching the function being executed. A class
      // without an entry yields an empty function, and its window returns at once.
      const auto script = scripts.value(QString::fromLatin1(w.metaObject()->className()));
      if (script) script(w);
    });
    screen = std::make_unique<TF_Bjgl>();
    screen->FormActivate();
  }
  void TearDown() override {
    // The screen goes first, while the database it was opened on is still set up.
    screen.reset();
    SalesScreenTest::TearDown();
  }
  // The picker of the tab: each price added for G1, the partner picked
  // (or only typed), confirmed.
  void quote(bool customers, const std::vector<double>& prices, const QString& partnerSn, const QString& typed = {}) {
    // The script is stored and runs later, inside btn_AddClick, so it holds its own copies of the
    // arguments. It stays in the hash until a later call replaces it.
    scripts[customers ? "TF_Bjgl_Add" : "TF_Bjgl_Add2"] = [=, this](QWidget& w) {
      auto& p = dynamic_cast<QuotePicker&>(w);
      for (double price : prices) {
        // Set anew before each btnAddClick, because each add opens TF_Bjgl_Sele and must meet its
        // own price.
        scripts["TF_Bjgl_Sele"] = [price](QWidget& d) {
          auto& s = dynamic_cast<TF_Bjgl_Sele&>(d);
          EXPECT_EQ(s.edtPrice->value(), 100);  // starts at the sale price
          s.edtPrice->setValue(price);
          s.btnOKClick();
        };
        // Setting the text filters the goods grid whatever the case of the letters, so after "g1"
        // row 0 is G1.
        p.tkey->setText("g1");
        p.goodsGrid->setCurrentRow(0);
        p.btnAddClick();
      }
      if (!partnerSn.isEmpty()) p.takePartner(partnerSn, "picked");
      // This follows the pick, so with both arguments given the text no longer matches the picked
      // partner, as with C2 and "东城".
      if (!typed.isEmpty()) p.edtPartner->setText(typed);
      // comUser may be null, and the step is then skipped; a supplier quotation is expected to
      // carry 100001 instead.
      if (p.comUser) p.comUser->setCurrentIndex(p.comUser->findText("李四"));
      p.edtNote->setText(" 春季 ");
      p.btnOKClick();
    };
    screen->tabs->setCurrentIndex(customers ? 0 : 1);
    screen->btn_AddClick();
  }
  // Reads the price in force as text; a customer without a quotation gets G1's sale price, 100.
  QString price(const QString& customer) { return customerPriceFor(db(), customer, "G1"); }

  std::unique_ptr<TF_Bjgl> screen;
  QHash<QString, std::function<void(QWidget&)>> scripts;
};

TEST_F(Bjgl, TheNewestQuotationPricesTheNextSalesLine) {
  quote(true, {88}, "C1");
  // A second quotation for the same customer adds a row and leaves the first in place, which is
  // what lets 88 return after the deletion below.
  quote(true, {80}, "C1");
  EXPECT_EQ(price("C1"), "80");
  EXPECT_EQ(price("C2"), "100");  // no quotation: the sale price
  const auto rows = db().query("select kb_bj, kb_bjrq, kb_note, u_sn, a_name from qmx_khbj order by id");
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows.text(0, "kb_bjrq"), QDate::currentDate().toString("yyyy-MM-dd"));
  // One string covers three columns: the note without its blanks, 07 for the staff member picked
  // in comUser, and in a_name the operator, who is a different person.
  EXPECT_EQ(rows.text(0, "kb_note") + "/" + rows.text(0, "u_sn") + "/" + rows.text(0, "a_name"), "春季/07/小王");
  EXPECT_EQ(screen->customerPage.grid->recordCount(), 2);

  // A new sale for C1 takes 80 for its G1 line.
  TF_Spxs sale;
  sale.FormActivate();
  sale.setPartner("C1", "东城服饰");
  sale.tSptmKeyDown("G1RM");
  EXPECT_DOUBLE_EQ(number("select ls_dj from qmx_lsxssp"), 80);

  // Deleting the newest brings 88 back.
  screen->customerPage.grid->setCurrentRow(1);
  // Prepared before the click, since the question is asked and answered within btn_DeleClick.
  messages->answer(msg::Answer::Yes);
  screen->btn_DeleClick();
  EXPECT_EQ(messages->last(), "您确定要删除该客户报价信息吗！");
  EXPECT_EQ(price("C1"), "88");
}

TEST_F(Bjgl, APartnerMustBePickedNotTyped) {
  // The text is C1's exact name and is still refused: without a pick there is no code behind it.
  quote(true, {88}, {}, "东城服饰");
  EXPECT_EQ(messages->texts().value(0), "客户名称不正确，重新填写！");
  messages->clear();
  // A lone blank counts as empty and gets the other message.
  quote(true, {88}, {}, " ");
  EXPECT_EQ(messages->texts().value(0), "客户名称必须填写！");
  EXPECT_EQ(count("select count(*) from qmx_khbj"), 0);
  // Picked, then the text edited: the picked code counts.
  quote(true, {70}, "C2", "东城");
  EXPECT_EQ(price("C2"), "70");
}

TEST_F(Bjgl, SupplierQuotationsCarryTheBuiltInStaffCodeAndNeedTheCostRight) {
  quote(false, {55}, "S1");
  EXPECT_EQ(text("select u_sn from qmx_ghsbj"), "100001");
  EXPECT_EQ(screen->supplierPage.grid->recordCount(), 1);
  settings::canSeeCost = false;
  // quote left the supplier tab current, so hiding it must also bring the screen back to the
  // customer page.
  screen->FormActivate();
  EXPECT_FALSE(screen->tabs->isTabVisible(1));
  EXPECT_EQ(&screen->shownPage(), &screen->customerPage);
}

TEST_F(Bjgl, AChangedPriceKeepsItsDateAndStaysOutOfForceWhenOlder) {
  // Written directly to control dates and ids: 12.35 has the later date but the lower id, 20 the
  // older date but the higher id.
  db().exec("insert into qmx_khbj (g_sn,kb_bj,kh_sn,kb_bjrq,u_sn,a_name,kb_note) values "
            "('G1',12.35,'C1','2026-01-05','07','小王',''),('G1',20,'C1','2025-12-01','07','小王','')");
  // Moves the start back far enough for both rows, the older being of December 2025.
  screen->customerPage.from->setDate(QDate(2025, 1, 1));
  screen->btnSearch1Click();
  auto* g = screen->customerPage.grid;
  ASSERT_EQ(g->recordCount(), 2);
  g->setCurrentRow(0);
  scripts["TF_Bjgl_Modi"] = [](QWidget& w) {
    auto& d = dynamic_cast<TF_Bjgl_Modi&>(w);
    EXPECT_EQ(d.edtPrice->value(), 12.35);
    d.edtPrice->setValue(11);
    d.btnOKClick();
  };
  screen->btn_ModiClick();
  EXPECT_EQ(text("select kb_bjrq from qmx_khbj where kb_bj=11"), "2026-01-05");
  EXPECT_EQ(price("C1"), "20");  // the higher id is in force, whatever its date
  // The cursor must still be on the changed line once the list shows the new price.
  EXPECT_EQ(g->model()->value(g->currentRow(), "kb_bj").toDouble(), 11);
}

TEST_F(Bjgl, SearchesByTextAndTheAdvancedFiltersApplyOnce) {
  db().exec("insert into qmx_khbj (g_sn,kb_bj,kh_sn,kb_bjrq,u_sn,a_name) values "
            "('G1',1,'C1',?,'07','a'),('G1',2,'C2',?,'100001','a'),('G1',3,'C9',?,'07','a')",
            {QDate::currentDate().toString("yyyy-MM-dd"), QDate::currentDate().toString("yyyy-MM-dd"),
             QDate::currentDate().toString("yyyy-MM-dd")});
  auto* g = screen->customerPage.grid;
  screen->btnSearch1Click();
  EXPECT_EQ(g->recordCount(), 2);  // C9 is no customer
  // A picked name lists every customer whose name holds it.
  screen->customerPage.partner->setText("东城服饰");
  // C2's name begins with C1's whole name, so both match.
  screen->btnSearch1Click();
  EXPECT_EQ(g->recordCount(), 2);
  screen->customerPage.partner->setText("全部客户");
  screen->btnSearch1Click();
  EXPECT_EQ(g->recordCount(), 2);
  screen->customerPage.partner->setText("二店");
  screen->btnSearch1Click();
  EXPECT_EQ(g->recordCount(), 1);

  scripts["TF_Bjgl_Cx"] = [](QWidget& w) {
    auto& cx = dynamic_cast<TF_Bjgl_Cx&>(w);
    EXPECT_EQ(cx.comUser->currentText(), "所有报价人");
    cx.comUser->setCurrentIndex(cx.comUser->findText("李四"));
    // With the customer empty only the staff filter acts: 07 made the rows of C1 and C9, and C9
    // has no customer record, so one row remains.
    cx.edtCustomer->clear();
    cx.btnOKClick();
  };
  screen->btn_ChaKanClick();
  EXPECT_EQ(g->recordCount(), 1);
  EXPECT_EQ(g->model()->value(0, "kh_sn").toString(), "C1");
  screen->btnSearch1Click();
  EXPECT_EQ(g->recordCount(), 2);
}

TEST_F(Bjgl, ThePickerListsEveryGoodsOrTheFirstLeafClassAndFiltersAsTyped) {
  db().exec("insert into qmx_goods (g_sn,g_name,g_jm,gc_sn,g_jy) values ('G9','长裤','CK','1000',0),"
            "('G8','停售','TS','1000',1)");
  // Without a class G1 appears in the full list only, which leaves G9 alone on the class tab.
  db().exec("update qmx_goods set gc_sn='' where g_sn='G1'");
  scripts["TF_Bjgl_Add"] = [](QWidget& w) {
    auto& p = dynamic_cast<QuotePicker&>(w);
    EXPECT_EQ(p.goodsGrid->recordCount(), 2);  // G1 and G9; not the blocked one nor the placeholder
    p.goodsTabs->setCurrentIndex(1);
    // A failed ASSERT returns from the script only; the test body goes on after btn_AddClick.
    ASSERT_EQ(p.classGrid->recordCount(), 1);
    EXPECT_EQ(p.classGrid->model()->value(0, "g_sn").toString(), "G9");
    p.goodsTabs->setCurrentIndex(0);
    p.tkey->setText("ck");
    ASSERT_EQ(p.goodsGrid->recordCount(), 1);
    EXPECT_EQ(p.goodsGrid->model()->value(0, "g_sn").toString(), "G9");
  };
  screen->btn_AddClick();
}

TEST_F(Bjgl, DelInTheSearchBoxDeletesTheSelectedLine) {
  scripts["TF_Bjgl_Add"] = [this](QWidget& w) {
    auto& p = dynamic_cast<QuotePicker&>(w);
    p.show();  // showing starts the picker afresh
    p.activateWindow();
    scripts["TF_Bjgl_Sele"] = [](QWidget& d) { dynamic_cast<TF_Bjgl_Sele&>(d).btnOKClick(); };
    p.goodsGrid->setCurrentRow(0);
    p.btnAddClick();
    p.selectedGrid->setCurrentRow(0);
    p.tkey->setFocus();
    messages->answer(msg::Answer::Yes);
    // These two checks tell a window that never came up from a Del key that was not handled.
    ASSERT_TRUE(p.isVisible());
    ASSERT_EQ(p.tkey->window(), &p);
    QTest::keyClick(p.tkey, Qt::Key_Delete);
    EXPECT_EQ(messages->texts(), QStringList{"您确定要删除当前选中的商品吗！"});
    EXPECT_EQ(p.selectedGrid->recordCount(), 0);
    p.hide();
  };
  screen->btn_AddClick();
  EXPECT_EQ(count("select count(*) from qmx_tempspxf"), 0);
}

TEST_F(Bjgl, ClosingThePickerWithLinesAsksFirst) {
  scripts["TF_Bjgl_Add"] = [this](QWidget& w) {
    auto& p = dynamic_cast<QuotePicker&>(w);
    scripts["TF_Bjgl_Sele"] = [](QWidget& d) { dynamic_cast<TF_Bjgl_Sele&>(d).btnOKClick(); };
    p.goodsGrid->setCurrentRow(0);
    p.btnAddClick();
    ASSERT_EQ(p.selectedGrid->recordCount(), 1);
    // Cancel keeps the picker open with its line; No, further down, drops the line, and nothing is
    // quoted.
    messages->answer(msg::Answer::Cancel);
    p.closeKey();
    EXPECT_EQ(p.selectedGrid->recordCount(), 1);
    messages->answer(msg::Answer::No);
    p.closeKey();
  };
  screen->btn_AddClick();
  EXPECT_EQ(messages->texts(), (QStringList{"所选商品还未保存，是否保存？", "所选商品还未保存，是否保存？"}));
  EXPECT_EQ(count("select count(*) from qmx_tempspxf"), 0);
  EXPECT_EQ(count("select count(*) from qmx_khbj"), 0);
}

}  // namespace
