/*
 * Tests the contract list: which rows it shows, how it passes work to the edit and view dialogs,
 * and what deleting and exporting do. A fixed set of contracts is inserted for each test and the
 * list is given a fixed today, so period results do not depend on the calendar. Dialogs are
 * replaced by scripts that record the shared `state` strings while they are open. The final tests
 * check the main window's menu entry and the handling of special characters in names.
 */
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "masterdata/contracts/rules/contractstore.h"
#include "masterdata/contracts/htgl.h"
#include "masterdata/contracts/htgl_chakan.h"
#include "platform/grid/gridview.h"
#include "platform/ui/forms.h"
#include "shell/main/mainform.h"
#include "tests/masterdata_contracts/contractsfixture.h"

namespace {


class HtglTest : public ContractsTest {
 protected:
  void SetUp() override {
    ContractsTest::SetUp();
    // Apart from the two ordinary rows 100001 and 100002, each row breaks one condition of the
    // default list: 100003 lies in the previous month, 100004 is a customer contract, 100005 names
    // an unknown employee and 100006 an unknown partner.
    const char* add =
        "insert into qmx_htgl (ht_sn,ht_rq,ht_name,ht_jm,ht_type,u_sn,ghs_sn,gl_djh,ht_fjname,ht_note) "
        "values (?,?,?,?,?,?,?,?,'',?)";
    db().exec(add, {"100001", "2024-03-01", "春季面料", "CJML", "ghs", "100002", "100002", "CJ24030110001", "春季"});
    db().exec(add, {"100002", "2024-03-05", "辅料", "FL", "ghs", "100001", "100001", "", ""});
    db().exec(add, {"100003", "2024-02-20", "上月合同", "SYHT", "ghs", "100002", "100002", "", ""});
    db().exec(add, {"100004", "2024-03-02", "门店供货", "MDGH", "kh", "100002", "100002", "", ""});
    db().exec(add, {"100005", "2024-03-03", "无人经办", "WRJB", "ghs", "999999", "100002", "", ""});
    db().exec(add, {"100006", "2024-03-03", "单位已删", "DWYS", "ghs", "100002", "999999", "", ""});
  }
  TF_Htgl& list() {
    TF_Htgl& l = forms::get<TF_Htgl>();
    // Must be set before FormActivate, which derives the initial period from it.
    l.today = [] { return kToday; };
    l.FormActivate();
    return l;
  }
  QStringList codes(TF_Htgl& l) {
    QStringList out;
    for (int r : l.shownRows()) out << l.dataset().text(r, "ht_sn");
    return out;
  }
  // The caption must match exactly, including the & of the shortcut. One that matches nothing
  // triggers nothing and leaves the old period in place.
  void preset(TF_Htgl& l, const QString& caption) {
    for (QAction* a : l.periodMenu->actions())
      if (a->text() == caption) a->trigger();
  }
};

}  // namespace

TEST_F(HtglTest, ListsTheTypesContractsOfThePeriodNewestFirstAndSearchesPartners) {
  // This global outlives the form and the test, so it is set explicitly here and put back at the
  // end.
  settings::csHt = "0";
  TF_Htgl& l = list();
  // The default period runs from the first of the month to today, here 1 to 5 March.
  EXPECT_EQ(l.tdate11->date(), QDate(2024, 3, 1));
  EXPECT_EQ(l.tdate12->date(), kToday);
  // Contracts whose employee or partner is gone are not listed.
  EXPECT_EQ(codes(l), QStringList({"100002", "100001"}));
  EXPECT_EQ(l.dataset().text(l.shownRows()[1], "ghs_name"), "华南面料厂");
  EXPECT_EQ(l.dataset().text(l.shownRows()[1], "u_name"), "张经办");
  EXPECT_EQ(l.grid()->visibleColumns(),
            QStringList({"ht_sn", "ht_name", "ghs_name", "ht_rq", "u_name", "ht_fjname", "ht_path"}));
  EXPECT_EQ(l.grid()->recordCountText(), "记录数：2");

  struct Case {
    const char* key;
    QStringList expected;
  };
  // The keys cover the partner's short code in lower case, the partner's name and number, and the
  // contract's own short code and name. "100001" finds contract 100002, whose partner has that
  // number, and not the contract numbered 100001. "100%" must find nothing: as a pattern it would
  // match every partner number starting with 100.
  const Case cases[] = {{"hnmlc", {"100001"}}, {"华南", {"100001"}}, {"100001", {"100002"}},
                        {"cjml", {"100001"}},  {"辅", {"100002"}},   {"100%", {}}};
  for (const Case& c : cases) {
    l.tkey->setText(c.key);
    l.btnSearch1Click();
    EXPECT_EQ(codes(l), c.expected) << c.key;
  }
  l.tkey->clear();
  preset(l, "所有时间(&A)");
  // Without a period the February contract joins, while 100005 and 100006 stay out because their
  // employee or partner is missing.
  EXPECT_EQ(codes(l), QStringList({"100003", "100002", "100001"}));
  preset(l, "上月(&Z)");
  EXPECT_EQ(l.tdate11->date(), QDate(2024, 2, 1));
  // The last day is worked out from the calendar: 2024 is a leap year, so February ends on the
  // 29th.
  EXPECT_EQ(l.tdate12->date(), QDate(2024, 2, 29));
  EXPECT_EQ(codes(l), QStringList({"100003"}));
  preset(l, "本月(&Y)");
  EXPECT_EQ(l.tdate12->date(), kToday);

  l.comType->setCurrentIndex(1);  // a change of type searches at once
  EXPECT_EQ(codes(l), QStringList({"100004"}));
  // Partner 100002 is now looked up among the customers; as a supplier the same number is 华南面料厂.
  EXPECT_EQ(l.dataset().text(l.shownRows()[0], "ghs_name"), "东方服饰");

  settings::csHt = "1";
  // Activating again reads the setting anew and also returns the type to suppliers.
  l.FormActivate();
  EXPECT_TRUE(l.grid()->isColumnVisible("gl_djh"));
  EXPECT_EQ(l.comType->currentIndex(), 0);
  settings::csHt = "0";
}

TEST_F(HtglTest, AddModifyAndViewHandTheirValuesOverAndClearThemAfterwards) {
  TF_Htgl& l = list();
  QStringList seen;
  scripts["TF_Htgl_Sele"] = [&seen](QWidget&) {
    // The strings are read while the dialog is open because they are cleared once it closes.
    seen << state::editMode + "/" + state::detailTable + "/" + state::handOverText;
  };
  scripts["TF_Htgl_Chakan"] = [&seen](QWidget& w) {
    auto& v = static_cast<TF_Htgl_Chakan&>(w);
    // For viewing, detailTable carries the contract number, whereas for adding and modifying it
    // carries the type's index.
    seen << state::detailTable + ":" + v.lghsname->text() + "," + v.luser->text() + "," + v.lname->text() + "," +
                v.lnote->text();
  };
  l.button("增加")->click();
  ASSERT_TRUE(l.focusRow("ht_sn", "100001"));
  l.button("修改")->click();
  l.button("查看")->click();
  l.comType->setCurrentIndex(1);
  l.button("增加")->click();
  // In order: add under type 0, modify with the contract number in the third part, view, then add
  // after the switch to type 1.
  EXPECT_EQ(seen, QStringList({"add/0/", "modi/0/100001", "100001:华南面料厂,张经办,春季面料,春季", "add/1/"}));
  EXPECT_TRUE(state::editMode.isEmpty() && state::detailTable.isEmpty() && state::handOverText.isEmpty());
}

TEST_F(HtglTest, DeleteAsksFirstThenUnlinksTheReceiptAndReloads) {
  db().exec("insert into qmx_jhd (j_sn, ht_sn) values ('CJ24030110001','100001')");
  TF_Htgl& l = list();
  ASSERT_TRUE(l.focusRow("ht_sn", "100001"));
  // The answer has to be set before the click, since the question is asked during it.
  messages->answer(msg::Answer::No);
  l.button("删除")->click();
  EXPECT_EQ(messages->last(), "您确定要删除该合同信息吗！");
  EXPECT_EQ(count("select count(*) from qmx_htgl where ht_sn='100001'"), 1);

  messages->answer(msg::Answer::Yes);
  l.button("删除")->click();
  EXPECT_EQ(count("select count(*) from qmx_htgl where ht_sn='100001'"), 0);
  // The receipt itself stays; only its reference to the contract is emptied.
  EXPECT_EQ(text("select ht_sn from qmx_jhd"), "");
  EXPECT_EQ(codes(l), QStringList({"100002"}));

  // Export writes the shown rows.
  QTemporaryDir out;
  l.chooseExportFile = [&out](QWidget*) { return out.filePath("合同.xlsx"); };
  l.button("导出")->click();
  // QFile reports size 0 for a file that does not exist, so this covers both a missing and an
  // empty export.
  EXPECT_GT(QFile(out.filePath("合同.xlsx")).size(), 0);
}

TEST_F(HtglTest, MainWindowContractButtonOpensTheListUnderItsRight) {
  const TF_MainForm::MenuEntry* e = TF_MainForm::entry("btn_Menu5_Btn2");
  // Both parts are needed before the lines below: the entry is dereferenced and its target called.
  ASSERT_TRUE(e && e->target);
  EXPECT_EQ(e->item, "合同管理");
  EXPECT_EQ(e->module, "rcgl");
  EXPECT_EQ(e->rights, QList<int>({3}));
  EXPECT_NE(qobject_cast<TF_Htgl*>(&e->target()), nullptr);
}

TEST_F(HtglTest, QuotesAndPercentTypedIntoANameAreFoundAsTypedAndNeverStoredRaw) {
  contracts::ContractInput in;
  in.htType = "ghs";
  in.partnerSn = "100002";
  in.employeeSn = "100002";
  // Lies within 1 to 5 March, the period the list starts with, so the saved contract can be found
  // without changing the dates.
  in.date = "2024-03-04";
  in.name = "面料 'A' \"B\" 100%_补充";
  const QString sn = contracts::saveContract(db(), in, "admin").sn;
  const db::ResultSet r = db().query("select ht_name, ht_jm from qmx_htgl where ht_sn=?", {sn});
  // The short code is derived from the name, so it is checked for the same characters.
  for (const char* column : {"ht_name", "ht_jm"})
    for (const char* raw : {"'", "\"", "%"}) EXPECT_FALSE(r.text(0, column).contains(raw)) << column << raw;
  TF_Htgl& l = list();
  // The characters were replaced on saving, so a typed key finds the contract only if the search
  // treats it the same way. The last key also contains an underscore, which LIKE would otherwise
  // read as any one character.
  for (const char* key : {"100%", "'A'", "100%_补"}) {
    l.tkey->setText(key);
    l.btnSearch1Click();
    EXPECT_EQ(codes(l), QStringList({sn})) << key;
  }
}
