/*
 * Drives the remark template list and its dialog through scripts keyed by class name, which run
 * when that window opens. A script fills the dialog, presses OK and hands the outcome back through
 * a captured variable, while messages records what was shown. The second test uses the same list
 * as a chooser, where state::openerTag decides whether it opens and the current tab decides which
 * text is returned.
 */
#include <QLineEdit>
#include <QTabWidget>

#include "core/state/state.h"
#include "platform/ui/forms.h"
#include "shell/designer/djbz.h"
#include "shell/designer/djbz_add.h"
#include "tests/shell/admin/adminfixture.h"

namespace {

// The script keeps the pointer, so accepted must outlive every click that runs it.
std::function<void(QWidget&)> typeAndSave(const QString& text, bool* accepted) {
  return [text, accepted](QWidget& w) {
    auto& d = static_cast<TF_Djbz_Add&>(w);
    d.edtName->setText(text);
    *accepted = d.btnOKClick();
  };
}

}  // namespace

TEST_F(AdminTest, RemarkTemplatesRefuseEmptyAndDuplicateTexts) {
  TF_Djbz& f = forms::get<TF_Djbz>();
  f.FormActivate();
  bool accepted = false;
  scripts["TF_Djbz_Add"] = typeAndSave("货到付款", &accepted);
  f.btnAddClick();
  EXPECT_TRUE(accepted);
  // Spaces around the text do not count, so this is refused as a duplicate.
  scripts["TF_Djbz_Add"] = typeAndSave("  货到付款 ", &accepted);
  f.btnAddClick();
  EXPECT_FALSE(accepted);
  scripts["TF_Djbz_Add"] = typeAndSave("  ", &accepted);
  f.btnAddClick();
  EXPECT_FALSE(accepted);
  EXPECT_EQ(messages->texts(), (QStringList{"备注信息不能重复！", "备注信息必须填写！"}));
  EXPECT_EQ(text("select dj_sn from qmx_djbz where dj_name='货到付款'"), "100001");

  // Modifying a row under its own text saves; the title says which mode.
  messages->clear();
  ASSERT_TRUE(f.focusRow("dj_sn", "100001"));
  scripts["TF_Djbz_Add"] = [&](QWidget& w) {
    auto& d = static_cast<TF_Djbz_Add&>(w);
    EXPECT_EQ(d.windowTitle(), "修改常用备注信息");
    EXPECT_EQ(d.edtName->text(), "货到付款");
    accepted = d.btnOKClick();
  };
  f.btnModiClick();
  EXPECT_TRUE(accepted);
  EXPECT_TRUE(messages->texts().isEmpty());

  // The answer is set first because the question comes up inside btnDelClick.
  messages->answer(msg::Answer::Yes);
  f.btnDelClick();
  EXPECT_EQ(text("select count(*) from qmx_djbz"), "0");
}

TEST_F(AdminTest, RemarkChooserHandsTheTextToItsOpener) {
  db().exec("insert into qmx_djbz (dj_sn,dj_name,dj_pl) values ('100001','加急',0)");
  for (int i = 1; i <= 15; ++i)
    db().exec("insert into qmx_jhd (j_sn,j_note) values (?,?)", {QString("JH%1").arg(i), QString("备注%1").arg(i)});
  db().exec("insert into qmx_jhd (j_sn,j_note) values ('JH0','')");

  // An unknown opener gets nothing and no window.
  state::openerTag = "kcdb";
  EXPECT_FALSE(TF_Djbz::choose().has_value());
  EXPECT_TRUE(shownWindows.isEmpty());

  state::openerTag = "xs";
  scripts["TF_Djbz"] = [](QWidget& w) {
    auto& f = static_cast<TF_Djbz&>(w);
    EXPECT_EQ(f.tabs->currentIndex(), 0);
    // Only ten of the 15 notes are listed. Rows count from 0, so row 9 is 备注10 and row 2 is 备注3.
    ASSERT_EQ(f.gridHistory->recordCount(), 10);
    EXPECT_EQ(db::valueText(f.gridHistory->model()->value(9, "j_note")), "备注10");
    f.tabs->setCurrentIndex(1);
    f.gridHistory->setCurrentRow(2);
    f.btnOKClick();
  };
  EXPECT_EQ(TF_Djbz::choose(), std::optional<QString>("备注3"));

  state::openerTag = "cgrk";
  // Nothing switches the tab here, so OK returns the template and not a note.
  scripts["TF_Djbz"] = [](QWidget& w) { static_cast<TF_Djbz&>(w).btnOKClick(); };
  EXPECT_EQ(TF_Djbz::choose(), std::optional<QString>("加急"));
  scripts["TF_Djbz"] = [](QWidget&) {};  // closed without a choice
  EXPECT_FALSE(TF_Djbz::choose().has_value());
}
