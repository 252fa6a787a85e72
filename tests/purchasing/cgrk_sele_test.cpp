// The stock-in's line editor through its real widgets: it starts from what
// is still open of one purchase line, holds each cell to what was ordered,
// and writes scratch, entry and pending lines.
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>

#include "core/state/state.h"
#include "coreui/matrixmodel.h"
#include "purchasing/cgrk_sele.h"
#include "tests/support/fixture.h"

namespace {

// Drives the line editor by filling its matrix and pressing OK, then reads back the rows it wrote.
// SetUp orders the same goods twice in one receipt and lets a pending stock-in hold part of the
// first line, so quantities must be kept apart by purchase line and not by goods. The open helper
// hands the editor its mode and ids through global state before activating it. Adding a line
// writes to the scratch table, while changing a pending line rewrites the stored row and its
// header total.
class CgrkSele : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    state::curOperatorName = "张三";
    db().exec("insert into qmx_color (color_sn,color_name) values ('01','红'),('02','蓝')");
    db().exec("insert into qmx_colorz2 (colorz_sn,color_sn) values ('C1','01'),('C1','02')");
    db().exec("insert into qmx_cm (cm_sn,cm_name) values ('M','M'),('L','L')");
    db().exec("insert into qmx_cmz2 (cmz_sn,cm_sn) values ('S1','M'),('S1','L')");
    db().exec("insert into qmx_goods (g_sn,g_name,g_pjjj,g_scjj,g_jj,cmz_sn,colorz_sn,g_jy,g_kc) values "
              "('G1','衬衫',100,90,80,'S1','C1',0,0)");
    db().exec("insert into qmx_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_status, j_crk) "
              "values ('CJ2612010001', '100001', '100001', '2026-12-01', 1, 0)");
    // The receipt orders G1 twice: 10 (红M 6, 红L 4), then 3 (红L 3).
    first = purchaseLine(10, {{"01", "M", 6}, {"01", "L", 4}});
    second = purchaseLine(3, {{"01", "L", 3}});
    // A pending stock-in already holds 红M 2 of the first line.
    stockInLine("RK26121500001", first, {{"01", "M", 2}});
    // The header total of 2 agrees with the single line stored above, so a later change of the
    // total can be traced to the editor.
    db().exec("insert into qmx_rkd (gl_djh, rk_rq, rk_zsl, ck_sn, a_name, rk_status) "
              "values ('RK26121500001', '2026-12-15', 2, '100001', '李四', 0)");
  }
  void TearDown() override {
    state::resetHandOver();
    state::curOperatorName.clear();
    ProgramFolderTest::TearDown();
  }

  // The id doubles as id2, the key by which stock-in lines and the editor name this purchase line.
  // It is what separates the two G1 lines.
  qint64 purchaseLine(double qty, const std::vector<posting::CellQty>& cells) {
    const qint64 id = db().scalar("insert into qmx_jhsp (j_sn, g_sn, jh_sl, jh_rksl, jh_qxsl, jh_dj, a_name) "
                                  "values ('CJ2612010001', 'G1', ?, 0, 0, 5, '张三') returning id",
                                  {qty})
                          .toLongLong();
    db().exec("update qmx_jhsp set id2=id, tid=id where id=?", {id});
    for (const auto& c : cells)
      db().exec("insert into qmx_jhspmx (gl_djh, g_sn, color_sn, cm_sn, t_sl, tid) values "
                "('CJ2612010001', 'G1', ?, ?, ?, ?)",
                {c.colorSn, c.sizeSn, c.qty, id});
    return id;
  }
  // Sums the cells for the line quantity, so line and cells agree. No header is written; a caller
  // that needs one adds it. The rows belong to 李四, which lets a test see when the editor puts its
  // own operator on a line.
  qint64 stockInLine(const QString& docNo, qint64 id2, const std::vector<posting::CellQty>& cells) {
    double qty = 0;
    for (const auto& c : cells) qty += c.qty;
    const qint64 id = db().scalar("insert into qmx_rksp (gl_djh, rk_sl, g_sn, a_name, j_sn, id2, t_jhrq) "
                                  "values (?, ?, 'G1', '李四', 'CJ2612010001', ?, '2026-12-15') returning id",
                                  {docNo, qty, id2})
                          .toLongLong();
    db().exec("update qmx_rksp set tid=id where id=?", {id});
    for (const auto& c : cells)
      db().exec("insert into qmx_rkspmx (gl_djh, g_sn, color_sn, cm_sn, t_sl, a_name, tid) "
                "values (?, 'G1', ?, ?, ?, '李四', ?)",
                {docNo, c.colorSn, c.sizeSn, c.qty, id});
    return id;
  }

  // The hand-over fields carry other things than their names say: curGoodsSn takes the purchase
  // line's id2 and detailTable the receipt number. They must be set before FormActivate. A lineId
  // of 0 opens a new line; the same form is reused, so each activation has to start afresh.
  void open(const QString& mode, qint64 id2, qint64 lineId = 0, qint64 scratchId = 0) {
    state::editMode = mode;
    state::curGoodsSn = QString::number(id2);
    state::detailTable = "CJ2612010001";
    form.setOpener({"RK26121600001", "2026-12-16", "100001", lineId, 0, scratchId});
    form.FormActivate();
  }
  // Row: 0 红, 1 蓝; column: 0 M, 1 L.
  void type(int row, int col, double qty) {
    // The matrix has a leading row and column before its cells, hence the + 1 on both: red L at
    // (0, 1) is index (1, 2).
    MatrixModel* m = form.inputModel();
    m->setData(m->index(row + 1, col + 1), QString::number(qty), Qt::EditRole);
  }
  // Shows the cells the editor would save, in grid order with M before L. Empty cells are absent,
  // so a line with nothing open gives an empty string.
  QString startCells() {
    QStringList out;
    for (const auto& c : form.saveGridValueMx()) out << c.colorSn + c.sizeSn + QString::number(c.qty);
    return out.join(" ");
  }
  // Ordered by id, so the result shows the order of writing. The table name is put in by arg
  // because a bound value cannot name a table.
  QString cellsOf(const char* table, qint64 tid) {
    QStringList out;
    for (const auto& r :
         db().query(QString("select color_sn, cm_sn, t_sl from %1 where tid=? order by id").arg(table), {tid}).rows)
      out << r[0].toString() + r[1].toString() + r[2].toString();
    return out.join(" ");
  }

  qint64 first = 0, second = 0;
  TF_Cgrk_Sele form;
};

TEST_F(CgrkSele, ANewLineStartsFromWhatIsStillOpenOfItsOwnPurchaseLine) {
  open("cgjh_add", first);
  EXPECT_EQ(form.windowTitle(), "商品信息(商品入库)(商品编号:G1,商品名称:衬衫)");
  EXPECT_EQ(form.tgldjh->text(), "CJ2612010001");
  EXPECT_EQ(form.tjhsl->text(), "10");
  // The received figure stays 0 because a pending stock-in does not touch it, yet its cells are
  // deducted below: red M 6 - 2 = 4 and red L 4, together 8.
  EXPECT_EQ(form.trksl->text(), "0");
  // The stock matrix holds the ordered quantities, so it totals 10 and ignores the pending 2.
  EXPECT_EQ(form.stock().total(), 10);
  EXPECT_EQ(startCells(), "01M4 01L4");
  EXPECT_EQ(form.tsl->text(), "8");
  // The second line of the same goods counts only its own cells.
  open("cgjh_add", second);
  EXPECT_EQ(startCells(), "01L3");
  EXPECT_EQ(form.stock().total(), 3);
  // A cell taken in beyond its order starts empty, never below zero.
  stockInLine("RK26121500002", second, {{"01", "L", 4}});
  open("cgjh_add", second);
  // 3 ordered less 4 taken in would be -1; the cell is left empty and the quantity field reads 0.
  EXPECT_EQ(startCells(), "");
  EXPECT_EQ(form.tsl->text(), "0");
}

TEST_F(CgrkSele, EachCellIsHeldToWhatWasOrderedAndNothingIsRefused) {
  // The typed cells are put over the starting red M 4 and red L 4, so a cell not named in a case
  // keeps its starting value. A row of -1 means no cell is expected to be made current.
  struct Case {
    const char* name;
    std::vector<std::tuple<int, int, double>> typed;
    QString message;  // empty: written
    int row, col;     // the cell made current
  };
  // The second message is for a cell with no order at all, such as blue M, where any quantity
  // would be too much. The limit is the ordered quantity, not the open one: red M 6 is accepted
  // although 2 are already held elsewhere.
  const QString over = "入库数量不能大于采购数量，重新输入！", none = "采购数量为0不允许入库，重新输入！";
  const Case cases[] = {
      {"red M above its 6", {{0, 0, 7}}, over, 0, 0},
      {"blue M never ordered", {{1, 0, 1}}, none, 1, 0},
      {"nothing at all", {{0, 0, 0}, {0, 1, 0}}, "入库数量必须大于0，重新输入！", -1, -1},
      {"all ordered of red M, a zero left out", {{0, 0, 6}, {0, 1, 0}}, "", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages->clear();
    // Counted anew for each case, so a refusal is measured against the rows present just before
    // it.
    const int before = db().scalar("select count(*) from qmx_tempspxf").toInt();
    open("cgjh_add", first);
    for (const auto& [row, col, qty] : c.typed) type(row, col, qty);
    form.btnOKClick();
    if (c.message.isEmpty()) {
      EXPECT_EQ(messages->texts(), QStringList());
      const auto s = db().query("select * from qmx_tempspxf where id=?", {form.scratchWritten()});
      // The scratch row remembers its purchase line in id3 and its receipt in t_zp, checked next.
      EXPECT_EQ(s.value(0, "id3").toLongLong(), first);
      EXPECT_EQ(s.text(0, "t_zp") + s.text(0, "a_name"), "CJ2612010001张三");
      EXPECT_EQ(s.number(0, "ts_sl"), 6);
      // Red L was typed as 0, so no cell row is written for it and the line quantity is 6.
      EXPECT_EQ(cellsOf("qmx_tempspxfmx", form.scratchWritten()), "01M6");
    } else {
      EXPECT_EQ(messages->texts(), QStringList{c.message});
      EXPECT_EQ(db().scalar("select count(*) from qmx_tempspxf").toInt(), before);
      if (c.row >= 0) {
        // The offending cell becomes current so the operator can retype it; the + 1 offsets are
        // those of the type helper.
        EXPECT_EQ(form.StringGridIn->currentIndex(), form.inputModel()->index(c.row + 1, c.col + 1));
      }
    }
  }
}

TEST_F(CgrkSele, ALineOfAPendingDocumentIsRewrittenAndItsTotalFollowsButAnAuditedOneIsNot) {
  const qint64 line = db().scalar("select id from qmx_rksp where gl_djh='RK26121500001'").toLongLong();
  open("cgjh_modish", first, line);
  // A stored line starts from its own cells, red M 2, and not from what is open of the purchase
  // line. Its date likewise comes from the line, not from the opener's 2026-12-16.
  EXPECT_EQ(startCells(), "01M2");
  EXPECT_EQ(form.tjhrq->date().toString("yyyy-MM-dd"), "2026-12-15");
  type(0, 1, 3);
  form.btnOKClick();
  EXPECT_EQ(messages->texts(), QStringList());
  EXPECT_EQ(cellsOf("qmx_rkspmx", line), "01M2 01L3");
  // Saving puts the current operator on the line in place of 李四, and both line and header total go
  // from 2 to 2 + 3 = 5.
  EXPECT_EQ(db().scalar("select a_name from qmx_rksp where id=?", {line}).toString(), "张三");
  EXPECT_EQ(db().scalar("select rk_sl from qmx_rksp where id=?", {line}).toDouble(), 5);
  EXPECT_EQ(db().scalar("select rk_zsl from qmx_rkd where gl_djh='RK26121500001'").toDouble(), 5);

  db().exec("update qmx_rkd set rk_status=1 where gl_djh='RK26121500001'");
  // An audited document can still be opened in the editor; the refusal comes on OK, and the red L
  // of 3 survives the typed 1.
  open("cgjh_modish", first, line);
  type(0, 1, 1);
  form.btnOKClick();
  EXPECT_EQ(messages->texts(), QStringList{"单据RK26121500001已审核，不能修改！"});
  EXPECT_EQ(cellsOf("qmx_rkspmx", line), "01M2 01L3");
}

}  // namespace
