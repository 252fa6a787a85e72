// The colour x size line editor through its real widgets: what it loads by
// mode, what its OK writes, and what it refuses before writing.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/matrixmodel.h"
#include "purchasing/cgjh_sele.h"
#include "tests/support/fixture.h"

namespace {

// The seeded colour set C1 gives grid rows 0 to 2 (codes 01, 02, 03) and the size set S1 gives
// columns 0 and 1 (M, L). Tests address cells by these positions, so reordering the seed changes
// what they check.
class CgjhSele : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    state::curOperatorName = "张三";
    // Two colours of one name: only their codes tell their cells apart.
    db().exec("insert into qmx_color (color_sn,color_name) values ('01','红'),('02','蓝'),('03','红')");
    db().exec("insert into qmx_colorz2 (colorz_sn,color_sn) values ('C1','01'),('C1','02'),('C1','03')");
    db().exec("insert into qmx_cm (cm_sn,cm_name) values ('M','M'),('L','L')");
    db().exec("insert into qmx_cmz2 (cmz_sn,cm_sn) values ('S1','M'),('S1','L')");
    db().exec("insert into qmx_goods (g_sn,g_name,g_pjjj,g_scjj,g_jj,cmz_sn,colorz_sn,g_jy,g_kc) values "
              "('G1','衬衫',100,90,12.345,'S1','C1',0,5)");
    // The one stocked cell is colour 03 in size L, so hiding what has no stock must leave just
    // that row and that column.
    db().exec("insert into qmx_tkc (g_sn,ck_sn,color_sn,cm_sn,t_sl) values ('G1','100001','03','L',5)");
    settings::csTax = "0";
    settings::csSprk = "0";
  }
  // State and settings are program-wide, so what a test changed is put back before the next one
  // starts.
  void TearDown() override {
    state::resetHandOver();
    state::curOperatorName.clear();
    settings::resetDefaults();
    ProgramFolderTest::TearDown();
  }

  // An opener without a document number gets the default number, date and warehouse but keeps its
  // three ids, so a test can pass a scratch id alone. Mode and product have to be in the shared
  // state before prepare() runs.
  void open(const QString& mode, TF_Cgjh_Sele::Opener o = {}) {
    state::editMode = mode;
    state::curGoodsSn = "G1";
    if (o.docNo.isEmpty()) o = {"CJ26121610001", "2026-12-16", "100001", o.lineId, o.headerId, o.scratchId};
    form.setOpener(o);
    form.prepare();
  }
  // Quantity cells start at model row 1 and column 1, hence the offsets: type(2, 1, ...) writes
  // index (3, 2), colour 03 in size L.
  void type(int row, int col, const QString& text) {
    MatrixModel* m = form.inputModel();
    m->setData(m->index(row + 1, col + 1), text, Qt::EditRole);
  }
  // QLineEdit emits textEdited for a user's typing but not for setText(), so the signal is sent by
  // hand to set off the recalculation.
  static void edit(QLineEdit* e, const QString& text) {
    e->setText(text);
    emit e->textEdited(text);
  }

  // Built together with the fixture, before SetUp() has seeded the tables; a test therefore calls
  // open() before it reads the form.
  TF_Cgjh_Sele form;
};

// Two pieces at 100 with 13 % tax: taxed price 113, total 2 x 113 = 226, tax 2 x 13 = 26, net 200.
TEST_F(CgjhSele, ANewLineIsWrittenWithItsAmountsAndItsCellsByCode) {
  open("cgjh_new");
  EXPECT_EQ(form.tgpjjj->text(), "100");
  EXPECT_EQ(form.gkc->text(), "5");
  EXPECT_EQ(form.windowTitle(), "商品信息(采购进货)(商品编号:G1,商品名称:衬衫,当前库存:5)");
  type(0, 0, "1");
  type(2, 1, "1");
  edit(form.ttax, "13");
  EXPECT_EQ(form.ttaxdj->text(), "113");
  EXPECT_EQ(form.tzje->text(), "226");
  form.btnOKClick();
  EXPECT_EQ(messages->texts(), QStringList());
  const auto r = db().query("select * from qmx_jhsp");
  ASSERT_EQ(r.size(), 1);
  EXPECT_EQ(r.text(0, "jh_taxdj") + "/" + r.text(0, "jh_zje") + "/" + r.text(0, "jh_taxje") + "/" + r.text(0, "jh_je") +
                "/" + r.text(0, "jh_sl") + "/" + r.text(0, "jh_rksl"),
            "113/226/26/200/2/2");
  EXPECT_EQ(r.text(0, "tid"), r.text(0, "id"));
  const auto c = db().query("select color_sn, cm_sn, t_sl from qmx_jhspmx order by id");
  ASSERT_EQ(c.size(), 2);
  // Colours 01 and 03 are both named 红, so a lookup by name could store the wrong one; the codes
  // 01M and 03L prove that it did not.
  EXPECT_EQ(c.text(0, "color_sn") + c.text(0, "cm_sn") + c.text(1, "color_sn") + c.text(1, "cm_sn"), "01M03L");
  EXPECT_EQ(form.written().docNo, "CJ26121610001");
}

// A hidden tax or discount field takes its caption with it.
TEST_F(CgjhSele, HiddenFieldsTakeTheirCaptionsAlong) {
  settings::csHs = "0";
  settings::csJhzk = "1";
  settings::canSeeCost = true;
  open("cgjh_new");
  auto shownCaptions = [&] {
    QStringList shown;
    // Captions are found through their buddy field. isVisibleTo() answers for a form that is never
    // shown, where isVisible() would be false throughout.
    for (QLabel* l : form.findChildren<QLabel*>())
      if (l->buddy() && l->isVisibleTo(&form)) shown << l->text();
    return shown;
  };
  const QStringList shown = shownCaptions();
  EXPECT_FALSE(form.ttax->isVisibleTo(&form));
  EXPECT_FALSE(shown.contains("税率：") || shown.contains("含税单价：") || shown.contains("%")) << shown.join(",").toStdString();
  EXPECT_TRUE(shown.contains("打折率：") && shown.contains("参考进价：")) << shown.join(",").toStdString();
}

TEST_F(CgjhSele, ItRefusesBeforeWriting) {
  struct Case {
    QString cell, price, discount, message;
  } cases[] = {
      {"", "100", "1", "数量不能为0或负数！"},
      {"2", "abc", "1", "“abc”不是有效的数字，请重新输入！"},
      {"2", "100", "0.9.1", "“0.9.1”不是有效的数字，请重新输入！"},
  };
  for (const Case& c : cases) {
    open("cgjh_new");
    type(0, 0, c.cell);
    edit(form.tgpjjj, c.price);
    edit(form.tdzl, c.discount);
    form.btnOKClick();
    // Messages pile up over the cases, so the newest is compared. value() yields an empty string
    // when there is none, which fails the check instead of crashing.
    EXPECT_EQ(messages->texts().value(messages->texts().size() - 1), c.message);
  }
  EXPECT_EQ(db().scalar("select count(*) from qmx_jhsp").toInt(), 0);
  // Letters and signs are dropped from a quantity cell, and it keeps seven
  // characters.
  type(0, 0, "-3");
  type(0, 1, "12a");
  type(1, 1, "123456789");
  EXPECT_EQ(form.quantities().quantity(0, 0), 3);
  EXPECT_EQ(form.quantities().quantity(0, 1), 12);
  EXPECT_EQ(form.quantities().quantity(1, 1), 1234567);
}

TEST_F(CgjhSele, AStoredLineComesBackInItsOwnCellsAndOkReplacesThem) {
  open("cgjh_add");
  type(2, 1, "4");  // the second 红
  type(1, 0, "2");
  form.btnOKClick();
  const qint64 scratch = form.newScratchId();
  ASSERT_GT(scratch, 0);
  // Just the scratch id is given; open() fills in the rest of the header.
  open("cgjh_modi", {"", "", "", 0, 0, scratch});
  EXPECT_EQ(form.quantities().quantity(2, 1), 4);
  EXPECT_EQ(form.quantities().quantity(0, 1), std::nullopt);
  EXPECT_EQ(form.tsl->text(), "6");
  type(1, 0, "");
  form.btnOKClick();
  const auto c = db().query("select color_sn, cm_sn, t_sl from qmx_tempspxfmx");
  // One row left shows that OK replaced the stored cells: adding to them would have kept the
  // emptied 02/M as well.
  ASSERT_EQ(c.size(), 1);
  EXPECT_EQ(c.text(0, "color_sn") + c.text(0, "cm_sn") + c.text(0, "t_sl"), "03L4");
}

TEST_F(CgjhSele, HidingColoursAndSizesWithoutStockClearsTheQuantities) {
  open("cgjh_new");
  type(0, 0, "3");
  form.chkHide->setChecked(true);
  // setChecked() emits no clicked signal, so the handler is called directly.
  form.chkHideClick();
  EXPECT_EQ(form.tsl->text(), "0");
  EXPECT_TRUE(form.StringGridIn->isRowHidden(1));
  EXPECT_FALSE(form.StringGridIn->isRowHidden(3));
  EXPECT_TRUE(form.StringGridIn->isColumnHidden(1));
  EXPECT_FALSE(form.StringGridIn->isColumnHidden(2));
  form.btnCancelClick();
  EXPECT_FALSE(form.StringGridIn->isRowHidden(1));
}

}  // namespace
