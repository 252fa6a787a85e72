#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/state/state.h"
#include "masterdata/codes/cmz.h"
#include "masterdata/codes/colorz.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/ui/forms.h"
#include "tests/masterdata_codes/codesfixture.h"

namespace {

QString column(const grid::GridView* g, const QString& field) {
  QStringList out;
  for (int r : g->rowsInViewOrder()) out << g->model()->value(r, field).toString();
  return out.join(',');
}

std::function<void(QWidget&)> typeName(const QString& name, bool* accepted = nullptr) {
  return [name, accepted](QWidget& w) {
    auto& d = static_cast<groups::GroupNameForm&>(w);
    d.edtName->setText(name);
    const bool ok = d.btnOKClick();
    if (accepted) *accepted = ok;
  };
}

std::function<void(QWidget&)> typeItem(const QString& name, const QString& tm, bool* accepted) {
  return [name, tm, accepted](QWidget& w) {
    auto& d = static_cast<groups::ItemForm&>(w);
    d.edtName->setText(name);
    d.edtTm->setText(tm);
    *accepted = d.btnOKClick();
  };
}

}  // namespace

TEST_F(CodesTest, ColourGroupIsCreatedThenItsMemberEditorOpens) {
  TF_Colorz& list = forms::get<TF_Colorz>();
  list.FormActivate();
  EXPECT_EQ(list.gridGroups->recordCount(), 0);  // the built-in group is never listed
  list.btnAdd2->click();
  EXPECT_EQ(messages->texts(), QStringList{"请先添加颜色组！"});

  struct Case {
    QString name;
    QString message;
  };
  // Enter in the name saves, as "确定" does.
  scripts["TF_Colorz_Add"] = [](QWidget& w) {
    auto& d = static_cast<groups::GroupNameForm&>(w);
    d.show();
    d.edtName->setText("春装");
    QTest::keyClick(d.edtName, Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
  };
  list.btnAdd->click();
  EXPECT_EQ(shownWindows, QStringList({"TF_Colorz_Add", "TF_Colorz_Zl"}));
  EXPECT_EQ(column(list.gridGroups, "colorz_name"), "春装");
  // Captions over the named columns only: no id or note shows.
  EXPECT_EQ(list.gridGroups->visibleColumns(), (QStringList{"colorz_name", "colorz_sn"}));
  EXPECT_EQ(list.gridMembers->visibleColumns(), (QStringList{"color_name", "color_tm"}));
  EXPECT_TRUE(state::openerTag.isEmpty());
  for (const Case& c : {Case{" ", "颜色组名称必须填写！"}, Case{"春装", "颜色组名称不能重复！"}}) {
    messages->clear();
    bool ok = true;
    scripts["TF_Colorz_Add"] = typeName(c.name, &ok);
    list.btnAdd->click();
    EXPECT_FALSE(ok);
    EXPECT_EQ(messages->texts(), QStringList{c.message});
  }

  // Member editor: new colours (a fragment or name taken is refused), then
  // "<<" with a search text adds only the colours shown.
  TF_Colorz_Zl& zl = forms::get<TF_Colorz_Zl>();
  state::openerTag = list.currentGroupSn();
  zl.FormActivate();
  state::openerTag.clear();
  EXPECT_EQ(zl.gridMembers->recordCount(), 0);
  EXPECT_EQ(zl.gridAvailable->recordCount(), 8);  // all but "统一"
  struct ItemCase {
    QString name, tm;
    bool accepted;
    QString message;
  };
  const ItemCase items[] = {{"", "21", false, "颜色名称必须填写！"},
                            {"粉色", "", false, "颜色编码必须填写！"},
                            {"粉色", "00", false, "颜色名称或编码不能重复！"},
                            {"红色", "21", false, "颜色名称或编码不能重复！"},
                            {"粉色", "21", true, ""},
                            {"粉红", "22", true, ""}};
  for (const ItemCase& c : items) {
    messages->clear();
    bool ok = !c.accepted;
    scripts["TF_Color_Add"] = typeItem(c.name, c.tm, &ok);
    zl.btnNewClick();
    EXPECT_EQ(ok, c.accepted) << c.name.toStdString();
    EXPECT_EQ(messages->last(), c.message);
  }
  EXPECT_EQ(zl.gridAvailable->recordCount(), 10);
  zl.edtSearch->setText("FH");  // initials of 粉红
  EXPECT_EQ(column(zl.gridAvailable, "color_name"), "粉红");
  zl.edtSearch->setText("粉");
  zl.btnLeftAClick();
  EXPECT_EQ(column(zl.gridMembers, "color_name"), "粉色,粉红");
  EXPECT_EQ(zl.gridAvailable->recordCount(), 8);

  // Renaming a colour to another's name is refused; its own name with a new
  // fragment is accepted.
  bool ok = true;
  const QString pink = db::valueText(db().scalar("select color_sn from qmx_color where color_name = '粉红'"));
  zl.focusMember(pink);
  scripts["TF_Color_Modi"] = typeItem("粉色", "22", &ok);
  zl.btnModiClick();
  EXPECT_FALSE(ok);
  EXPECT_EQ(messages->last(), "颜色名称或颜色编码重复！");
  zl.focusMember(pink);
  scripts["TF_Color_Modi"] = typeItem("粉红", "23", &ok);
  zl.btnModiClick();
  EXPECT_TRUE(ok);
  EXPECT_EQ(column(zl.gridMembers, "color_tm"), "21,23");

  // A colour in a group cannot be deleted.
  messages->clear();
  zl.focusAvailable(db::valueText(db().scalar("select color_sn from qmx_color where color_name = '红色'")));
  db().exec("insert into qmx_colorz2 (colorz_sn, color_sn) select '100001', color_sn from qmx_color where color_name = '红色'");
  zl.btnDelClick();
  EXPECT_EQ(messages->texts(), QStringList{"该颜色已在颜色组中使用，不能删除！"});
}

// A group in use is known by the products' code column, so a renamed group
// still in use is not deleted; the member editor may still change it.
TEST_F(CodesTest, GroupInUseByCodeCannotBeDeletedOnEitherSide) {
  makeColorGroup("300001", {"51", "52"});
  makeSizeGroup("300001", {"61"});
  makeProduct("G1", "衬衫", "P", "300001", "300001");
  db().exec("update qmx_colorz set colorz_name = '改名' where colorz_sn = '300001'");
  db().exec("update qmx_cmz set cmz_name = '改名' where cmz_sn = '300001'");

  TF_Colorz& colors = forms::get<TF_Colorz>();
  colors.FormActivate();
  EXPECT_EQ(colors.gridMembers->recordCount(), 2);
  colors.btnDele->click();
  colors.btnDele2->click();
  EXPECT_EQ(messages->texts(),
            QStringList({"该颜色组已经有商品在使用，不能删除！", "该颜色组的颜色已经有商品在使用，不能删除！"}));
  TF_Cmz& sizes = forms::get<TF_Cmz>();
  sizes.FormActivate();
  messages->clear();
  sizes.btnDele->click();
  EXPECT_EQ(messages->texts(), QStringList{"该尺码组已经有商品在使用，不能删除！"});
  EXPECT_EQ(db().scalar("select count(*) from qmx_colorz2 where colorz_sn = '300001'").toInt(), 2);

  // Unused: asked, then the group and its memberships go.
  db().exec("delete from qmx_goods where g_sn = 'G1'");
  messages->clear();
  messages->answer(msg::Answer::Yes);
  colors.btnDele->click();
  EXPECT_EQ(messages->texts(), QStringList{"您确定要删除该颜色组吗！"});
  EXPECT_EQ(colors.gridGroups->recordCount(), 0);
  EXPECT_EQ(db().scalar("select count(*) from qmx_colorz2 where colorz_sn = '300001'").toInt(), 0);
}
