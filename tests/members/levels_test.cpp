/*
 * Checks how points are turned into a member level, first through the rule functions and then
 * through the dialogs that add and change levels. The tests start from the two default levels,
 * 100001 and 100002, and new ones take the next number, 100003. Levels are found by point range,
 * and the rules differ mainly in what they return when no range fits.
 */
#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "members/hyfl_add.h"
#include "members/hyfl_modi.h"
#include "members/rules/levels.h"
#include "platform/ui/forms.h"
#include "tests/members/membersfixture.h"

namespace {

using LevelsTest = MembersTest;

// The same points go through four rules. With 0 points the member drops from 100002 to 100001, so
// earnedLevel can lower a level; with 1000000 it keeps the one it has.
TEST_F(LevelsTest, EachRuleOverTheDefaultLevels) {
  // An auto-upgrading member on "初级会员" with no points yet.
  Member m("200001", "甲");
  m.autoUpgrade = true;
  addMember(m);
  struct Case {
    qlonglong points;
    const char *range, *entry, *earned, *adjustment;
  } cases[] = {
      {0, "100001", "100001", "100001", "100001"},
      {500, "100002", "100002", "100002", "100002"},
      {1000000, "", "100001", "100002", "100001"},  // no range: lowest bottom, kept, base level
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    EXPECT_EQ(members::rangeLevel(db(), c.points), c.range);
    EXPECT_EQ(members::entryLevel(db(), c.points), c.entry);
    EXPECT_EQ(members::earnedLevel(db(), "200001", c.points), c.earned);
    EXPECT_EQ(members::adjustmentLevel(db(), c.points), c.adjustment);
  }
  db().exec("delete from qmx_hyfl");
  // With no levels left there is no lowest one to fall back on, and the result is "0", not an
  // empty string.
  EXPECT_EQ(members::entryLevel(db(), 5), "0");
}

TEST_F(LevelsTest, AnOverlappingRangeLosesToTheEarlierLevelAndAnInvertedOneHoldsNothing) {
  const QString wide = members::addLevel(db(), {"高级会员", "0.9", 1000, 4999});
  EXPECT_EQ(wide, "100003");
  EXPECT_EQ(members::rangeLevel(db(), 2000), "100002");
  // Level 100002 would also match some of the points tried below, so it goes first. Then 2000
  // falls to the wide level, which shows that it was only hidden before.
  db().exec("delete from qmx_hyfl where hl_sn='100002'");
  const QString inverted = members::addLevel(db(), {"倒置", "0", 500, 100});
  // With bottom 500 and top 100 no value can be both at least 500 and at most 100; both ends and a
  // value between are tried.
  for (qlonglong p : {100, 300, 500}) EXPECT_EQ(members::rangeLevel(db(), p), "") << p;
  EXPECT_EQ(members::rangeLevel(db(), 2000), wide);
  EXPECT_EQ(number("select hl_zk from qmx_hyfl where hl_sn=?", {inverted}), 0);  // a factor of 0 is taken
}

TEST_F(LevelsTest, TheDialogsCheckTheirFieldsThenWriteTheLevel) {
  auto& add = forms::get<TF_Hyfl_Add>();
  add.FormActivate();
  EXPECT_EQ(add.edtZk->text(), "1");
  EXPECT_EQ(add.edtJfxx->text() + "-" + add.edtJfsx->text(), "1-1");
  struct Case {
    const char *name, *factor, *message;
  } refused[] = {{"  ", "1", "分类名称必须填写！"}, {"金卡", "", "折扣必须填写！"}};
  // A name of blanks counts as missing. Messages are cleared for each case so that the comparison
  // sees just that case's refusal.
  for (const Case& c : refused) {
    messages->clear();
    add.edtName->setText(c.name);
    add.edtZk->setText(c.factor);
    EXPECT_FALSE(add.btnOKClick());
    EXPECT_EQ(messages->texts(), QStringList{c.message});
  }
  EXPECT_EQ(count("select count(*) from qmx_hyfl"), 2);

  add.edtName->setText(" 金卡 ");
  add.edtZk->setText("0.85");
  add.edtJfxx->setText("1000");
  add.edtJfsx->setText("4999");
  ASSERT_TRUE(add.btnOKClick());
  EXPECT_EQ(text("select hl_name from qmx_hyfl where hl_sn='100003'"), "金卡");

  auto& modi = forms::get<TF_Hyfl_Modi>();
  // FormActivate loads the level named here, so the number has to be set first.
  modi.editSn = "100003";
  modi.FormActivate();
  EXPECT_EQ(modi.edtZk->text(), "0.85");
  EXPECT_EQ(modi.edtJfsx->text(), "4999");
  modi.edtName->setText("白金卡");
  modi.edtJfsx->setText("9999");
  ASSERT_TRUE(modi.btnOKClick());
  const db::ResultSet r = db().query("select * from qmx_hyfl where hl_sn='100003'");
  ASSERT_EQ(r.size(), 1);
  EXPECT_EQ(r.text(0, "hl_name"), "白金卡");
  EXPECT_EQ(r.number(0, "hl_jfsx"), 9999);
  // The factor was not edited, so it must survive being loaded as text and saved again.
  EXPECT_EQ(r.number(0, "hl_zk"), 0.85);
}

}  // namespace
