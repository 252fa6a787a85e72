// The salesperson list's "业务员业绩" menu: the purchase statistics open
// for the shown salesperson; an item whose screen is not wired stays off.
#include <QAction>
#include <QComboBox>
#include <QMenu>

#include "masterdata/dossiers/ywygl.h"
#include "reports/purchase/ywycgtj.h"
#include "tests/reports_business/business_fixture.h"

namespace {

class SalespersonStats : public BusinessTest {
 protected:
  void TearDown() override {
    TF_Ywygl::openPurchaseStats = nullptr;
    BusinessTest::TearDown();
  }
};

TEST_F(SalespersonStats, ThePurchaseItemOpensTheBuyerStatisticsForTheShownSalesperson) {
  // The shop's own staff member handled every purchase; a second buyer none.
  db().exec("UPDATE qmx_user SET u_cg=1");
  db().exec("INSERT INTO qmx_user (u_sn, u_name, u_cg) VALUES ('U2', '王五', 1)");
  const QString name = text("SELECT u_name FROM qmx_user WHERE u_sn='100001'");
  TF_Ywygl::openPurchaseStats = [] { windowing::runModal(forms::get<TF_Ywycgtj>()); };
  QString buyer;
  int documents = -1;
  onShown = [&](QWidget& w) {
    if (auto* y = qobject_cast<TF_Ywycgtj*>(&w)) {
      buyer = y->buyerBox()->currentText();
      y->setDates(QDate(2026, 3, 1), QDate(2026, 3, 20));
      y->search();
      documents = y->mainRows(TF_Ywycgtj::Documents).size();
    }
  };
  TF_Ywygl& ywy = forms::get<TF_Ywygl>();
  ywy.FormActivate();
  ASSERT_EQ(ywy.infoText(0), name);

  emit ywy.ywyyjMenu->aboutToShow();
  const QList<QAction*> items = ywy.ywyyjMenu->actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->text(), "采购业绩 (&Y)");
  EXPECT_EQ(items[1]->text(), "销售业绩(&Z)");
  EXPECT_TRUE(items[0]->isEnabled());
  EXPECT_FALSE(items[1]->isEnabled()) << "nothing wired to open it";

  items[0]->trigger();
  EXPECT_EQ(shown, QStringList{"TF_Ywycgtj"});
  EXPECT_EQ(buyer, name);
  EXPECT_EQ(documents, 4) << "his three receipts and the return (the pending receipt left out)";
  EXPECT_TRUE(state::handOverText.isEmpty());
}

}  // namespace
