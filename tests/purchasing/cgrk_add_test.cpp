// The stock-in's picker of open purchase lines through its real widgets:
// what it lists, picking through the line editor, the move into the entry
// or a pending document, and the whole-order stock-in.
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

#include "core/state/state.h"
#include "coreui/datasetmodel.h"
#include "platform/ui/forms.h"
#include "purchasing/cgrk_add.h"
#include "posting/store/stockin_lines.h"
#include "purchasing/cgrk_sele.h"
#include "tests/support/fixture.h"

namespace {

// Runs the picker against a real database and checks both the widgets and the rows written. SetUp
// lays down receipts, purchase lines and a pending stock-in that already holds part of the first
// line. A test opens the picker, selects rows, and presses a button that moves the scratch lines
// into the entry or the pending document. The line editor is replaced by a hook that accepts its
// starting quantities, so expected amounts follow from what is still open. The hand-over state is
// global, so it is filled before activation and reset in TearDown.
class CgrkAdd : public testsupport::ProgramFolderTest {
 protected:
  // Cells are what make the open quantities: the first line orders red M 6 and red L 4, the
  // pending stock-in holds red M 2, so 4 + 4 = 8 remain for a pick to take.
  void SetUp() override {
    ProgramFolderTest::SetUp();
    state::curOperatorName = "张三";
    db().exec("insert into qmx_color (color_sn,color_name) values ('01','红'),('02','蓝')");
    db().exec("insert into qmx_colorz2 (colorz_sn,color_sn) values ('C1','01'),('C1','02')");
    db().exec("insert into qmx_cm (cm_sn,cm_name) values ('M','M'),('L','L')");
    db().exec("insert into qmx_cmz2 (cmz_sn,cm_sn) values ('S1','M'),('S1','L')");
    for (const char* g : {"G1", "G2"})
      db().exec("insert into qmx_goods (g_sn,g_name,dw_name,cmz_sn,colorz_sn,g_jy,g_kc) values "
                "(?, '衬衫', '件', 'S1', 'C1', 0, 0)",
                {g});
    receipt("CJ2612010001", "100001", "100001");
    first = purchaseLine("CJ2612010001", "G1", 10, 0, {{"01", "M", 6}, {"01", "L", 4}});
    second = purchaseLine("CJ2612010001", "G2", 3, 0, {{"01", "L", 3}});
    purchaseLine("CJ2612010001", "G2", 2, 2, {{"02", "M", 2}});  // all received
    receipt("CJ2612010002", "100002", "100001");                 // another supplier
    purchaseLine("CJ2612010002", "G1", 5, 0, {{"01", "M", 5}});
    // A pending stock-in of another operator holds 红M 2 of the first line.
    const qint64 held = db().scalar("insert into qmx_rksp (gl_djh, rk_sl, g_sn, a_name, j_sn, id2) values "
                                    "('RK26121500001', 2, 'G1', '李四', 'CJ2612010001', ?) returning id",
                                    {first})
                            .toLongLong();
    // A stock-in line points at itself through tid, and its cells carry the same tid. That is how
    // linesOf finds the cells of a line, so the id must exist before the cells are inserted.
    db().exec("update qmx_rksp set tid=id where id=?", {held});
    db().exec("insert into qmx_rkspmx (gl_djh, g_sn, color_sn, cm_sn, t_sl, a_name, tid) values "
              "('RK26121500001', 'G1', '01', 'M', 2, '李四', ?)",
              {held});
    db().exec("insert into qmx_rkd (gl_djh, rk_rq, rk_zsl, ck_sn, ghs_sn, a_name, rk_status) values "
              "('RK26121500001', '2026-12-15', 2, '100001', '100001', '李四', 0)");
    pendingId = db().scalar("select id from qmx_rkd").toLongLong();
    // Stands in for running the dialog: it presses OK straight away on whatever the editor starts
    // with, and reports whether the editor accepted. A refusal by the editor therefore reaches the
    // picker as a cancelled pick.
    picker.runEditor = [](SourceLineEditor& editor) {
      editor.btnOKClick();
      return editor.result() == QDialog::Accepted;
    };
  }
  void TearDown() override {
    // The state outlives the fixture object, so a tag or operator left behind would leak into the
    // next test.
    state::resetHandOver();
    state::curOperatorName.clear();
    ProgramFolderTest::TearDown();
  }

  void receipt(const char* no, const char* supplier, const char* warehouse) {
    db().exec("insert into qmx_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_status, j_crk) values (?, ?, ?, '2026-12-01', 1, 0)",
              {no, supplier, warehouse});
  }
  // Returns the line's id, which is also written to id2. Stock-in lines refer back to their
  // purchase line through id2, so the tests compare against this value. The caller keeps qty equal
  // to the sum of the cells.
  qint64 purchaseLine(const char* no, const char* goods, double qty, double received,
                      const std::vector<posting::CellQty>& cells) {
    const qint64 id = db().scalar("insert into qmx_jhsp (j_sn, g_sn, jh_sl, jh_rksl, jh_qxsl, jh_dj, a_name) "
                                  "values (?, ?, ?, ?, 0, 5, '张三') returning id",
                                  {no, goods, qty, received})
                          .toLongLong();
    db().exec("update qmx_jhsp set id2=id, tid=id where id=?", {id});
    for (const auto& c : cells)
      db().exec("insert into qmx_jhspmx (gl_djh, g_sn, color_sn, cm_sn, t_sl, tid) values (?, ?, ?, ?, ?, ?)",
                {no, goods, c.colorSn, c.sizeSn, c.qty, id});
    return id;
  }
  // The tag and the opener must both be in place before FormActivate. A headerId of 0 means the
  // lines go to the entry numbered RK26121600001; a real id with the tag cgjhsh sends them to that
  // pending document instead.
  void open(const char* tag, qint64 headerId = 0) {
    state::docFormTag = tag;
    picker.setOpener({"RK26121600001", "2026-12-16", headerId, "100001", "100001"});
    picker.FormActivate();
  }
  // Selecting works on the current row of the grid, so the index is set first. The click then runs
  // the editor hook from SetUp.
  void pick(int row) {
    picker.gridList->setCurrentIndex(picker.list->index(row, 0));
    picker.btnSeleClick();
  }
  // Gives receipt/goods/ordered quantity for a row. The quantity is the one ordered, so the first
  // line reads 10 although just 8 of it are open.
  QStringList listed() {
    QStringList out;
    for (int r = 0; r < picker.list->rowCount(); ++r)
      out << picker.list->value(r, "j_sn").toString() + "/" + picker.list->value(r, "g_sn").toString() + "/" +
                 db::valueText(picker.list->value(r, "jh_sl"));
    return out;
  }
  // Lines of the number with their cells, by line.
  QStringList linesOf(const QString& docNo) {
    QStringList out;
    for (const auto& l :
         db().query("select id, id2, rk_sl, a_name from qmx_rksp where gl_djh=? order by id", {docNo}).rows) {
      QString text = l[1].toString() + ":" + QString::number(l[2].toDouble()) + " " + l[3].toString();
      for (const auto& c :
           db().query("select color_sn, cm_sn, t_sl from qmx_rkspmx where tid=? and gl_djh=? order by color_sn, cm_sn", {l[0], docNo}).rows)
        text += " " + c[0].toString() + c[1].toString() + QString::number(c[2].toDouble());
      out << text;
    }
    return out;
  }
  QString id(qint64 v) { return QString::number(v); }

  qint64 first = 0, second = 0, pendingId = 0;
  TF_Cgrk_Add picker;
};

TEST_F(CgrkAdd, OnlyOpenLinesOfTheSupplierAndWarehouseAreListed) {
  open("cgjh");
  // Two lines are left out: G2 with 2 ordered and 2 received, and the G1 line of supplier 100002.
  // The first line stays, since a pending stock-in does not raise its received quantity.
  EXPECT_EQ(listed(), (QStringList{"CJ2612010001/G1/10", "CJ2612010001/G2/3"}));
  EXPECT_TRUE(picker.btnZdrk->isVisibleTo(&picker));
}

TEST_F(CgrkAdd, PickedLinesGoIntoTheEntryOnceEachAndTheWholeOrderIsNoLongerOffered) {
  open("cgjh");
  pick(0);
  EXPECT_EQ(messages->texts(), QStringList());
  EXPECT_EQ(picker.temp->rowCount(), 1);
  // Once a line is picked the whole-order button goes away, because that stock-in replaces the
  // entry and would not combine with single picks.
  EXPECT_FALSE(picker.btnZdrk->isVisibleTo(&picker));
  pick(0);
  EXPECT_EQ(messages->texts(),
            QStringList{"该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"});
  pick(1);
  picker.btnOKClick();
  EXPECT_EQ(picker.writtenDocNo(), "RK26121600001");
  // 8 is 10 ordered less the 2 held by the pending stock-in, taken from red M: 6 - 2 = 4. The
  // second line has nothing held, so its 3 go in whole.
  EXPECT_EQ(linesOf("RK26121600001"), (QStringList{id(first) + ":8 张三 01L4 01M4", id(second) + ":3 张三 01L3"}));
  // Moving the lines into the entry also empties the scratch table.
  EXPECT_EQ(db().scalar("select count(*) from qmx_tempspxf").toInt(), 0);
  // The entry holds the line now: picking it again is refused.
  messages->clear();
  open("cgjh");
  pick(0);
  // The scratch table is empty here, so the refusal has to come from the lines stored in the
  // entry.
  EXPECT_EQ(messages->texts().size(), 1);
  EXPECT_FALSE(picker.btnZdrk->isVisibleTo(&picker));
}

TEST_F(CgrkAdd, TheWholeOrderTakesWhatIsStillOpenOfEachLineAndReplacesTheEntry) {
  open("cgjh");
  // The current row merely names the receipt: row 1 is the G2 line, yet the G1 line of the same
  // receipt is taken in too.
  picker.gridList->setCurrentIndex(picker.list->index(1, 0));
  picker.btnZdrkClick();
  const QStringList whole{id(first) + ":8 张三 01L4 01M4", id(second) + ":3 张三 01L3"};
  EXPECT_EQ(linesOf("RK26121600001"), whole);
  // Taken again (from the receipts awaiting stock-in) it replaces the entry
  // rather than adding to it.
  db().exec("update qmx_rkspmx set t_sl=1 where gl_djh='RK26121600001'");
  // The entry's own rows must not count as already taken. If they did, red M would come back as 6
  // - 2 - 1 = 3 instead of 4.
  EXPECT_EQ(posting::receiveWholeOrder(db(), "张三", "CJ2612010001", "RK26121600001", "2026-12-16"), "RK26121600001");
  EXPECT_EQ(linesOf("RK26121600001"), whole);
  // Another operator's rows under the number send it to a fresh one.
  db().exec("update qmx_rksp set a_name='李四' where gl_djh='RK26121600001'");
  // Nothing is left for the fresh number: the pending 2 and the other operator's 8 use up the 10
  // of the first line, and the copy's 3 use up the second.
  const QString fresh = posting::receiveWholeOrder(db(), "张三", "CJ2612010001", "RK26121600001", "2026-12-16");
  EXPECT_NE(fresh, "RK26121600001");
  // What the other operator's copy holds is taken in already.
  EXPECT_EQ(linesOf(fresh), QStringList());
}

TEST_F(CgrkAdd, APendingDocumentTakesThePickedLinesAndItsTotalFollows) {
  open("cgjhsh", pendingId);
  EXPECT_FALSE(picker.btnZdrk->isVisibleTo(&picker));
  pick(0);  // the pending document holds this one already
  EXPECT_EQ(messages->texts().size(), 1);
  pick(1);
  picker.btnOKClick();
  // The header id decides the target, not the number in the opener, which is still RK26121600001.
  EXPECT_EQ(picker.writtenDocNo(), "RK26121500001");
  EXPECT_EQ(linesOf("RK26121500001"), (QStringList{id(first) + ":2 李四 01M2", id(second) + ":3 张三 01L3"}));
  // The header total is brought along with the new line: 2 + 3 = 5. The older line keeps its own
  // operator.
  EXPECT_EQ(db().scalar("select rk_zsl from qmx_rkd where id=?", {pendingId}).toDouble(), 5);
}

TEST_F(CgrkAdd, ClosingWithPickedLinesAsksAndNoLeavesTheDocumentAsItWas) {
  open("cgjh");
  pick(0);
  messages->answer(msg::Answer::Cancel);
  // Cancel keeps the window open with its picked lines, so the second close asks the same question
  // again and both prompts are recorded.
  EXPECT_FALSE(picker.FormClose());
  EXPECT_EQ(picker.temp->rowCount(), 1);
  messages->answer(msg::Answer::No);
  EXPECT_TRUE(picker.FormClose());
  EXPECT_EQ(messages->texts(), (QStringList{"当前单据还未保存，是否保存？", "当前单据还未保存，是否保存？"}));
  // Answering No drops the scratch lines as well as leaving the entry unwritten; otherwise they
  // would turn up in a later pick.
  EXPECT_EQ(db().scalar("select count(*) from qmx_tempspxf").toInt(), 0);
  EXPECT_EQ(linesOf("RK26121600001"), QStringList());
}

}  // namespace
