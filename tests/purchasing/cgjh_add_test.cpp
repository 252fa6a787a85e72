// The product picker through its real widgets: products listed and sorted,
// picked through the line editor into the scratch list, corrected there
// and moved into the document in one write.
#include <QCheckBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/datasetmodel.h"
#include "coreui/matrixmodel.h"
#include "purchasing/cgjh_add.h"
#include "purchasing/cgjh_sele.h"
#include "tests/support/fixture.h"

namespace {

// Fixture for the picker tests. SetUp seeds a two-colour, two-size catalogue and replaces the
// modal line editor with a callback that takes its quantities from the fills queue. pick() then
// selects a product, queues the cells and clicks, so the whole path from list to scratch line runs
// in one synchronous call. The tests check the scratch list first and then what OK or closing
// leaves in the database.
class CgjhAdd : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    state::curOperatorName = "张三";
    settings::csSprk = "0";
    db().exec("insert into qmx_color (color_sn,color_name) values ('01','红'),('02','蓝')");
    db().exec("insert into qmx_colorz2 (colorz_sn,color_sn) values ('C1','01'),('C1','02')");
    db().exec("insert into qmx_cm (cm_sn,cm_name) values ('M','M'),('L','L')");
    db().exec("insert into qmx_cmz2 (cmz_sn,cm_sn) values ('S1','M'),('S1','L')");
    // Number, name, short code, purchase count and price. Counts 9, 3, 1 give the default order
    // G2, G1, G3, while prices 10, 20, 30 give G1, G2, G3, so the two sort keys can't be confused.
    // G4's count of 5 would put it second if discontinued goods were listed.
    const char* goods[][5] = {{"G1", "衬衫", "CS", "3", "10"}, {"G2", "长裤_特价", "CK", "9", "20"},
                              {"G3", "外套", "WT", "1", "30"}, {"G4", "停售", "TS", "5", "1"}};
    for (auto& g : goods)
      db().exec("insert into qmx_goods (g_sn,g_name,g_jm,g_cgpl,g_jj,g_pjjj,g_jy,g_kc,cmz_sn,colorz_sn) values "
                "(?,?,?,?,?,?,?,0,'S1','C1')",
                {g[0], g[1], g[2], QString(g[3]).toInt(), QString(g[4]).toDouble(), QString(g[4]).toDouble(),
                 QString(g[0]) == "G4" ? 1 : 0});
    // G2 gets no stock row, so the in-stock tick has something to drop; 7 against 2 fixes the
    // order by stock.
    db().exec("insert into qmx_kcsp (g_sn,ck_sn,kc_sl) values ('G1','100001',7),('G3','100001',2)");
    picker.setOpener({"CJ26121610001", "2026-12-16", 0, "100001", "100001"});
    // The editor as an operator fills it: quantities by the queue, then OK.
    picker.runEditor = [this](LineEditor& e) {
      // Copied before the erase, which would destroy the referenced entry. Each opening of the
      // editor uses up one entry, and front() on an empty queue is undefined, so a test must queue
      // cells for every editor it opens.
      const auto cells = fills.front();
      fills.erase(fills.begin());
      // Row 0 and column 0 of the input model are not quantity cells, hence the +1. The triple {1,
      // 1, 1} goes to index (2, 2), which is colour 02 in size L with quantity 1.
      for (const auto& [row, col, qty] : cells)
        e.inputModel()->setData(e.inputModel()->index(row + 1, col + 1), QString::number(qty), Qt::EditRole);
      e.btnOKClick();
      return e.result() == QDialog::Accepted;
    };
    // Runs after the seeding, the opener and the callback are in place, because the first test
    // reads the list without any further loading.
    picker.prepare();
  }
  void TearDown() override {
    // The hand-over state, operator name and settings are globals that outlive the fixture, so
    // they are put back for the next test.
    state::resetHandOver();
    state::curOperatorName.clear();
    settings::resetDefaults();
    ProgramFolderTest::TearDown();
  }

  QString listed() {
    QStringList out;
    for (int r = 0; r < picker.goodsJh->rowCount(); ++r) out << picker.goodsJh->displayText(r, 0);
    return out.join(',');
  }
  // The cells are queued before the click because the click runs the editor at once. A product
  // that is not listed leaves the current row as it was, so the name must be one the present
  // filter shows.
  void pick(const QString& goods, std::vector<std::tuple<int, int, int>> cells) {
    for (int r = 0; r < picker.goodsJh->rowCount(); ++r)
      if (picker.goodsJh->displayText(r, 0) == goods) picker.gridGoodsJh->setCurrentIndex(picker.goodsJh->index(r, 0));
    fills.push_back(std::move(cells));
    picker.btnSeleClick();
  }

  TF_Cgjh_Add picker;
  std::vector<std::vector<std::tuple<int, int, int>>> fills;
};

TEST_F(CgjhAdd, ListsSearchesAndSortsByItsOwnKeys) {
  EXPECT_EQ(listed(), "G2,G1,G3");  // by purchase count, discontinued left out
  // Matches G1's short code CS although typed in lower case.
  picker.tkey->setText("cs");
  EXPECT_EQ(listed(), "G1");
  // Only G2 has an underscore in its name; taken as a wildcard it would match all three products.
  picker.tkey->setText("_");
  EXPECT_EQ(listed(), "G2");
  picker.tkey->clear();
  // The second argument is the descending flag: false lists 10, 20, 30, and true below lists stock
  // 7 before 2.
  picker.sortBy(TF_Cgjh_Add::SortKey::Price, false);
  EXPECT_EQ(listed(), "G1,G2,G3");
  picker.chkCk->setChecked(true);
  picker.sortBy(TF_Cgjh_Add::SortKey::Stock, true);
  EXPECT_EQ(listed(), "G1,G3");
  EXPECT_EQ(state::formParam, "2");
}

TEST_F(CgjhAdd, ThreePickedLinesLandInPickOrderWithTheirOwnCells) {
  pick("G3", {{0, 0, 2}, {1, 1, 1}});
  pick("G1", {{1, 0, 4}});
  // Queued before the pick, since the question about the repeated product comes up inside it.
  messages->answer(msg::Answer::Yes);  // G3 again: a second, independent line
  pick("G3", {{0, 1, 5}});
  ASSERT_EQ(picker.temp->rowCount(), 3);
  EXPECT_TRUE(messages->texts().contains("该商品已添加，需要重复添加吗？"));

  // A typed discount of 0 is none, a negative price 0, letters refused.
  picker.setChange(1, 5, "0");
  // Row 1 is the G1 line; column 2 holds its price and column 5 its discount.
  picker.setChange(1, 2, "-5");
  picker.setChange(1, 3, "abc");
  EXPECT_EQ(messages->texts().last(), "“abc”不是有效的数字，请重新输入！");
  EXPECT_EQ(picker.temp->item(1, 5)->text(), "1");
  EXPECT_EQ(picker.temp->item(1, 2)->text(), "0");

  picker.btnOKClick();
  EXPECT_EQ(picker.writtenDocNo(), "CJ26121610001");
  // Ordering by id shows the order in which the lines were written, which has to be the order of
  // picking.
  const auto lines = db().query("select id, g_sn, jh_sl, jh_rksl, tid from qmx_jhsp order by id");
  ASSERT_EQ(lines.size(), 3);
  QStringList got;
  for (int i = 0; i < lines.size(); ++i) {
    QStringList cells;
    // Cells are fetched by tid and not by product, because two of the lines are G3 and would
    // otherwise share their cells.
    const auto c = db().query("select color_sn, cm_sn, t_sl from qmx_jhspmx where tid=? order by id", {lines.value(i, "id")});
    for (int j = 0; j < c.size(); ++j) cells << c.text(j, "color_sn") + c.text(j, "cm_sn") + "=" + c.text(j, "t_sl");
    EXPECT_EQ(lines.text(i, "tid"), lines.text(i, "id"));
    got << lines.text(i, "g_sn") + ":" + lines.text(i, "jh_sl") + ":" + cells.join(' ');
  }
  // The first line's 3 is 2 of 01/M plus 1 of 02/L; the second G3 line keeps its own 5 and is not
  // merged into it.
  EXPECT_EQ(got, (QStringList{"G3:3:01M=2 02L=1", "G1:4:02M=4", "G3:5:01L=5"}));
  EXPECT_EQ(db().scalar("select count(*) from qmx_tempspxf").toInt(), 0);
}

TEST_F(CgjhAdd, ClosingAsksAndCancelKeepsTheList) {
  pick("G1", {{0, 0, 1}});
  // Cancel keeps the window open with its list. No lets it close and drops the scratch rows, and
  // neither answer writes a document line.
  messages->answer(msg::Answer::Cancel);
  EXPECT_FALSE(picker.FormClose());
  EXPECT_EQ(picker.temp->rowCount(), 1);
  messages->answer(msg::Answer::No);
  EXPECT_TRUE(picker.FormClose());
  EXPECT_EQ(db().scalar("select count(*) from qmx_tempspxf").toInt(), 0);
  EXPECT_EQ(db().scalar("select count(*) from qmx_jhsp").toInt(), 0);
}

}  // namespace
