#include <QApplication>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include "coreui/detail.h"
#include "core/state/state.h"
#include "platform/ui/forms.h"
#include "tests/support/fixture.h"

namespace {

class DetailTest : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    db().exec("delete from qmx_cm");
    db().exec("delete from qmx_color");
    // Ids decide the order, not the codes.
    for (auto [sn, name] : {std::pair{"200004", "S"}, {"200001", "M"}, {"200002", "L"}, {"200003", "XL"}, {"200005", "XXL"}})
      db().exec("insert into qmx_cm (cm_sn, cm_name) values (?, ?)", {sn, name});
    for (auto [sn, name] : {std::pair{"300003", "红色"}, {"300001", "蓝色"}, {"300002", "黑色"}, {"300004", "白色"}})
      db().exec("insert into qmx_color (color_sn, color_name) values (?, ?)", {sn, name});
    db().exec("insert into qmx_goods (g_sn, g_name, gg_name, dw_name, g_sccs, g_kc) values "
              "('10010001', '休闲夹克', '立领', '件', '某服饰', 36)");
  }
  void TearDown() override {
    forms::destroyAll();
    ProgramFolderTest::TearDown();
  }
  void add(int tid, const char* color, const char* size, double qty) {
    db().exec("insert into qmx_jhspmx (g_sn, color_sn, cm_sn, t_sl, tid) values ('10010001', ?, ?, ?, ?)",
              {color, size, qty, tid});
  }
  // The matrix as rows of texts, captured while the dialog is up.
  QList<QStringList> showAndCapture(const QString& tid) {
    QList<QStringList> matrix;
    QTimer::singleShot(0, [&] {
      TF_Detail& d = forms::get<TF_Detail>();
      for (int r = 0; r < d.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < d.columnCount(); ++c) row << d.cell(c, r);
        matrix << row;
      }
      seenGoods = d.gname->text() + "|" + d.gkc->text() + "|" + d.dwname->text();
      seenTable = state::detailTable;
      d.reject();
    });
    showLineDetail("qmx_jhspmx", "10010001", tid);
    return matrix;
  }
  QString seenGoods, seenTable;
};

TEST_F(DetailTest, ThreeColoursByFourSizes) {
  // Colours 红 蓝 黑 and sizes S M L XL of line 7; one more line that must not show.
  add(7, "300003", "200004", 2);
  add(7, "300003", "200001", 3);
  add(7, "300001", "200002", 5);
  add(7, "300002", "200004", 1);
  add(7, "300002", "200003", 4);
  add(7, "300002", "200003", 6);  // a later row for the same cell replaces the earlier
  add(8, "300004", "200005", 9);

  const QList<QStringList> m = showAndCapture("7");
  const QList<QStringList> expected{
      {"颜色/尺码", "S", "M", "L", "XL", "合计"},
      {"红色", "2", "3", "", "", "5"},
      {"蓝色", "", "", "5", "", "5"},
      {"黑色", "1", "", "", "6", "7"},
      {"合计", "3", "3", "5", "6", "17"},
  };
  EXPECT_EQ(m, expected);  // 6 columns by 5 rows
  EXPECT_EQ(seenGoods, "休闲夹克|36|件");
  EXPECT_EQ(seenTable, "qmx_jhspmx");
  EXPECT_TRUE(state::detailTable.isEmpty());  // emptied after the dialog closed
  EXPECT_TRUE(state::formParam.isEmpty());
  EXPECT_TRUE(state::curGoodsSn.isEmpty());

  // A smaller line afterwards keeps nothing of the earlier one.
  const QList<QStringList> small = showAndCapture("8");
  EXPECT_EQ(small, (QList<QStringList>{{"颜色/尺码", "XXL", "合计"}, {"白色", "9", "9"}, {"合计", "9", "9"}}));

  // A line without colour-and-size rows shows an empty matrix.
  EXPECT_EQ(showAndCapture("99"), (QList<QStringList>{{"颜色/尺码", "合计"}, {"合计", "0"}}));
}

TEST_F(DetailTest, NoLineIdNoDialog) {
  showLineDetail("qmx_jhspmx", "10010001", "");
  EXPECT_FALSE(forms::exists<TF_Detail>());
}

TEST_F(DetailTest, CellColours) {
  add(7, "300003", "200004", 2);
  add(7, "300001", "200001", 0);
  TF_Detail& d = forms::get<TF_Detail>();
  {
    state::HandOver h{{state::detailTable, "qmx_jhspmx"}, {state::formParam, "7"}};
    d.FormActivate();
  }
  const QColor orange(248, 182, 81), green(142, 216, 129);
  struct Case {
    int col, row;
    bool current;
    QColor background, text;
    bool bold;
  };
  // Sizes S M, colours 红 蓝: data at (1,1) = 2, (2,2) = 0, totals in column 3 and row 3.
  const Case cases[] = {
      {1, 1, false, orange, Qt::red, true},
      {1, 1, true, QColor(), Qt::red, true},  // the current cell keeps the grid's colour
      {2, 2, false, QColor(), d.palette().text().color(), false},
      {3, 1, false, green, Qt::blue, true},
      {2, 3, false, green, Qt::blue, true},  // a total of 0
      {3, 3, false, green, Qt::red, true},
  };
  for (const Case& c : cases) {
    const TF_Detail::CellStyle s = d.StringGridInDrawCell(c.col, c.row, c.current);
    EXPECT_EQ(s.background, c.background) << c.col << "," << c.row;
    EXPECT_EQ(s.text, c.text) << c.col << "," << c.row;
    EXPECT_EQ(s.bold, c.bold) << c.col << "," << c.row;
  }
  EXPECT_EQ(d.cell(2, 3), "0");

  state::HandOver h{{state::detailTable, "qmx_goods; drop table qmx_cm"}};
  EXPECT_THROW(d.FormActivate(), std::invalid_argument);
}

}  // namespace
