// The purchase return's line editor through its real widgets: returned
// cells held to the warehouse's stock, the return's arithmetic and what its
// modes write.
#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/matrixmodel.h"
#include "posting/store/documentstore.h"
#include "purchasing/cgth_sele.h"
#include "tests/support/fixture.h"

namespace {

// The editor takes its mode and product from global state and its document and line from the
// opener, then loads on FormActivate. In mode "cgth_add" OK adds a line to the scratch table
// qmx_tempspxf; in mode "cgth" it rewrites an existing return line and its cells. Before writing,
// OK checks that something is returned and, unless csKc is "1", that each cell has the stock for
// it. Quantities go in through the input model, prices through edit(), so that the handlers run as
// they do for a user.
class CgthSele : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    state::curOperatorName = "张三";
    db().exec("insert into qmx_color (color_sn,color_name) values ('01','红'),('02','蓝')");
    db().exec("insert into qmx_colorz2 (colorz_sn,color_sn) values ('C1','01'),('C1','02')");
    db().exec("insert into qmx_cm (cm_sn,cm_name) values ('M','M'),('L','L')");
    db().exec("insert into qmx_cmz2 (cmz_sn,cm_sn) values ('S1','M'),('S1','L')");
    db().exec("insert into qmx_goods (g_sn,g_name,g_pjjj,g_scjj,g_jj,cmz_sn,colorz_sn,g_jy,g_kc) values "
              "('G1','衬衫',100,90,80,'S1','C1',0,5)");
    // 红 M holds 3, 蓝 L holds 2; 红 L and 蓝 M hold nothing.
    db().exec("insert into qmx_tkc (g_sn,ck_sn,color_sn,cm_sn,t_sl) values ('G1','100001','01','M',3),"
              "('G1','100001','02','L',2)");
    settings::csTax = "0";
    // Returns are held to stock by default here; a case that needs otherwise sets "1" itself.
    settings::csKc = "0";
  }
  void TearDown() override {
    state::resetHandOver();
    state::curOperatorName.clear();
    settings::resetDefaults();
    ProgramFolderTest::TearDown();
  }

  // Everything is handed over before FormActivate reads it. A line id of 0 goes with adding;
  // changing a line needs its real id.
  void open(const QString& mode, qint64 lineId = 0) {
    state::editMode = mode;
    state::curGoodsSn = "G1";
    form.setOpener({"CT26121610001", "2026-12-16", "100001", lineId, 0, 0});
    form.FormActivate();
  }
  // Rows are colours and columns sizes, counted from 0: (0, 0) is red M, (1, 1) blue L. The model
  // has a heading row and column in front, hence the + 1.
  void type(int row, int col, double qty) {
    MatrixModel* m = form.inputModel();
    m->setData(m->index(row + 1, col + 1), QString::number(qty), Qt::EditRole);
  }
  // QLineEdit does not emit textEdited when its text is set by code, so the signal is sent by
  // hand; without it the recalculation would not run.
  static void edit(QLineEdit* e, const QString& text) {
    e->setText(text);
    emit e->textEdited(text);
  }
  int scratchLines() { return db().scalar("select count(*) from qmx_tempspxf").toInt(); }

  TF_Cgth_Sele form;
};

// Blue L is given 5 of 2 first and red L 1 of 0 second, yet red L is reported: cells are checked
// from the top row down, not in the order typed, and the check stops at the first bad one. With
// csKc "1" even 9 of 3 passes.
TEST_F(CgthSele, ReturnedCellsAreHeldToTheStockOfTheirCell) {
  struct Fill {
    int row, col;
    double qty;
  };
  struct Case {
    const char* name;
    const char* csKc;
    std::vector<Fill> cells;
    QString message;  // empty: written
    int row, col;     // the cell made current
  };
  const QString over = "退货数量不能大于库存数量，重新输入！", none = "库存为0不允许退货，重新输入！";
  const Case cases[] = {
      {"all the stock of a cell", "0", {{0, 0, 3}, {1, 1, 2}}, "", 0, 0},
      {"one above the stock", "0", {{0, 0, 4}}, over, 0, 0},
      {"a cell without stock", "0", {{1, 0, 1}}, none, 1, 0},
      {"the upper of two bad cells", "0", {{1, 1, 5}, {0, 1, 1}}, none, 0, 1},
      {"returns at zero stock allowed", "1", {{0, 0, 9}, {0, 1, 1}}, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings::csKc = c.csKc;
    messages->clear();
    // Accepted lines stay in the scratch table from case to case, so only the difference counts.
    const int before = scratchLines();
    open("cgth_add");
    for (const Fill& f : c.cells) type(f.row, f.col, f.qty);
    form.btnOKClick();
    if (c.message.isEmpty()) {
      EXPECT_EQ(messages->texts(), QStringList());
      EXPECT_EQ(scratchLines(), before + 1);
    } else {
      EXPECT_EQ(messages->texts(), QStringList{c.message});
      EXPECT_EQ(scratchLines(), before);
      // The offending cell becomes the current one, ready to be typed over.
      EXPECT_EQ(form.StringGridIn->currentIndex(), form.inputModel()->index(c.row + 1, c.col + 1));
    }
  }
}

TEST_F(CgthSele, NothingReturnedIsRefused) {
  open("cgth_add");
  form.btnOKClick();
  EXPECT_EQ(messages->texts(), QStringList{"数量必须大于0，重新输入！"});
  EXPECT_EQ(scratchLines(), 0);
}

TEST_F(CgthSele, ALineOfTheReturnTakesItsAmountsFromPriceTaxAndDiscount) {
  auto store = posting::DocumentStore::forPrefix(db(), "CT");
  posting::LineInput start;
  start.goodsSn = "G1";
  // The line starts with 1 piece at 50, total 50, so every amount checked later must come from the
  // edit.
  start.amounts = {50, 0, 50, 1, 1, 50, 0, 50};
  start.cells = {{"01", "M", 1}};
  const qint64 line = store.addLine("CT26121610001", "2026-12-16", start).lineId;

  open("cgth", line);
  EXPECT_EQ(form.windowTitle(), "商品信息(采购退货)(商品编号:G1,商品名称:衬衫,当前库存:5)");
  EXPECT_EQ(form.tgpjjj->text(), "50");
  EXPECT_EQ(form.quantities().total(), 1);
  // Moves the quantity from red M to blue L, which shows whether a cell set to 0 is removed.
  type(0, 0, 0);
  type(1, 1, 2);
  edit(form.tgpjjj, "100");
  edit(form.ttax, "13");
  EXPECT_EQ(form.ttaxdj->text(), "113");
  edit(form.tdzl, "0.9");
  form.btnOKClick();
  EXPECT_EQ(messages->texts(), QStringList());

  const auto r = db().query("select * from qmx_thsp where id=?", {line});
  EXPECT_DOUBLE_EQ(r.number(0, "th_sl"), 2);
  // 2 x 100 x 0.9 = 180, tax at 13 percent is 23.4, together 203.4. The taxed unit price stays
  // 113, as the discount goes into the amounts and not into it.
  EXPECT_DOUBLE_EQ(r.number(0, "th_je"), 180);
  EXPECT_DOUBLE_EQ(r.number(0, "th_taxje"), 23.4);
  EXPECT_DOUBLE_EQ(r.number(0, "th_zje"), 203.4);
  EXPECT_DOUBLE_EQ(r.number(0, "th_taxdj"), 113);
  const auto cells = db().query("select color_sn, cm_sn, t_sl, tid from qmx_thspmx");
  // One cell is left: the old red M is gone, and blue L hangs on the same line id, so the line was
  // changed in place.
  ASSERT_EQ(cells.size(), 1);
  EXPECT_EQ(cells.text(0, "color_sn") + cells.text(0, "cm_sn") + cells.text(0, "t_sl"), "02L2");
  EXPECT_EQ(cells.value(0, "tid").toLongLong(), line);
}

// Price and taxed price set each other, so a typed one must not be overwritten by its own result:
// "113.0" would turn into "113". In the other direction 200 x 1.13 gives 226.
TEST_F(CgthSele, ATypedTaxedPriceSetsThePriceWithoutComingBackToItself) {
  open("cgth_add");
  edit(form.ttax, "13");
  edit(form.ttaxdj, "113.0");
  EXPECT_EQ(form.tgpjjj->text(), "100");
  EXPECT_EQ(form.ttaxdj->text(), "113.0") << "the price set from it must not recompute it";
  edit(form.tgpjjj, "200");
  EXPECT_EQ(form.ttaxdj->text(), "226");
}

}  // namespace
