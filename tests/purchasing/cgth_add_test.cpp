// The purchase return's product picker through its real widgets: what it
// lists by the two settings, what it lets pick, and the return lines its
// OK writes.
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/matrixmodel.h"
#include "coreui/datasetmodel.h"
#include "purchasing/cgth_add.h"
#include "purchasing/cgth_sele.h"
#include "tests/support/fixture.h"

namespace {

// Products with different purchase histories and stock are seeded, and the picker lists some of
// them according to csCt and csKc. Picking a row calls runEditor, which the fixture replaces with
// a function that fills in one cell and presses the real editor's OK, so no modal window opens.
// Each accepted edit waits in qmx_tempspxf until the picker's OK turns the waiting lines into
// return lines and empties that table. Settings and the list must agree, so FormActivate is called
// again after each change of settings.
class CgthAdd : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    state::curOperatorName = "张三";
    db().exec("insert into qmx_color (color_sn,color_name) values ('01','红')");
    db().exec("insert into qmx_colorz2 (colorz_sn,color_sn) values ('C1','01')");
    db().exec("insert into qmx_cm (cm_sn,cm_name) values ('M','M')");
    db().exec("insert into qmx_cmz2 (cmz_sn,cm_sn) values ('S1','M')");
    db().exec("insert into qmx_ckxx (ck_sn,ck_name) values ('100002','二号仓')");
    db().exec("insert into qmx_ghsxx (ghs_sn,ghs_name,ghs_forbid) values ('100002','别家',0)");
    // Goods by purchase count; bought from (supplier, warehouse); stock in 100001.
    struct Goods {
      const char* sn;
      // Falls from 6 to 1 down the table; the expected lists come in that same order, highest
      // count first.
      int uses;
      const char* supplier;
      const char* warehouse;
      double stock;  // -1: no stock row
      int discontinued;
    };
    // Each product differs in what keeps it off a list: GB was bought into the other warehouse, GC
    // from the other supplier, GD has a stock row of 0, GE has neither purchase nor stock row, and
    // GF is discontinued, so it appears nowhere despite its stock of 8.
    const Goods goods[] = {{"GA", 6, "100001", "100001", 5, 0}, {"GB", 5, "100001", "100002", 3, 0},
                           {"GC", 4, "100002", "100001", 4, 0}, {"GD", 3, "100001", "100001", 0, 0},
                           {"GE", 2, nullptr, nullptr, -1, 0},  {"GF", 1, "100001", "100001", 8, 1}};
    int n = 0;
    for (const Goods& g : goods) {
      db().exec("insert into qmx_goods (g_sn,g_name,g_cgpl,g_jj,g_pjjj,g_jy,g_kc,cmz_sn,colorz_sn) values "
                "(?,?,?,10,10,?,0,'S1','C1')",
                {g.sn, QString("货") + g.sn, g.uses, g.discontinued});
      // A stock of 0 still writes a row, -1 writes none; GD and GE cover these two kinds of
      // missing stock.
      if (g.stock >= 0)
        db().exec("insert into qmx_kcsp (g_sn,ck_sn,kc_sl,kc_zsl) values (?,'100001',?,?)", {g.sn, g.stock, g.stock});
      if (g.supplier) {
        // Only products with a supplier use up a number, so GF gets the fifth. The pattern leaves
        // room for one digit.
        const QString no = QStringLiteral("CJ2612011000%1").arg(++n);
        db().exec("insert into qmx_jhd (j_sn,ghs_sn,ck_sn,j_status) values (?,?,?,1)", {no, g.supplier, g.warehouse});
        db().exec("insert into qmx_jhsp (j_sn,g_sn,jh_sl) values (?,?,1)", {no, g.sn});
      }
    }
    // Stock by colour and size exists for GA alone; GB has a product total of 3 but no cell behind
    // it.
    db().exec("insert into qmx_tkc (g_sn,ck_sn,color_sn,cm_sn,t_sl) values ('GA','100001','01','M',5)");
    picker.setOpener({"CT26121610001", "2026-12-16", 0, "100001", "100001"});
    picker.runEditor = [this](LineEditor& e) {
      ++editorRuns;
      // Row 0 and column 0 of the input grid are not quantity cells, so (1, 1) is the first one:
      // red M. The result of the dialog tells the picker whether the line was accepted.
      e.inputModel()->setData(e.inputModel()->index(1, 1), QString::number(fill), Qt::EditRole);
      e.btnOKClick();
      return e.result() == QDialog::Accepted;
    };
  }
  // Settings and hand-over values are global and would leak into the next test.
  void TearDown() override {
    state::resetHandOver();
    state::curOperatorName.clear();
    settings::resetDefaults();
    ProgramFolderTest::TearDown();
  }

  // The list as "code:stock".
  QString listed() {
    QStringList out;
    for (int r = 0; r < picker.goodsJh->rowCount(); ++r)
      out << picker.goodsJh->displayText(r, 0) + ":" + picker.goodsJh->displayText(r, 5);
    return out.join(',');
  }
  // The product must be in the current list. If it is not, the current row stays as it was and the
  // click acts on that one.
  void pick(const QString& goods) {
    for (int r = 0; r < picker.goodsJh->rowCount(); ++r)
      if (picker.goodsJh->displayText(r, 0) == goods) picker.gridGoodsJh->setCurrentIndex(picker.goodsJh->index(r, 0));
    picker.btnSeleClick();
  }

  TF_Cgth_Add picker;
  int editorRuns = 0;
  // The quantity the replaced editor types; set it before calling pick.
  double fill = 1;
};

// csCt "1" keeps to products bought from the supplier, csKc "1" lets zero stock in. "False" counts
// as "0" for both. With "1" and "0" GB drops out although 3 are in stock, because it was bought
// into 100002.
TEST_F(CgthAdd, TheListFollowsTheSupplierAndZeroStockSettings) {
  struct Case {
    const char* csCt;
    const char* csKc;
    QString expected;
  };
  const Case cases[] = {
      {"1", "1", "GA:5,GB:3,GD:0"},            // bought from the supplier, anywhere, any stock
      {"1", "0", "GA:5"},                      // bought from it into this warehouse, in stock
      {"False", "1", "GA:5,GB:3,GC:4,GD:0,GE:0"},  // every active product
      {"0", "False", "GA:5,GB:3,GC:4"},        // whatever the warehouse holds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.csCt) + "/" + c.csKc);
    settings::csCt = c.csCt;
    settings::csKc = c.csKc;
    // The list is read here, so both settings have to be in place first.
    picker.FormActivate();
    EXPECT_EQ(listed(), c.expected);
  }
}

// The same zero stock is accepted or refused by csKc alone: GD opens the editor under "1", GA with
// its stock gone is refused under "0".
TEST_F(CgthAdd, AProductWithoutStockIsPickedOnlyWhereReturnsAtZeroStockAreAllowed) {
  settings::csCt = "0";
  settings::csKc = "1";
  picker.FormActivate();
  pick("GD");
  EXPECT_EQ(editorRuns, 1);
  EXPECT_EQ(messages->texts(), QStringList());

  // A list read while the stock was there: the pick is refused all the same.
  settings::csKc = "0";
  picker.FormActivate();
  db().exec("update qmx_kcsp set kc_sl=0 where g_sn='GA'");
  {
    // The list as read before, its first row showing the stock gone.
    DataTable shown = picker.goodsJh->store().table(picker.goodsJh->shownRows());
    // GA leads this list, so row 0 is its row, and column 5 is the stock that listed() also reads.
    shown.rows[0][5] = 0.0;
    picker.goodsJh->setRows(lists::ColumnStore(std::move(shown)));
  }
  pick("GA");
  EXPECT_EQ(messages->texts(), QStringList{"库存为零不能退货！"});
  // Still 1 from GD: the refusal comes before the editor is opened.
  EXPECT_EQ(editorRuns, 1);
}

TEST_F(CgthAdd, OkWritesOneReturnLineWithItsOwnCellsPerPickedLine) {
  settings::csCt = "0";
  // Zero-stock returns are allowed because GB has no cell stock, which the editor would otherwise
  // refuse.
  settings::csKc = "1";
  picker.FormActivate();
  fill = 2;
  pick("GA");
  fill = 3;
  pick("GB");
  picker.btnOKClick();
  EXPECT_EQ(picker.writtenDocNo(), "CT26121610001");
  const auto lines = db().query("select id, tid, g_sn, th_sl, th_dj from qmx_thsp where gl_djh='CT26121610001' "
                                "order by id");
  ASSERT_EQ(lines.size(), 2);
  for (int i = 0; i < 2; ++i) {
    // A line's tid is its own id, and its cells carry the same value. The quantities 2 and 3
    // differ on purpose of the check: cells attached to the wrong line would break the sums.
    EXPECT_EQ(lines.value(i, "tid"), lines.value(i, "id"));
    EXPECT_EQ(db().scalar("select sum(t_sl) from qmx_thspmx where tid=?", {lines.value(i, "id")}).toDouble(),
              lines.number(i, "th_sl"));
  }
  EXPECT_EQ(lines.text(0, "g_sn") + lines.text(1, "g_sn"), "GAGB");
  // OK clears the scratch lines; leftovers would be written again with the next document.
  EXPECT_EQ(db().scalar("select count(*) from qmx_tempspxf").toInt(), 0);
}

}  // namespace
