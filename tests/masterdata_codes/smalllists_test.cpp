/*
 * Drives the unit, brand and express company lists through their own buttons and checks the
 * outcome in the database. A list button opens an add dialog, so a test first stores a script for
 * it in `scripts`, under the dialog's class name; the script types a name, presses OK and reports
 * through a bool that the test reads after the click. Warnings collect in `messages`, and the
 * answer to a delete question has to be set before the button is pressed.
 */
#include <QLineEdit>
#include <QPushButton>

#include "masterdata/codes/dwgl.h"
#include "masterdata/codes/dwgl_add.h"
#include "masterdata/codes/kdgs.h"
#include "masterdata/codes/kdgs_add.h"
#include "masterdata/codes/ppcs.h"
#include "masterdata/codes/ppcs_add.h"
#include "platform/report/designer.h"
#include "platform/ui/forms.h"
#include "tests/masterdata_codes/codesfixture.h"

namespace {

// The name is captured by value but the result by pointer, so the caller's bool must outlive the
// click that runs the script. The cast is unchecked: use this only for dialogs derived from
// lists::EditDialog whose first QLineEdit is the name.
std::function<void(QWidget&)> typeAndSave(const QString& name, bool* accepted) {
  return [name, accepted](QWidget& w) {
    auto* d = static_cast<lists::EditDialog*>(&w);
    w.findChild<QLineEdit*>()->setText(name);
    *accepted = d->btnOKClick();
  };
}

}  // namespace

TEST_F(CodesTest, UnitsMayRepeatAndComeNewestFirst) {
  TF_Dwgl& list = forms::get<TF_Dwgl>();
  list.FormActivate();
  bool ok = false;
  scripts["TF_Dwgl_Add"] = typeAndSave(" ", &ok);
  list.button("增加")->click();
  EXPECT_FALSE(ok);
  EXPECT_EQ(messages->texts(), QStringList{"单位名称必须填写！"});
  for (int i = 0; i < 2; ++i) {
    // The blanks around the name are dropped on saving: the count below looks for '双' without them
    // and finds both rows.
    scripts["TF_Dwgl_Add"] = typeAndSave(" 双 ", &ok);
    list.button("增加")->click();
    EXPECT_TRUE(ok);
  }
  EXPECT_EQ(list.currentText("dw_sn"), "100004");
  EXPECT_EQ(list.dataset().text(0, "dw_name"), "双");
  EXPECT_EQ(db().scalar("select count(*) from qmx_dw where dw_name = '双'").toInt(), 2);
  // "确定" hands the selected unit back; deleting leaves products alone.
  makeProduct("G1", "衬衫", "P", "100001", "100001");
  messages->answer(msg::Answer::Yes);
  list.focusRow("dw_name", "件");
  list.button("删除")->click();
  EXPECT_EQ(db().scalar("select count(*) from qmx_dw where dw_name = '件'").toInt(), 0);
  // The product holds the unit's name as text in its own row, so removing the row from qmx_dw does
  // not reach it.
  EXPECT_EQ(db().scalar("select dw_name from qmx_goods where g_sn = 'G1'").toString(), "件");
}

TEST_F(CodesTest, BrandsRefuseRepeatsAndHideTheDefault) {
  TF_Ppcs& list = forms::get<TF_Ppcs>();
  list.FormActivate();
  // focusRow returns false when no row matches, which shows that brand 100001 is kept out of the
  // list.
  EXPECT_FALSE(list.focusRow("pp_sn", "100001"));
  const int before = list.dataset().recordCount();
  struct Case {
    QString typed;
    bool accepted;
    QString message;
  };
  // The order counts: " 新牌" is a repeat only because the case before it saved "新牌", and only once
  // its leading blank is trimmed.
  const Case cases[] = {{"  ", false, "品牌厂商必须填写！"}, {"新牌", true, ""}, {" 新牌", false, "品牌厂商不能重复！"}};
  for (const Case& c : cases) {
    messages->clear();
    // Starts as the opposite of the expected result, so a script that never ran fails the check.
    bool ok = !c.accepted;
    scripts["TF_Ppcs_Add"] = typeAndSave(c.typed, &ok);
    list.button("增加")->click();
    EXPECT_EQ(ok, c.accepted) << c.typed.toStdString();
    EXPECT_EQ(messages->last(), c.message);
  }
  EXPECT_EQ(list.dataset().recordCount(), before + 1);
  EXPECT_EQ(db().scalar("select pp_jm from qmx_ppcs where pp_name = '新牌'").toString(), "XP");
  messages->answer(msg::Answer::Yes);
  list.focusRow("pp_name", "新牌");
  list.button("删除")->click();
  EXPECT_EQ(list.dataset().recordCount(), before);
}

TEST_F(CodesTest, ExpressCompaniesNumberOnAndTheirWaybillOpensInTheDesigner) {
  TF_Kdgs& list = forms::get<TF_Kdgs>();
  list.FormActivate();
  const QString existing = list.dataset().text(0, "kg_name");
  bool ok = true;
  scripts["TF_Kdgs_Add"] = typeAndSave(existing, &ok);
  list.button("增加")->click();
  EXPECT_FALSE(ok);
  EXPECT_EQ(messages->last(), "公司名称已经存在！");
  scripts["TF_Kdgs_Add"] = typeAndSave("飞速快递", &ok);
  list.button("增加")->click();
  EXPECT_TRUE(ok);
  EXPECT_EQ(db().scalar("select kg_sn from qmx_kdgs where kg_name = '飞速快递'").toString(), "1024");

  list.focusRow("kg_sn", "1024");
  // Saving a row under its unchanged name must pass, so the check for repeats has to leave out the
  // row being edited.
  scripts["TF_Kdgs_Add"] = typeAndSave("飞速快递", &ok);
  list.button("修改")->click();
  EXPECT_TRUE(ok);  // its own name
  messages->clear();
  scripts["TF_Kdgs_Add"] = typeAndSave(existing, &ok);
  list.button("修改")->click();
  EXPECT_FALSE(ok);
  EXPECT_EQ(messages->texts(), QStringList{"公司名称不能重复！"});

  QString opened;
  // Stands in for showing the designer and joins both file names, so the check below accepts the
  // path in either of them.
  list.showDesigner = [&](report::Designer& d) { opened = d.proposedFileName() + "|" + d.fileName(); };
  list.focusRow("kg_sn", "1024");
  list.button("表单设计")->click();
  EXPECT_TRUE(opened.contains("report/kd1024.fr3")) << opened.toStdString();

  // "确定" hands the chosen company back to the waybill selection.
  scripts["TF_Kdgs"] = [](QWidget& w) {
    auto& l = static_cast<TF_Kdgs&>(w);
    l.focusRow("kg_sn", "1024");
    l.btnOKClick();
  };
  // choose() opens the list itself, hence the script under the list's own name instead of the add
  // dialog's.
  EXPECT_EQ(TF_Kdgs::choose(), std::optional<QString>("1024"));
}
