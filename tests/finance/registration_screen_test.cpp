// The registration screens driven as an operator does: the partner picked,
// the entry dialog, save also audits, the popup's audit and cancel.
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "finance/registrations/registrationdialog.h"
#include "finance/registrations/registrationscreen.h"
#include "platform/grid/numberedit.h"
#include "platform/ui/forms.h"
#include "tests/support/screentest.h"

namespace {

// Drives the registration screens through their own click handlers, with a script per dialog name
// that types the amounts, and checks the outcome in the messages, the grid and the tables. The
// activated screen needs a partner before adding, and the script and any answer to a question must
// be in place before the click that opens them.
class RegistrationScreens : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    db().exec("INSERT INTO qmx_khxx (kh_sn, kh_name, kh_jm, kh_forbid, ck_sn, kh_lwje) "
              "VALUES ('200001', '华联商场', 'HLSC', 0, '-1', 0)");
  }
  void TearDown() override {
    // The setting is global and would make later tests audit on save.
    settings::csShdj.clear();
    ScreenTest::TearDown();
  }
  // The dialog's script: each amount typed in turn and confirmed.
  void entering(const char* dialog, std::vector<double> amounts, double writeOff = 0) {
    scripts[dialog] = [amounts, writeOff](QWidget& w) {
      auto& d = dynamic_cast<RegistrationDialog&>(w);
      // A refused amount must leave the dialog open, as the next one is typed into the same
      // window.
      for (double a : amounts) {
        d.tgsj->setValue(a);
        // Not every registration dialog has a write-off field, so the pointer is tested first.
        if (d.tmlje) d.tmlje->setValue(writeOff);
        d.btnOKClick();
      }
    };
  }
};

TEST_F(RegistrationScreens, AddNeedsAPartnerAndSaveAlsoAuditsOnlyWithTheRight) {
  loginAs("小王", "100002", "100002");  // no rights of its own
  settings::csShdj = "1";
  TF_Yskdj& screen = forms::get<TF_Yskdj>();
  screen.FormActivate();
  EXPECT_FALSE(screen.btnCheck->isEnabled());
  EXPECT_EQ(testsupport::userErrorText([&] { screen.btn_AddClick(); }), "请选择客户！");

  screen.setPartner("200001", "华联商场");
  entering("TF_Yskdj_Sele", {0, 88});
  screen.btn_AddClick();
  EXPECT_TRUE(messages->texts().contains("应收款不能为0！"));
  ASSERT_EQ(screen.shownRows().size(), 1u);
  EXPECT_EQ(screen.currentText("k_yfje").toDouble(), 88);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_ysyfk_dj WHERE k_check=0"), 1) << "no audit right: stays pending";

  loginAs("管理员", "100001", state::kAdminRole);
  // The script runs again with 0 and 88. The balance is 88 and not 176, since the first
  // registration is still pending.
  screen.btn_AddClick();
  EXPECT_EQ(count("SELECT count(*) FROM qmx_ysyfk WHERE k_djlx='YS'"), 1);
  EXPECT_DOUBLE_EQ(number("SELECT kh_lwje FROM qmx_khxx WHERE kh_sn='200001'"), 88);
}

TEST_F(RegistrationScreens, AReceiptWithAWriteOffIsAuditedAndCancelledFromThePopup) {
  loginAs("管理员", "100001", state::kAdminRole);
  TF_Ysksk& screen = forms::get<TF_Ysksk>();
  screen.FormActivate();
  screen.setPartner("200001", "华联商场");
  entering("TF_Ysksk_Sele", {100}, 5);
  screen.btn_AddClick();
  ASSERT_TRUE(screen.hasRows());
  EXPECT_EQ(screen.currentText("k_fkfs"), "现金");

  messages->answer(msg::Answer::Yes);
  screen.btnRCheckClick();
  EXPECT_EQ(messages->last(), "您确定要审核该收款信息吗！");
  // Receipt and write-off both reduce what the customer owes: 0 - 100 - 5 = -105.
  EXPECT_DOUBLE_EQ(number("SELECT kh_lwje FROM qmx_khxx WHERE kh_sn='200001'"), -105);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_goodslist WHERE g_name='优惠商品'"), 1);
  screen.preparePopup();
  EXPECT_EQ(screen.menuItem("取消审核(&Z)") != nullptr, true);
  EXPECT_EQ(testsupport::userErrorText([&] { screen.btn_ModiClick(); }), "该单据已审核，不能修改！");

  messages->answer(msg::Answer::Yes);
  // The same handler now cancels, because the current row is audited.
  screen.btnRCheckClick();
  EXPECT_EQ(messages->last(), "您确定要取消审核该收款信息吗！");
  EXPECT_DOUBLE_EQ(number("SELECT kh_lwje FROM qmx_khxx WHERE kh_sn='200001'"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_xjyh WHERE xj_dlx='收款单'"), 0);
}

}  // namespace
