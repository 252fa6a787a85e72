/*
 * Checks the card settings: discount methods, recharge bonus rules, points and member days, and
 * special points for products. Most cases call the rule functions and read the stored row; others
 * drive the settings windows, with a script registered under a dialog's class name playing the
 * user when that dialog opens. Shown messages and opened windows are recorded by the fixture and
 * compared in order. A script or a prepared answer has to be in place before the click that needs
 * it, and shared state such as the edit mode must be set before a form is activated.
 */
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QCheckBox>

#include "core/datamodule/datamodule.h"
#include "core/db/statement.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "members/hyksz.h"
#include "members/hyksz_add.h"
#include "members/hyyh_add.h"
#include "members/hyyh_modi.h"
#include "members/hyzs_sele.h"
#include "members/querygrid.h"
#include "members/rules/cardsettings.h"
#include "platform/grid/numberedit.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "tests/members/membersfixture.h"
#include "tests/support/fixture.h"

namespace {

using CardSettingsTest = MembersTest;
using testsupport::userErrorText;

TEST_F(CardSettingsTest, DiscountMethodsAreCheckedDescribedAndGuarded) {
  // The test data already holds a kind-2 method and only one may exist, so it has to go before
  // this test can add its own.
  db().exec("delete from qmx_hyyh where hh_zl=2");
  // The input fields are name, kind, multiplier, amount spent and cash given. Which numbers are
  // checked depends on the kind: the multiplier for kind 0, the last two for kind 1.
  struct Case {
    members::MethodInput in;
    const char* refusal;
  } refused[] = {
      {{" ", 0, 1, 0, 0}, "优惠名称必须填写！"},
      {{"九折", 0, 0, 0, 0}, "实际存款=所存金额的系数必须大于0！"},
      {{"返现", 1, 1, 500, 0}, "累计消费 和 转换现金必须大于0！"},
      {{"九五存款", 0, 1.2, 0, 0}, "优惠编号或名称已经存在，不能重复添加！"},
  };
  for (const Case& c : refused)
    EXPECT_EQ(userErrorText([&] { members::addMethod(db(), c.in); }), c.refusal) << c.in.name.toStdString();
  // The two 9s have no meaning for kind 0 and are stored as 0.
  const QString deposit = members::addMethod(db(), {"存一送一", 0, 1.15, 9, 9});
  // For kind 1 the multiplier 7 is ignored and stored as 1, while 500 and 20 are kept.
  const QString spend = members::addMethod(db(), {"返现", 1, 7, 500, 20});
  const QString bonus = members::addMethod(db(), {"充值送", 2, 3, 0, 0});
  EXPECT_EQ(userErrorText([&] { members::addMethod(db(), {"再送", 2, 1, 0, 0}); }), "充值赠送只能增加一次！");
  const struct {
    QString sn;
    const char *note, *kindName;
    double yh1, yh2, yh3;
  } stored[] = {{deposit, "实际款=所付存款*1.15", "存款优惠", 1.15, 0, 0},
                {spend, "累计消费 500 元，转换现金 20 元", "消费金额转现金", 1, 500, 20},
                {bonus, "充值赠送金额", "充值赠送", 1, 0, 0}};
  for (const auto& s : stored) {
    SCOPED_TRACE(s.note);
    EXPECT_EQ(text("select hh_note from qmx_hyyh where hh_sn=?", {s.sn}), s.note);
    EXPECT_EQ(text("select hh_zlname from qmx_hyyh where hh_sn=?", {s.sn}), s.kindName);
    // Three columns are compared as one number: for the spend method 1 + 500*1000 + 20*1000000 =
    // 20500001.
    EXPECT_EQ(number("select hh_yh1+hh_yh2*1000+hh_yh3*1000000 from qmx_hyyh where hh_sn=?", {s.sn}),
              s.yh1 + s.yh2 * 1000 + s.yh3 * 1000000);
  }
  // A change keeps the kind; a kind-2 method stays at multiplier 1.
  members::modifyMethod(db(), bonus, {"充值大送", 0, 5, 0, 0});
  EXPECT_EQ(text("select hh_name||'/'||hh_note from qmx_hyyh where hh_sn=?", {bonus}), "充值大送/充值赠送金额");
  EXPECT_EQ(number("select hh_yh1 from qmx_hyyh where hh_sn=?", {bonus}), 1);
  // The name is taken by the method stored in spend. Being unique matters on a change as well as
  // on an addition.
  EXPECT_EQ(userErrorText([&] { members::modifyMethod(db(), bonus, {"返现", 2, 1, 0, 0}); }), "优惠名称已经存在，不能重复！");
  EXPECT_EQ(userErrorText([&] { members::modifyMethod(db(), "100001", {"x", 0, 1, 0, 0}); }), "该优惠选项是系统默认，不能修改！");

  Member m("200001", "甲");
  // A member on this method blocks its deletion below, while the deposit method has no member and
  // can be deleted.
  m.method = spend;
  addMember(m);
  EXPECT_EQ(userErrorText([&] { members::deleteMethod(db(), "100001"); }), "该优惠选项是系统默认，不能删除！");
  EXPECT_EQ(userErrorText([&] { members::deleteMethod(db(), spend); }), "该优惠选项已存在会员信息，不能删除！");
  members::deleteMethod(db(), deposit);
  EXPECT_EQ(count("select count(*) from qmx_hyyh where hh_sn=?", {deposit}), 0);
}

TEST_F(CardSettingsTest, ASecondBonusMethodIsRefusedAtTheChoiceAndItsButtonOpensTheRules) {
  auto& add = forms::get<TF_Hyyh_Add>();
  add.FormActivate();
  EXPECT_EQ(add.edtMultiplier->value(), 1);
  // The test data's own bonus method is still there, so the refusal comes as soon as the kind is
  // chosen and not first on saving.
  add.kindChosen(2);
  EXPECT_EQ(messages->texts(), QStringList{"充值赠送只能增加一次！"});
  EXPECT_FALSE(add.btnOK->isEnabled());

  auto& w = forms::get<TF_Hyksz>();
  w.FormActivate();
  // Counted beforehand so that leaving the dialog through its bonus button can be shown to add no
  // method.
  const qint64 methods = count("select count(*) from qmx_hyyh");
  // The script repeats the refused choice and then takes the way out that stays open: the button
  // leading on to the window of bonus rules.
  scripts["TF_Hyyh_Add"] = [](QWidget& d) {
    auto& dlg = static_cast<TF_Hyyh_Add&>(d);
    dlg.edtName->setText("又一个");
    dlg.kindChosen(2);
    dlg.btnBonusClick();
  };
  w.methodAddClick();
  EXPECT_EQ(count("select count(*) from qmx_hyyh"), methods);
  EXPECT_EQ(shownWindows, (QStringList{"TF_Hyyh_Add", "TF_Hyzs"}));
  // The text handed from one window to the next must be used up, or it would still be there for a
  // later window.
  EXPECT_TRUE(state::handOverText.isEmpty());

  // The built-in method and level are refused before any dialog.
  shownWindows.clear();
  messages->clear();
  // The click handlers act on the focused row, so the built-in rows are focused first.
  w.gridMethods->focusValue("hh_sn", "100001");
  w.gridLevels->focusValue("hl_sn", "100001");
  // Running each handler through the guard turns its refusal into a shown message, so the loop
  // reaches all three and their order can be compared.
  for (auto run : {&TF_Hyksz::methodModiClick, &TF_Hyksz::levelModiClick, &TF_Hyksz::levelDeleClick})
    ui::guard(&w, [&] { (w.*run)(); });
  EXPECT_EQ(messages->texts(), (QStringList{"该优惠选项是系统默认，不能修改！", "该会员等级是系统默认，不能修改！",
                                            "该会员等级是系统默认，不能删除！"}));
  EXPECT_TRUE(shownWindows.isEmpty());
  Member m("200001", "甲");
  addMember(m);  // on level 100002
  EXPECT_EQ(userErrorText([&] { members::deleteLevel(db(), "100002"); }), "该等级已存在会员信息，不能删除！");
}

TEST_F(CardSettingsTest, BonusRulesAreOnePerAmountToTheCentWithTheirNotes) {
  // Starts from no rules, so the amounts 100, 1000 and 500 cannot collide with existing ones.
  db().exec("delete from qmx_hyczzs");
  // The fields are the amount paid, the bonus, the mode and the monthly share. Mode 0 pays the
  // bonus at once, so the share of 5 is stored as 0.
  const QString once = members::addRule(db(), {100, 20, 0, 5});
  EXPECT_EQ(userErrorText([&] { members::addRule(db(), {100.00, 30, 0, 0}); }), "充值金额已经存在，请重新输入！");
  // 100.004 is 100.00 to the cent and therefore the same amount, although the two doubles differ.
  EXPECT_EQ(userErrorText([&] { members::addRule(db(), {100.004, 30, 0, 0}); }), "充值金额已经存在，请重新输入！");
  EXPECT_EQ(userErrorText([&] { members::addRule(db(), {-1, 0, 0, 0}); }), "充值金额 赠送金额不能为负数！");
  EXPECT_EQ(userErrorText([&] { members::addRule(db(), {50, -1, 0, 0}); }), "充值金额 赠送金额不能为负数！");
  const QString monthly = members::addRule(db(), {1000, 240, 1, 20});
  const QString spend = members::addRule(db(), {500, 60, 2, 5});
  // One case per mode. The note is built from the amounts and the mode, so a change of wording or
  // number format shows up here.
  const struct {
    QString sn;
    const char *note, *txt;
    double myje;
  } cases[] = {{once, "充值100元赠送20元", "充值后立即全额赠送", 0},
               {monthly, "充值1000元赠送240元，按月赠送，每月10日自动到账：20元", "充值后按月赠送", 20},
               {spend, "充值500元赠送60元，按月赠送，每月消费时到账：5元，当月不消费即作废",
                "充值后按月消费赠送(当月不消费即作废)", 5}};
  for (const auto& c : cases) {
    EXPECT_EQ(text("select hs_note from qmx_hyczzs where hs_sn=?", {c.sn}), c.note);
    EXPECT_EQ(text("select hs_txt from qmx_hyczzs where hs_sn=?", {c.sn}), c.txt);
    EXPECT_EQ(number("select hs_myje from qmx_hyczzs where hs_sn=?", {c.sn}), c.myje);
  }
  // 1000 belongs to the monthly rule, so another rule cannot move to it.
  EXPECT_EQ(userErrorText([&] { members::modifyRule(db(), spend, {1000, 1, 0, 0}); }), "充值金额不能重复，请重新输入！");
  members::modifyRule(db(), spend, {500, 80, 0, 9});  // its own amount is no repeat

  auto& dlg = forms::get<TF_Hyzs_Sele>();
  // The mode and the rule's number must both be set before activation, which loads the stored rule
  // into the fields.
  state::editMode = "modi";
  dlg.editSn = monthly;
  dlg.FormActivate();
  EXPECT_EQ(dlg.edtCz->value(), 1000);
  EXPECT_EQ(dlg.cbMode->currentIndex(), 1);
  EXPECT_FALSE(dlg.edtMonthly->isHidden());
  // Switching to mode 0 hides the monthly share, and the saved note then loses its monthly part.
  dlg.cbMode->setCurrentIndex(0);
  EXPECT_TRUE(dlg.edtMonthly->isHidden());
  ASSERT_TRUE(dlg.btnOKClick());
  EXPECT_EQ(text("select hs_note from qmx_hyczzs where hs_sn=?", {monthly}), "充值1000元赠送240元");
  // The edit mode is global and would otherwise reach the next test.
  state::editMode.clear();
}

TEST_F(CardSettingsTest, PointsAndMemberDaysAreCheckedAndAMemberDayWithoutDiscountIsNone) {
  using P = members::PointsSettings;
  // Fills just one of the two date ranges, the monthly one for day 1 and the single one for any
  // other day; the other range keeps its defaults.
  auto with = [](int day, const char* a, const char* b, double zk) {
    P p;
    p.memberDay = day;
    (day == 1 ? p.monthlyFrom : p.onceFrom) = a;
    (day == 1 ? p.monthlyTo : p.onceTo) = b;
    p.dayDiscount = zk;
    return p;
  };
  // The last three fields are what the row must hold afterwards: the kind of member day, the
  // monthly start and the single start. A refused save must leave the reset values.
  struct Case {
    P in;
    const char* refusal;
    int hyr;
    const char *my1, *hyr1;
  } cases[] = {
      {with(1, "05", "21", 0.8), "", 1, "05", ""},
      {with(1, "21", "05", 0.8), "每月的会员日截止日期不能小于起始日期！", 0, "", ""},
      {with(2, "2026-03-01", "2026-03-02", 0.9), "", 2, "", "2026-03-01"},
      {with(2, "2026-03-02", "2026-03-01", 0.9), "单次会员日截止日期不能小于起始日期！", 0, "", ""},
      {with(1, "05", "21", 1), "", 0, "", ""},  // no discount: no member day
      {with(1, "05", "21", 0), "", 0, "", ""},
      {with(1, "05", "21", 1.2), "折扣必须是0--1之间的数字！", 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in.monthlyFrom.toStdString() + c.in.onceFrom.toStdString() + std::to_string(c.in.dayDiscount));
    // Reset before each case, so that a value left by an earlier save cannot pass for a result of
    // this one.
    db().exec("update qmx_jfsz set jf_hyr=0, jf_hyrmy1='', jf_hyr1=''");
    EXPECT_EQ(userErrorText([&] { members::savePointsSettings(db(), c.in); }), c.refusal);
    EXPECT_EQ(count("select jf_hyr from qmx_jfsz"), c.hyr);
    EXPECT_EQ(text("select jf_hyrmy1 from qmx_jfsz"), c.my1);
    EXPECT_EQ(text("select jf_hyr1 from qmx_jfsz"), c.hyr1);
  }
  // Four of the cases were saved, yet there is still one row: settings are updated in place.
  EXPECT_EQ(count("select count(*) from qmx_jfsz"), 1);

  // Through the window: 2.5 per point comes back unchanged, the multiple's
  // dates are kept only with a multiple, and the settings are reloaded.
  db().exec("update qmx_jfsz set jf_mfje=2.5, jf_dbrq1='bad', jf_dbjf=0");
  auto& w = forms::get<TF_Hyksz>();
  w.FormActivate();
  // The stored text 'bad' is no date, so the field falls back to today.
  EXPECT_EQ(w.dtDb1->date(), QDate::currentDate());
  EXPECT_EQ(w.edtMfje->value(), 2.5);
  EXPECT_FALSE(w.edtSrts->isEnabled());
  // Saved while the multiple is 0, so the date shown in the field is not written back.
  ASSERT_TRUE(w.btnSaveClick());
  EXPECT_EQ(messages->texts().last(), "保存成功！");
  EXPECT_EQ(number("select jf_mfje from qmx_jfsz"), 2.5);
  EXPECT_EQ(text("select jf_dbrq1 from qmx_jfsz"), "");
  w.edtDbjf->setValue(2);
  w.dtDb1->setDate(QDate(2026, 5, 1));
  // This choice is checked in the settings held in memory, not in the table, which shows that
  // saving reloads them.
  w.cbJfgz->setCurrentIndex(0);
  ASSERT_TRUE(w.btnSaveClick());
  EXPECT_EQ(text("select jf_dbrq1 from qmx_jfsz"), "2026-05-01");
  EXPECT_EQ(settings::jfJfgz, "0");
}

TEST_F(CardSettingsTest, ClassSpecialPointsReachEveryProductOfTheClassDisabledOnesToo) {
  // G1 and G2 share class 0101, with G2 disabled; G3 in class 0102 must stay untouched.
  const struct {
    const char *sn, *cls;
    int jy;
  } goods[] = {{"G1", "0101", 0}, {"G2", "0101", 1}, {"G3", "0102", 0}};
  for (const auto& g : goods)
    db::insertRow(db(), "qmx_goods", {{"g_sn", g.sn}, {"g_name", g.sn}, {"gc_sn", g.cls}, {"g_jy", g.jy},
                                      {"g_tssp", 0}, {"g_tsjf", 0.0}, {"g_kc", 0.0}});
  EXPECT_EQ(userErrorText([&] { members::setSpecialPoints(db(), "G1", -1, false); }), "积分不能为负数！");
  auto& w = forms::get<TF_Hyksz>();
  w.FormActivate();
  w.showSpecialTab();
  ASSERT_TRUE(w.gridGoods->focusValue("g_sn", "G1"));
  scripts["TF_Hyksz_Add"] = [](QWidget& d) {
    auto& dlg = static_cast<TF_Hyksz_Add&>(d);
    EXPECT_FALSE(dlg.chkClass->isEnabled());  // the list is not filtered by a class
    // Forced on to reach the whole-class branch, which the window keeps closed in this situation.
    dlg.chkClass->setEnabled(true);
    dlg.chkClass->setChecked(true);
    dlg.edtPoints->setValue(3);
    dlg.btnOKClick();
  };
  w.specialAddClick();
  EXPECT_EQ(messages->texts(), QStringList{"此设置将作用于该类别的所有商品，请慎重选择！"});
  // Both products of the class get 3 points. The next count, also 2 but without a product filter,
  // proves that G3 was left out.
  EXPECT_EQ(count("select count(*) from qmx_goods where g_tssp=1 and g_tsjf=3 and g_sn in ('G1','G2')"), 2);
  EXPECT_EQ(count("select count(*) from qmx_goods where g_tssp=1"), 2);
  EXPECT_EQ(w.gridSpecial->recordCount(), 1);  // G2 is disabled: not listed
  // Only G3 is left here: G1 has moved to the special list and G2 is disabled.
  EXPECT_EQ(w.gridGoods->recordCount(), 1);
  // Removing asks for confirmation, so the answer is prepared before the click.
  messages->answer(msg::Answer::Yes);
  w.specialDeleClick();
  EXPECT_EQ(count("select count(*) from qmx_goods where g_tssp<>0 and g_sn='G1'"), 0);
  // G1 is back beside G3.
  EXPECT_EQ(w.gridGoods->recordCount(), 2);
}

}  // namespace
