// The sales line editor through its real widgets, opened on a scanned line
// of the sales window: sold cells held to their stock, the OK checks, the
// arithmetic and the issued quantity it writes.
#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/matrixmodel.h"
#include "platform/base/messages.h"
#include "posting/store/documentstore.h"
#include "sales/spxs_sele.h"
#include "tests/posting/sales_fixture.h"

namespace {

// G1 received 10 at 5: red M 6, red L 4; blue holds nothing.
class SpxsSele : public SalesTest {
 protected:
  // Seeds the colours and sizes that make up the cell grid, pins the settings the editor depends
  // on, and stores one line of a single red M at 100 with cost 5. Its id goes into line, which the
  // opener and lineValue both use.
  void SetUp() override {
    SalesTest::SetUp();
    state::curOperatorName = "小王";
    db().exec("insert into qmx_color (color_sn,color_name) values ('01','红'),('02','蓝')");
    db().exec("insert into qmx_colorz2 (colorz_sn,color_sn) values ('C1','01'),('C1','02')");
    db().exec("insert into qmx_cm (cm_sn,cm_name) values ('M','M'),('L','L')");
    db().exec("insert into qmx_cmz2 (cmz_sn,cm_sn) values ('S1','M'),('S1','L')");
    db().exec("update qmx_goods set cmz_sn='S1', colorz_sn='C1', g_sj=100");
    settings::csTax = "0";
    settings::csKc = "0";
    settings::csSpck = "0";
    settings::csZdzk = "0.5";
    settings::csXgdj = "1";
    settings::canSeeSalePrice = true;
    posting::LineInput in;
    in.goodsSn = "G1";
    in.amounts = {100, 0, 100, 1, 1, 100, 0, 100};
    in.received = 1;
    in.cells = {{"01", "M", 1}};
    in.extra = {{"ls_cbj", 5}, {"ls_cbj2", 5}};
    line = posting::DocumentStore::forPrefix(db(), "XS").addLine("XS26121610001", "2026-12-16", in).lineId;
  }
  // Hand-over state, operator name and settings are global, so they are put back here; otherwise
  // they would leak into the next test.
  void TearDown() override {
    state::resetHandOver();
    state::curOperatorName.clear();
    settings::resetDefaults();
    SalesTest::TearDown();
  }
  // The mode, the goods number and the opener are set before FormActivate, which loads the editor
  // from them. The same form object is reused, so each case has to open it again.
  void open() {
    state::editMode = "spxs";
    state::curGoodsSn = "G1";
    form.setOpener({"XS26121610001", "2026-12-16", "100001", line, 0, 0});
    form.FormActivate();
  }
  // Row 0 and column 0 of the model hold the headings, hence the + 1: type(0, 0) is red M and
  // type(1, 0) is blue M.
  void type(int row, int col, const QString& qty) {
    MatrixModel* m = form.inputModel();
    m->setData(m->index(row + 1, col + 1), qty, Qt::EditRole);
  }
  double lineValue(const char* column) {
    return number(QString("select %1 from qmx_lsxssp where id=?").arg(column), {line});
  }

  qint64 line = 0;
  TF_Spxs_Sele form;
};

TEST_F(SpxsSele, SoldCellsAreHeldToTheirStock) {
  struct Case {
    const char* name;
    const char* csKc;
    int row, col;
    const char* qty;
    QString message;  // empty: written
  };
  const QString over = "销售数量不能大于库存数量，重新输入！", none = "库存为0不允许销售，重新输入！";
  // Red M holds 6, so 6 passes; red L holds 4, so 5 is too many; blue M holds none and gets its
  // own message.
  const Case cases[] = {
      {"all of a cell", "0", 0, 0, "6", ""},
      {"one above the cell", "0", 0, 1, "5", over},
      {"a cell without stock", "0", 1, 0, "1", none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings::csKc = c.csKc;
    messages->clear();
    open();
    EXPECT_EQ(form.windowTitle(), "商品信息(商品销售)(商品编号:G1,商品名称:衬衫G1,当前库存:10)");
    // Red M is emptied first, so that the tested cell is the only one with a quantity.
    type(0, 0, "0");
    type(c.row, c.col, c.qty);
    form.btnOKClick();
    if (c.message.isEmpty()) {
      EXPECT_EQ(messages->texts(), QStringList());
      EXPECT_DOUBLE_EQ(lineValue("ls_sl"), QString(c.qty).toDouble());
    } else {
      EXPECT_EQ(messages->texts(), QStringList{c.message});
      const QModelIndex cur = form.StringGridIn->currentIndex();
      // Row and column are packed into one number: blue M, case position (1, 0), sits at model row
      // 2, column 1 and gives 21. This works while columns stay below ten.
      EXPECT_EQ(cur.row() * 10 + cur.column(), (c.row + 1) * 10 + c.col + 1) << "the refused cell is current";
    }
  }
}

TEST_F(SpxsSele, OkChecksAndFigures) {
  struct Case {
    const char* name;
    const char* price;
    const char* discount;
    const char* total;
    const char* qty;
    std::vector<msg::Answer> answers;
    QStringList messages;
    double price_, discount_, zje, cost;  // stored; price_ < 0: nothing written
    const char* csZjews = "0";
    double qty_ = 0;  // stored quantity; 0: as typed
  };
  const QString low = "该商品销售价格低于其成本价格，是否继续销售?";
  // The unit cost is 5 and the discount floor 0.5. For a total alone, 100 / 4 gives price 25, the
  // discount is reset to 1 and the cost is 4 x 5 = 20. For the rounded total, 5.35 x 0.5 = 2.675
  // must become 2.68, although the nearest double lies just below 2.675 and plain binary rounding
  // would give 2.67. The text "1..2" counts as 1.2, so the total is 120 and the cost 6.
  const Case cases[] = {
      {"discount above 1", "100", "1.0001", "", "2", {}, {"打折率错误，重新输入！"}, -1, 0, 0, 0},
      {"discount 0", "100", "0", "", "2", {}, {"打折率错误，重新输入！"}, -1, 0, 0, 0},
      {"below the floor", "100", "0.4", "", "2", {},
       {"商品的最低折扣为：“0.5”，\r\n\r\n打折率不能低于最低折扣！"}, -1, 0, 0, 0},
      {"no quantity", "100", "1", "", "0", {}, {"数量必须大于0，重新输入！"}, -1, 0, 0, 0},
      {"below cost, No", "4", "1", "", "2", {msg::Answer::No}, {low}, -1, 0, 0, 0},
      // The cost question comes before a price is made from the total.
      {"a total alone", "0", "0.8", "100", "4", {msg::Answer::Yes}, {low}, 25, 1, 100, 20},
      {"discounted", "100", "0.9", "", "2", {}, {}, 100, 0.9, 180, 10},
      // Totals rounded to their decimals, half away from zero, where the shop asks.
      {"rounded total", "5.35", "0.5", "", "1", {msg::Answer::Yes}, {low}, 5.35, 0.5, 2.68, 5, "1"},
      {"unrounded total", "5.35", "0.5", "", "1", {msg::Answer::Yes}, {low}, 5.35, 0.5, 2.675, 5, "0"},
      // A lone point is no quantity; a cell typed with a second point keeps its first.
      {"a lone point", "100", "1", "", ".", {}, {"数量必须大于0，重新输入！"}, -1, 0, 0, 0},
      {"a point too many", "100", "1", "", "1..2", {}, {}, 100, 1, 120, 6, "0", 1.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings::csZjews = c.csZjews;
    open();
    // Cleared after opening and before the answers are queued, so that only what OK raises is
    // compared.
    messages->clear();
    for (msg::Answer a : c.answers) messages->answer(a);
    type(0, 0, c.qty);
    form.tgpjjj->setText(c.price);
    form.ttaxdj->setText(c.price);
    form.tdzl->setText(c.discount);
    // Set last, so the case's own total is what OK finds, whatever the earlier fields may have
    // done to it; an empty text leaves the total to be worked out.
    form.tzje->setText(c.total);
    form.btnOKClick();
    EXPECT_EQ(messages->texts(), c.messages);
    // A refusal is recognised by the stored quantity still being 1. A refused case must therefore
    // follow the seeded line or a case that stored 1, as the unrounded total does before the lone
    // point.
    if (c.price_ < 0) {
      EXPECT_DOUBLE_EQ(lineValue("ls_sl"), 1) << "nothing written";
      continue;
    }
    EXPECT_DOUBLE_EQ(lineValue("ls_dj"), c.price_);
    EXPECT_DOUBLE_EQ(lineValue("ls_dzl"), c.discount_);
    EXPECT_NEAR(lineValue("ls_zje"), c.zje, 1e-9);
    EXPECT_NEAR(lineValue("ls_zcb"), c.cost, 1e-9) << "the cost total follows the quantity";
    if (c.qty_ > 0) {
      EXPECT_DOUBLE_EQ(lineValue("ls_sl"), c.qty_);
    }
    // Restore the line for the next case.
    type(0, 0, "1");
  }
}

TEST_F(SpxsSele, TheIssuedQuantityFollowsStockOutDocumentsUnlessTheSaleLeftAtOnce) {
  struct Case {
    const char* csSpck;
    bool leftAtOnce;
    double issued;
  };
  // With csSpck "0" the issued quantity follows the 3 typed. With "1" it stays 0, unless the
  // sale's header has ls_qk=1, in which case it is 3 again.
  for (const Case& c : {Case{"0", false, 3}, Case{"1", false, 0}, Case{"1", true, 3}}) {
    SCOPED_TRACE(std::string(c.csSpck) + (c.leftAtOnce ? " left at once" : ""));
    settings::csSpck = c.csSpck;
    qint64 header = 0;
    if (c.leftAtOnce) {
      header = sale("XS2603060009", {{"G1", 1, 100, 5, {{"01", "M", 1}}}});
      db().exec("update qmx_lsxsd set ls_qk=1 where id=?", {header});
      // count() serves here to fetch the id. From now on line points to the new sale's line and is
      // not set back, so this case has to come last.
      line = count("select id from qmx_lsxssp where gl_djh='XS2603060009'");
    }
    // A line of a saved sale is edited in mode spxs_modish with its header id in the opener; the
    // other cases pass header 0.
    state::editMode = c.leftAtOnce ? "spxs_modish" : "spxs";
    state::curGoodsSn = "G1";
    form.setOpener({"XS26121610001", "2026-12-16", "100001", line, header, 0});
    form.FormActivate();
    type(0, 0, "3");
    form.btnOKClick();
    EXPECT_DOUBLE_EQ(lineValue("ls_cksl"), c.issued);
  }
}

}  // namespace
