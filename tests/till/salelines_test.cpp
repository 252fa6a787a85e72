#include <QComboBox>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>


#include "core/services/password.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/matrixmodel.h"
#include "platform/grid/gridview.h"
#include "platform/grid/numberedit.h"
#include "tests/support/crash.h"
#include "tests/till/tillfixture.h"
#include "till/main/posmainform.h"
#include "till/main/posxs_sele.h"
#include "till/main/posxs_selehy.h"
#include "till/rules/pricing.h"

namespace {

QByteArray linesFrame(const char* amount) { return QByteArray("\x0C\x1B\x73\x32\x1B\x51\x41") + amount + "\x0D"; }

// A shop of coats: 风衣 G7 at 199 in colours 红, 黑 by sizes M, L, with
// stock 红M 5, 红L 0, 黑M -1 in the till's warehouse 102 and a barcode for
// each; goods whose names hold % and _; a goods stocked only in 101; the
// member 8001 (password 123, level 0.8, balance 100).
class TillLinesTest : public TillTest {
 protected:
  void SetUp() override {
    TillTest::SetUp();
    for (auto [sn, name] : {std::pair{"C1", "红"}, {"C2", "黑"}}) {
      db().exec("insert into qmx_color (color_sn,color_name) values (?,?)", {sn, QString::fromUtf8(name)});
      db().exec("insert into qmx_colorz2 (colorz_sn,color_sn) values ('CZ',?)", {sn});
    }
    for (auto [sn, name] : {std::pair{"S1", "M"}, {"S2", "L"}}) {
      db().exec("insert into qmx_cm (cm_sn,cm_name) values (?,?)", {sn, name});
      db().exec("insert into qmx_cmz2 (cmz_sn,cm_sn) values ('SZ',?)", {sn});
    }
    const struct {
      const char *sn, *name, *jm, *warehouse;
      double price;
    } goods[] = {{"G7", "风衣", "FY", "102", 199},     {"G8", "5%折扣衫", "ZKS", "102", 100},
                 {"G9", "5折扣衫", "ZKS", "102", 100},  {"G10", "A_B裤", "AB", "102", 80},
                 {"G11", "AXB裤", "AXB", "102", 80},   {"G5", "大衣", "DY", "101", 300}};
    for (const auto& g : goods) {
      db().exec("insert into qmx_goods (g_sn,g_name,g_jm,g_sj,g_dzll,g_jy,g_lsj,colorz_sn,cmz_sn) "
                "values (?,?,?,?,1,0,?,'CZ','SZ')",
                {g.sn, QString::fromUtf8(g.name), g.jm, g.price, g.price});
      db().exec("insert into qmx_kcsp (g_sn,ck_sn,kc_sl) values (?,?,10)", {g.sn, g.warehouse});
    }
    const struct {
      const char *color, *size;
      double qty;
      const char* barcode;
    } cells[] = {{"C1", "S1", 5, "TM7M"}, {"C1", "S2", 0, "TM7L"}, {"C2", "S1", -1, "TM7BM"}};
    for (const auto& c : cells) {
      db().exec("insert into qmx_tkc (g_sn,color_sn,cm_sn,ck_sn,t_sl) values ('G7',?,?,'102',?)",
                {c.color, c.size, c.qty});
      db().exec("insert into qmx_tm (g_sn,color_sn,cm_sn,tm_tm) values ('G7',?,?,?)", {c.color, c.size, c.barcode});
    }
    for (const char* g : {"G8", "G9", "G10", "G11", "G5"})
      db().exec("insert into qmx_tkc (g_sn,color_sn,cm_sn,ck_sn,t_sl) values (?,'C1','S1','102',8)", {g});
    db().exec("insert into qmx_hyfl (hl_sn,hl_name,hl_zk) values ('L8','金卡',0.8)");
    addMember("M1", "8001", "张三", "123", "");
    // The picker picks 红M unless a test says otherwise.
    scripts["TF_Posxs_Sele"] = [this](QWidget& w) { pickIn(static_cast<TF_Posxs_Sele&>(w), pickColor, pickSize); };
  }

  void addMember(const QString& sn, const QString& no, const QString& name, const QString& pwd, const QString& expiry,
                 int status = 1) {
    db().exec("insert into qmx_hyxx (hy_sn,hy_bh,hy_name,hy_status,hy_mm,hl_sn,hy_jf,hy_zhje,hy_dqrq) "
              "values (?,?,?,?,?,'L8',12,100,?)",
              {sn, no, name, status, passwords::hash(passwords::normalize(pwd)), expiry});
  }

  static void pickIn(TF_Posxs_Sele& d, const QString& color, const QString& size) {
    const MatrixModel& m = *d.model();
    for (int r = 1; r < m.rowCount(); ++r)
      for (int c = 1; c < m.columnCount(); ++c)
        if (m.cellText(r, 0) == color && m.cellText(0, c) == size) {
          d.pick(r, c);
          return;
        }
  }

  // The started sale screen; `cs_kc` as given.
  std::unique_ptr<TF_PosMainForm> start(const QString& csKc = "1") {
    auto w = std::make_unique<TF_PosMainForm>();
    w->now = [this] { return now; };
    w->FormActivate();
    settings::csKc = csKc;
    settings::memberDayToday.clear();
    return w;
  }

  void scan(TF_PosMainForm& w, const QString& key) {
    w.tbh->setText(key);
    w.tbhEnter();
  }

  QString line(const QString& number, const QString& column, const QString& goods = "G7") {
    return text("select " + column + " from qmx_lsxssp where gl_djh=? and g_sn=? and a_name='li' order by id",
                {number, goods});
  }

  qint64 linesOf(const QString& number, const QString& goods) {
    return count("select count(*) from qmx_lsxssp where gl_djh=? and g_sn=?", {number, goods});
  }

  QString pickColor = "红", pickSize = "M";
};

}  // namespace

TEST(TillMoney, ExactProductsAndQuotients) {
  EXPECT_EQ(till::money::product(199, 0.85), 169.15);
  EXPECT_EQ(till::panelPriceFor(199, 0.85), 169.15);
  EXPECT_EQ(till::panelDiscountFor(199, 150), 0.7538);
  EXPECT_EQ(till::panelDiscountFor(0, 150), 1);
  EXPECT_EQ(till::money::product(0.1, 3, 0.7, 2), 0.21);
  EXPECT_EQ(till::money::product(-2.5, 0.5, 1), -1.3);  // half away from zero
  EXPECT_EQ(till::money::sum(100, 50), 150);
}

// The one pricing of a new line and of a member's re-pricing, the Parts'
// differences as inputs.
TEST(TillPricing, OneRoutineForNewLinesAndMemberRepricing) {
  using till::PricingFor;
  const QDateTime now(QDate(2026, 12, 17), QTime(9, 30, 0));
  till::GoodsPricing plain;
  plain.sj = 199;
  till::GoodsPricing promo = plain;
  promo.tjsp = true;
  promo.tj = 150;
  promo.hyj = 120;
  till::GoodsPricing promoWithD = promo;
  promoWithD.levelDiscount = 0.7;
  till::GoodsPricing own = plain;
  own.dzll = 0.9;
  till::GoodsPricing ended = promo;
  ended.tjqx = true;
  ended.ks = "2026-12-01";
  ended.js = "2026-12-17 09:29:59";
  till::GoodsPricing zeroD = plain;
  zeroD.levelDiscount = 0;
  till::GoodsPricing levelRows = own;  // per-level rows, flag off
  levelRows.levelDiscount = 0.6;
  till::GoodsPricing flagged = levelRows;
  flagged.dxdz = true;
  till::GoodsPricing customer = plain;
  customer.customerPrice = 180;

  const struct {
    const char* name;
    const till::GoodsPricing& goods;
    PricingFor mode;
    bool member, memberDay;
    double levelZk;
    till::LinePrice expected;
  } cases[] = {
      {"member day, no member", promo, PricingFor::NewLine, false, true, 0, {199, 1}},
      {"member day, member", promo, PricingFor::NewLine, true, true, 0.8, {199, 0.85}},
      {"promotion, no member, no D", promo, PricingFor::NewLine, false, false, 0, {150, 1}},
      {"promotion with D for no member", promoWithD, PricingFor::NewLine, false, false, 0, {199, 0.7}},
      {"promotion, member price", promo, PricingFor::NewLine, true, false, 0.8, {120, 1}},
      {"own 0.9, member 0.8", own, PricingFor::NewLine, true, false, 0.8, {199, 0.8}},
      {"own 0.9, no member", own, PricingFor::NewLine, false, false, 0, {199, 0.9}},
      {"promotion ended a second ago", ended, PricingFor::NewLine, false, false, 0, {199, 1}},
      {"p <= 0 becomes 1", zeroD, PricingFor::NewLine, false, false, 0, {199, 1}},
      {"customer price", customer, PricingFor::NewLine, false, false, 0, {180, 1}},
      {"repricing takes g_sj", customer, PricingFor::MemberChosen, false, false, 0, {199, 1}},
      {"repricing, level 1 takes own", own, PricingFor::MemberChosen, true, false, 1, {199, 0.9}},
      {"repricing ignores rows without the flag", levelRows, PricingFor::MemberChosen, true, false, 0.8, {199, 0.8}},
      {"repricing takes rows with the flag", flagged, PricingFor::MemberChosen, true, false, 0.8, {199, 0.6}},
      {"repricing, empty level is 1", plain, PricingFor::MemberChosen, true, false, 0, {199, 1}},
      {"repricing, member promotion", promo, PricingFor::MemberChosen, true, false, 0.8, {120, 1}},
      {"repricing on member day keeps price", promo, PricingFor::MemberChosen, true, true, 0.8, {170, 0.85}},
      {"repricing on member day, no member", promo, PricingFor::MemberChosen, false, true, 0, {170, 1}},
  };
  for (const auto& c : cases) {
    till::PricingContext ctx;
    ctx.mode = c.mode;
    ctx.memberShown = c.member;
    ctx.levelZk = c.levelZk;
    ctx.memberDay = c.memberDay;
    ctx.memberDayZk = 0.85;
    ctx.now = now;
    ctx.currentPrice = 170;
    const till::LinePrice got = till::priceLine(c.goods, ctx);
    EXPECT_EQ(got.q, c.expected.q) << c.name;
    EXPECT_EQ(got.p, c.expected.p) << c.name;
  }
}

// A scanner is keyboard input ending with Enter into whatever has the focus:
// the first sale after start-up takes it in the scan box, as later ones do.
TEST_F(TillLinesTest, ScannerKeysGoToTheScanBoxFromTheFirstSale) {
  auto w = start();
  QWidget* target = w->focusWidget();
  ASSERT_EQ(target, w->tbh) << (target ? target->objectName().toStdString() : "no focus");
  for (int i = 0; i < 2; ++i) {
    QTest::keyClicks(w->focusWidget(), "TM7M");
    QTest::keyClick(w->focusWidget(), Qt::Key_Return);
  }
  EXPECT_TRUE(messages->texts().isEmpty());
  EXPECT_EQ(w->hjje->text(), "398");
  EXPECT_EQ(w->tbh->text(), "");
}

// Three scans of one barcode: one line of 3 priced once, its cell 3, the
// display showing each total.
TEST_F(TillLinesTest, SameBarcodeThreeTimesCountsUpOneLine) {
  TillTestPty pty;
  ASSERT_GE(pty.slave, 0);
  setPoscs(0, 3, "COM3=" + pty.path);
  auto w = start();
  w->session().devices().waitIdle();
  pty.received();
  const QString n = w->gldjh->text();
  const char* totals[] = {"199", "398", "597"};
  for (const char* total : totals) {
    scan(*w, "TM7M");
    w->session().devices().waitIdle();
    EXPECT_EQ(w->hjje->text(), total);
    EXPECT_EQ(pty.received(), linesFrame(total));
  }
  EXPECT_TRUE(messages->texts().isEmpty());
  EXPECT_EQ(w->cxGrid2->recordCount(), 1);
  EXPECT_EQ(count("select count(*) from qmx_lsxssp where gl_djh=?", {n}), 1);
  EXPECT_EQ(line(n, "ls_sl"), "3");
  EXPECT_EQ(line(n, "ls_zje"), "597");
  EXPECT_EQ(line(n, "ls_dj"), "199");
  EXPECT_EQ(line(n, "ls_lsj"), "199");
  EXPECT_EQ(line(n, "tid"), line(n, "id"));
  EXPECT_EQ(text("select t_sl from qmx_lsxsspmx where gl_djh=?", {n}), "3");
  EXPECT_EQ(text("select t_kc from qmx_lsxsspmx where gl_djh=?", {n}), "5");
  EXPECT_EQ(w->pos_Status->text(), "销售状态");
  EXPECT_FALSE(w->comCk->isEnabled());
}

TEST_F(TillLinesTest, StockRulesOfScansAndSearches) {
  auto w = start("0");
  const QString n = w->gldjh->text();
  // A barcode cell of stock 0 is refused while 红M has stock.
  scan(*w, "TM7L");
  EXPECT_EQ(messages->texts(), QStringList{"库存为0不允许销售，重新输入！"});
  // A negative cell passes; counting it up is checked as the panel would.
  messages->clear();
  scan(*w, "TM7BM");
  EXPECT_TRUE(messages->texts().isEmpty());
  scan(*w, "TM7BM");
  EXPECT_EQ(messages->texts(), QStringList{"销售数量不能大于库存数量，重新输入！"});
  EXPECT_EQ(line(n, "ls_sl"), "1");
  // Goods stocked in another warehouse only are not found.
  messages->clear();
  scan(*w, "DY");
  EXPECT_EQ(messages->texts(), QStringList{"仓库里没有所查询的商品信息，请重新输入！"});
  // Counting up stops at the cell's stock.
  messages->clear();
  for (int i = 0; i < 6; ++i) scan(*w, "TM7M");
  EXPECT_EQ(messages->texts(), QStringList{"销售数量不能大于库存数量，重新输入！"});
  EXPECT_EQ(text("select t_sl from qmx_lsxsspmx where gl_djh=? and color_sn='C1'", {n}), "5");
}

TEST_F(TillLinesTest, SalesWithoutStockTakeAZeroCell) {
  auto w = start("1");
  const QString n = w->gldjh->text();
  scan(*w, "TM7L");
  EXPECT_TRUE(messages->texts().isEmpty());
  EXPECT_EQ(text("select t_kc from qmx_lsxsspmx where gl_djh=?", {n}), "0");
}

// % and _ in a search are literal; a name found once goes through the picker.
TEST_F(TillLinesTest, TextSearchMatchesLiterallyAndPicksTheCell) {
  auto w = start();
  const QString n = w->gldjh->text();
  // The scan box drops %; the search itself takes it literally.
  const auto picker = [](const QString&, const QString&) { return till::PickedCell{"M", "红", "8"}; };
  const struct {
    const char *key, *goods;
  } cases[] = {{"5%", "G8"}, {"A_B", "G10"}};
  for (const auto& c : cases) {
    EXPECT_EQ(w->session().setFilterGoods(QString::fromUtf8(c.key), picker, now), till::Search::One) << c.key;
    EXPECT_EQ(linesOf(n, c.goods), 1) << c.key;
  }
  scan(*w, "A_B");
  EXPECT_EQ(line(n, "ls_sl", "G10"), "2");
  EXPECT_EQ(count("select count(*) from qmx_lsxssp where gl_djh=?", {n}), 2);
  EXPECT_TRUE(messages->texts().isEmpty());
  // Several hits show the goods list; Enter adds the current one.
  scan(*w, "ZKS");
  ASSERT_TRUE(w->RzPanel_Goods->isVisibleTo(w.get()));
  EXPECT_EQ(w->cxGrid1->recordCount(), 2);
  w->cxGrid1->setCurrentRow(1);
  w->selectGoods();
  EXPECT_EQ(linesOf(n, "G9"), 1);
  // Leaving the picker without a choice adds nothing.
  scripts["TF_Posxs_Sele"] = [](QWidget&) {};
  scan(*w, "风衣");
  EXPECT_EQ(linesOf(n, "G7"), 0);
}

// Another cashier's working lines took the number meanwhile: this cashier's
// lines move to a new number, the other's stay.
TEST_F(TillLinesTest, NumberTakenMeanwhileGivesANewNumber) {
  auto w = start();
  const QString n = w->gldjh->text();
  scan(*w, "TM7M");
  addWorkingLine(n, "wang");
  scan(*w, "TM7BM");
  const QString moved = w->gldjh->text();
  EXPECT_NE(moved, n);
  EXPECT_EQ(workingRows(moved, "li"), 4);
  EXPECT_EQ(workingRows(n, "li"), 0);
  EXPECT_EQ(workingRows(n, "wang"), 2);
  EXPECT_EQ(w->cxGrid2->recordCount(), 2);
}

// The edit panel: its live arithmetic, its refusals in order, the save.
TEST_F(TillLinesTest, EditPanelRefusesInOrderAndSaves) {
  auto w = start("0");
  const QString n = w->gldjh->text();
  scan(*w, "TM7M");
  settings::csZdzk = "0.5";
  w->posYxsp("2");
  ASSERT_TRUE(w->RzPanel_Spsl->isVisibleTo(w.get()));
  w->dzl->setText("0.85");
  w->discountTyped();
  EXPECT_EQ(w->spdj->text(), "￥169.15");
  EXPECT_EQ(w->spdj->value(), 169.15);
  w->spdj->setText("150");
  w->priceTyped();
  EXPECT_EQ(w->dzl->text(), "0.7538");
  const struct {
    const char *spyj, *qty, *dzl, *message;
  } refusals[] = {{"-1", "0", "0.1", "单价不能为负数，请重新输入！"},
                  {"199", "0", "0.1", "数量必须大于0，请重新输入！"},
                  {"199", "6", "0.1", "销售数量不能大于库存数量，重新输入！"},
                  {"199", "2", "0.4", "商品的最低折扣为：“0.5”，\r\n\r\n打折率不能低于最低折扣！"}};
  for (const auto& r : refusals) {
    messages->clear();
    w->spyj->setText(r.spyj);
    w->xsl->setText(r.qty);
    w->dzl->setText(r.dzl);
    EXPECT_FALSE(w->btnSaveClick());
    EXPECT_EQ(messages->texts(), QStringList{QString::fromUtf8(r.message)});
  }
  EXPECT_EQ(line(n, "ls_sl"), "1");
  messages->clear();
  w->spyj->setText("199");
  w->xsl->setText("2");
  w->dzl->setText("0.85");
  w->discountTyped();
  w->chkDj->setChecked(true);
  EXPECT_TRUE(w->btnSaveClick());
  EXPECT_FALSE(w->RzPanel_Spsl->isVisibleTo(w.get()));
  EXPECT_EQ(line(n, "ls_sl"), "2");
  EXPECT_EQ(line(n, "ls_dhdj"), "169.15");
  EXPECT_EQ(line(n, "ls_zje"), "338.3");
  EXPECT_EQ(line(n, "ls_zhje"), "338.3");
  EXPECT_EQ(text("select t_sl from qmx_lsxsspmx where gl_djh=?", {n}), "2");
  EXPECT_EQ(text("select g_sj from qmx_goods where g_sn='G7'"), "169.15");
  EXPECT_EQ(w->hjje->text(), "338.3");
}

// A scan tells the grid of the one line it added or counted up, never
// reloads it: the cashier's current row and the rest of the grid stay.
TEST_F(TillLinesTest, ScanTouchesOnlyItsLineInTheGrid) {
  auto w = start();
  grid::ResultModel* m = w->cxGrid2->model();
  scan(*w, "TM7M");
  ASSERT_EQ(m->rowCount(), 1);
  QSignalSpy resets(m, &QAbstractItemModel::modelReset);
  QSignalSpy inserted(m, &QAbstractItemModel::rowsInserted);
  QSignalSpy changed(m, &QAbstractItemModel::dataChanged);
  const struct {
    const char* barcode;
    int rows, inserted, changed, currentRow;
    const char *firstQty, *total;
  } scans[] = {{"TM7BM", 2, 1, 0, 1, "1", "398"},  // a new line at the end, made current
               {"TM7M", 2, 1, 1, 0, "2", "597"},   // the first line counted up, made current
               {"TM7BM", 2, 1, 2, 1, "2", "796"}};
  for (const auto& c : scans) {
    scan(*w, c.barcode);
    EXPECT_EQ(m->rowCount(), c.rows) << c.barcode;
    EXPECT_EQ(inserted.count(), c.inserted) << c.barcode;
    EXPECT_EQ(changed.count(), c.changed) << c.barcode;
    EXPECT_EQ(w->cxGrid2->currentRow(), c.currentRow) << c.barcode;
    EXPECT_EQ(DataTable::cellText(m->value(0, "ls_sl")), c.firstQty) << c.barcode;
    EXPECT_EQ(w->hjje->text(), c.total) << c.barcode;
  }
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(w->cxGrid2->summaryValue("ls_sl").toDouble(), 4);
  EXPECT_EQ(w->cxGrid2->recordCountText(), "记录数：2");
  // Deleting a line reloads the grid, without a current line.
  w->cxGrid2->setCurrentRow(0);
  w->delCurrRec();
  EXPECT_EQ(resets.count(), 1);
  EXPECT_EQ(m->rowCount(), 1);
  EXPECT_EQ(w->cxGrid2->currentRow(), -1);
  EXPECT_TRUE(messages->texts().isEmpty());
}

// The panel's boxes show the shop's formats: the quantity by the quantity
// decimals, the prices by the amount decimals with the currency symbol; what
// is saved is still the number shown or typed.
TEST_F(TillLinesTest, EditPanelShowsTheShopsNumberFormats) {
  db().exec("update qmx_xtcs set cs_xsws=2, cs_cbjs=1, cs_hbfh='￥'");
  auto w = start("1");
  const QString n = w->gldjh->text();
  scan(*w, "TM7M");
  w->posYxsp("2");
  EXPECT_EQ(w->xsl->text(), "1.0");
  EXPECT_EQ(w->spyj->text(), "￥199.00");
  EXPECT_EQ(w->spdj->text(), "￥199.00");
  EXPECT_EQ(w->dzl->text(), "1");
  w->dzl->setText("0.85");
  w->discountTyped();
  EXPECT_EQ(w->spdj->text(), "￥169.15");
  w->xsl->setText("3");
  ASSERT_TRUE(w->btnSaveClick());
  EXPECT_EQ(line(n, "ls_dj"), "199");
  EXPECT_EQ(line(n, "ls_dhdj"), "169.15");
  EXPECT_EQ(line(n, "ls_sl"), "3");
  EXPECT_EQ(line(n, "ls_zje"), "507.45");
  // A price typed over the shown one, symbol and separators included.
  w->posYxsp("2");
  EXPECT_EQ(w->xsl->text(), "3.0");
  w->spdj->setText("￥1,000.5");
  w->priceTyped();
  EXPECT_EQ(w->dzl->text(), "5.0276");
  ASSERT_TRUE(w->btnSaveClick());
  EXPECT_EQ(line(n, "ls_dhdj"), "1000.5");
  EXPECT_TRUE(messages->texts().isEmpty());
}

// The whole-sale discount reaches every other line but leaves gifts at 0;
// deleting all lines returns to the waiting state.
TEST_F(TillLinesTest, WholeSaleDiscountGiftsAndDeleteAll) {
  auto w = start();
  const QString n = w->gldjh->text();
  scan(*w, "TM7M");
  scan(*w, "TM7BM");
  scan(*w, "G8");
  w->cxGrid2->setCurrentRow(1);
  w->setZp();
  EXPECT_EQ(w->hjje->text(), "299");
  EXPECT_EQ(text("select t_zp from qmx_lsxssp where gl_djh=? and ls_zje=0", {n}), "(赠品)");
  w->cxGrid2->setCurrentRow(0);
  w->posYxsp("2");
  w->dzl->setText("0.8");
  w->discountTyped();
  w->chkZdzk->setChecked(true);
  ASSERT_TRUE(w->btnSaveClick());
  EXPECT_EQ(line(n, "ls_dzl", "G8"), "0.8");
  EXPECT_EQ(line(n, "ls_zje", "G8"), "80");
  EXPECT_EQ(line(n, "ls_zhje", "G8"), "100");
  EXPECT_EQ(text("select ls_zje from qmx_lsxssp where gl_djh=? and t_zp='(赠品)'", {n}), "0");
  EXPECT_EQ(text("select ls_dhdj from qmx_lsxssp where gl_djh=? and t_zp='(赠品)'", {n}), "0");
  EXPECT_EQ(w->hjje->text(), "239.2");
  // Delete the current line, then all after the question.
  w->cxGrid2->setCurrentRow(0);
  w->delCurrRec();
  EXPECT_EQ(w->cxGrid2->recordCount(), 2);
  messages->answer(msg::Answer::No);
  w->delAllRec();
  EXPECT_EQ(w->cxGrid2->recordCount(), 2);
  messages->answer(msg::Answer::Yes);
  w->delAllRec();
  EXPECT_EQ(messages->texts(), (QStringList{"您确定要删除所有信息吗！", "您确定要删除所有信息吗！"}));
  EXPECT_EQ(workingRows(n, "li"), 0);
  EXPECT_EQ(w->pos_Status->text(), "待销售状态");
  EXPECT_TRUE(w->comCk->isEnabled());
}

TEST_F(TillLinesTest, ExpiredPromotionsAreSwitchedOff) {
  db().exec("update qmx_goods set g_tjsp=1, g_tjqx=1, g_ks='2026-12-01', g_js='2026-12-16 23:59:59' where g_sn='G8'");
  db().exec("update qmx_goods set g_tjsp=1, g_tjqx=1, g_ks='2026-12-01', g_js='2026-12-17' where g_sn='G9'");
  till::expirePromotions(db(), now.date());
  EXPECT_EQ(text("select g_tjsp from qmx_goods where g_sn='G8'"), "0");
  EXPECT_EQ(text("select coalesce(g_js,'none') from qmx_goods where g_sn='G8'"), "none");
  EXPECT_EQ(text("select g_tjsp from qmx_goods where g_sn='G9'"), "1");
}

// ---------------------------------------------------------------- members

TEST_F(TillLinesTest, MemberRefusalsShareOneMessage) {
  addMember("M2", "8002", "李四", "9", "2026-12-16");
  addMember("M3", "8003", "王五", "9", "2026-12-17");
  addMember("M4", "8004", "赵六", "9", "", 0);
  auto w = start();
  const struct {
    const char *key, *pwd, *message;
    bool chosen;
  } cases[] = {{"8001", "999", "会员不存在或密码错误，请重新输入！", false},
               {"7777", "123", "会员不存在或密码错误，请重新输入！", false},
               {"8004", "9", "会员不存在或密码错误，请重新输入！", false},
               {"8002", "9", "该会员已到期，不能使用！", false},
               {"8003", "9", "", true},
               {"张三", "123", "", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    messages->clear();
    TF_Posxs_SeleHy d(w->session());
    d.now = [this] { return now; };
    d.FormActivate();
    d.tbh->setText(QString::fromUtf8(c.key));
    d.tpwd->setText(c.pwd);
    EXPECT_EQ(d.btnOKClick(), c.chosen);
    EXPECT_EQ(messages->texts(), c.chosen ? QStringList{} : QStringList{QString::fromUtf8(c.message)});
  }
}

// A pending monthly gift of 50 on 100 shows 150; the gift line stays 0 when
// the member re-prices the sale; an empty key resets the lines.
TEST_F(TillLinesTest, ChoosingAMemberRepricesAllButGifts) {
  db().exec("insert into qmx_hyxf (hy_sn,hs_zsfs,hs_zsje,hs_myje,xf_zsrq) values ('M1',2,600,50,'2026-11-17')");
  auto w = start();
  const QString n = w->gldjh->text();
  scan(*w, "TM7M");
  scan(*w, "TM7BM");
  w->cxGrid2->setCurrentRow(1);
  w->setZp();
  scripts["TF_Posxs_SeleHy"] = [](QWidget& d) {
    auto& dialog = static_cast<TF_Posxs_SeleHy&>(d);
    dialog.tbh->setText("8001");
    dialog.tpwd->setText("123");
    dialog.btnOKClick();
  };
  w->posHy();
  EXPECT_EQ(w->hy_bh->text(), "8001");
  EXPECT_EQ(w->hl_zk->text(), "0.8");
  EXPECT_EQ(w->hy_zhye->text(), "150");
  EXPECT_EQ(state::handOverText, "150");
  EXPECT_EQ(w->bottomPages->currentWidget(), w->RzPanel_Bottom1);
  EXPECT_EQ(text("select ls_dzl from qmx_lsxssp where gl_djh=? and coalesce(t_zp,'')=''", {n}), "0.8");
  EXPECT_EQ(text("select ls_zje from qmx_lsxssp where gl_djh=? and t_zp='(赠品)'", {n}), "0");
  EXPECT_EQ(w->hjje->text(), "159.2");
  // The member stays while lines are on the sale.
  w->btnCloseClick();
  EXPECT_EQ(messages->texts(), QStringList{"正在销售商品，不能隐藏会员信息！"});
  EXPECT_EQ(w->hy_bh->text(), "8001");
  // An empty key removes the member and resets the lines.
  scripts["TF_Posxs_SeleHy"] = [](QWidget& d) { static_cast<TF_Posxs_SeleHy&>(d).btnOKClick(); };
  w->posHy();
  EXPECT_EQ(w->hy_bh->text(), "");
  EXPECT_EQ(w->bottomPages->currentWidget(), w->RzPanel_Bottom2);
  EXPECT_EQ(text("select ls_dzl from qmx_lsxssp where gl_djh=? and coalesce(t_zp,'')=''", {n}), "1");
  EXPECT_EQ(w->hjje->text(), "199");
}

// New member and top-up through the member forms: their hand-over values.
TEST_F(TillLinesTest, NewMemberAndTopUpThroughTheMemberForms) {
  auto w = start();
  scripts["TF_Hygl_Add"] = [](QWidget&) { state::openerTag = "ok"; };
  w->btnRhyaddClick();
  EXPECT_EQ(messages->texts(), QStringList{"会员添加成功！"});
  EXPECT_TRUE(state::openerTag.isEmpty());
  messages->clear();
  w->btnRhyxfClick();
  EXPECT_EQ(messages->texts(), QStringList{"请先选中会员，然后才能充值！"});
  messages->clear();
  ASSERT_EQ(w->session().chooseMember("8001", "123", now), till::MemberChoice::Chosen);
  w->showSale();
  QString handed;
  scripts["TF_Hyxf"] = [&](QWidget&) {
    handed = state::editMode;
    db().exec("update qmx_hyxx set hy_zhje=300 where hy_sn='M1'");
    state::openerTag = "ok";
  };
  w->btnRhyxfClick();
  EXPECT_EQ(handed, "M1");
  EXPECT_TRUE(state::editMode.isEmpty());
  EXPECT_EQ(messages->texts(), QStringList{"会员充值成功！"});
  EXPECT_EQ(w->hy_zhye->text(), "300");
  EXPECT_EQ(state::handOverText, "300");
}

// Typed into the panel as a cashier would: digits reach its fields, the
// price follows the discount as typed, Enter in the quantity confirms.
TEST_F(TillLinesTest, EditPanelTakesTypedKeys) {
  auto w = start();
  w->show();
  const QString n = w->gldjh->text();
  scan(*w, "TM7M");
  w->posYxsp("2");
  w->dzl->selectAll();
  QTest::keyClicks(w->dzl, "0.85");
  EXPECT_EQ(w->dzl->text(), "0.85");
  EXPECT_EQ(w->spdj->text(), "￥169.15");
  QTest::keyClick(w->dzl, Qt::Key_F5);
  EXPECT_EQ(line(n, "ls_dhdj"), "169.15");
  w->posYxsp("1");
  EXPECT_FALSE(w->dzl->isEnabled());
  QTest::keyClicks(w->xsl, "2");
  QTest::keyClick(w->xsl, Qt::Key_Return);
  EXPECT_FALSE(w->RzPanel_Spsl->isVisibleTo(w.get()));
  EXPECT_EQ(line(n, "ls_sl"), "2");
  EXPECT_EQ(w->hjje->text(), "338.3");
}

// A scan that finds its number taken moves this cashier's rows and adds the
// line in one transaction: whichever statement fails, all of it or none.
// (Checked by the rows' meaning: a line's tid is its id, which a failed run
// on PostgreSQL still uses up.)
TEST_F(TillLinesTest, ScanIsWholeOrAbsentWhateverStatementFails) {
  till::TillSession s(db());
  ASSERT_EQ(s.startUp(now), till::TillSession::Startup::Ready);
  settings::csKc = "1";
  const QString n = s.number;
  ASSERT_EQ(s.setFilterGoods("TM7M", {}, now), till::Search::One);
  addWorkingLine(n, "wang");
  const auto cellsAgree = [this] {
    EXPECT_EQ(count("select count(*) from qmx_lsxsspmx c where a_name='li' and not exists "
                    "(select 1 from qmx_lsxssp a where a.id=c.tid and a.gl_djh=c.gl_djh and a.ls_sl=c.t_sl)"),
              0);
    EXPECT_EQ(count("select count(*) from qmx_lsxssp where a_name='li' and tid<>id"), 0);
  };
  const crash::Operation scanAgain = [&](db::Database&) {
    s.number = n;
    s.setFilterGoods("TM7BM", {}, now);
  };
  const crash::Invariant movedOrNot = [&](db::Database&, const crash::Run& run) {
    cellsAgree();
    const qint64 lines = count("select count(*) from qmx_lsxssp where a_name='li'");
    const qint64 onOld = workingRows(n, "li");
    EXPECT_TRUE((lines == 1 && onOld == 2) || (lines == 2 && onOld == 0)) << lines << " " << onOld;
    if (run.finished) {
      EXPECT_EQ(lines, 2);
    }
    EXPECT_EQ(workingRows(n, "wang"), 2);
  };
  // Each run from the start: a run whose failure came after the commit has
  // already moved the rows.
  EXPECT_GT(crash::failEachStatement(db(), scanAgain, movedOrNot, crash::Restart::FromStart), 5);
  EXPECT_NE(s.number, n);
  EXPECT_EQ(workingRows(s.number, "li"), 4);
  const QString moved = s.number;
  const crash::Operation countUp = [&](db::Database&) {
    s.number = moved;
    s.setFilterGoods("TM7M", {}, now);
  };
  const crash::Invariant countedOrNot = [&](db::Database&, const crash::Run& run) {
    cellsAgree();
    const QString qty = text("select ls_sl from qmx_lsxssp where gl_djh=? and a_name='li' and ls_dj=199 "
                             "and coalesce(t_zp,'')='' order by id", {moved});
    EXPECT_TRUE(qty == "1" || qty == "2") << qty.toStdString();
    if (run.finished) {
      EXPECT_EQ(qty, "2");
    }
  };
  EXPECT_GT(crash::failEachStatement(db(), countUp, countedOrNot, crash::Restart::FromStart), 3);
}

// A scan's commit does not wait for the disk; a till killed anywhere in a
// scan, a new line or a count-up, leaves the line and its cell whole or
// absent (on SQLite the integrity check passes first). Checked by the rows'
// meaning, as ids used up on the server differ from run to run.
TEST_F(TillLinesTest, ScanKilledAnywhereIsWholeOrAbsent) {
  till::TillSession started(db());
  ASSERT_EQ(started.startUp(now), till::TillSession::Startup::Ready);
  settings::csKc = "1";
  ASSERT_EQ(started.setFilterGoods("TM7M", {}, now), till::Search::One);
  // The cashier's lines and their pieces.
  const auto linesAndPieces = [&](db::Database& d) {
    const db::ResultSet r =
        d.query("select count(*) as n, sum(ls_sl) as q from qmx_lsxssp where gl_djh=? and a_name='li'", {started.number});
    return std::pair{r.value(0, "n").toInt(), r.value(0, "q").toDouble()};
  };
  const struct {
    const char* barcode;
    int newLines;
  } cases[] = {{"TM7BM", 1}, {"TM7M", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.barcode);
    // Each loop starts where the last kill of the one before left the sale.
    const auto absent = linesAndPieces(db());
    const auto whole = std::pair{absent.first + c.newLines, absent.second + 1};
    const crash::Operation scan = [&](db::Database& d) {
      till::TillSession s(d);
      s.warehouses = started.warehouses;
      s.warehouseSn = started.warehouseSn;
      s.number = started.number;
      ASSERT_EQ(s.setFilterGoods(c.barcode, {}, now), till::Search::One);
    };
    const crash::Invariant wholeOrAbsent = [&](db::Database& d, const crash::Run& run) {
      EXPECT_EQ(d.scalar("select count(*) from qmx_lsxsspmx c where not exists (select 1 from qmx_lsxssp a "
                         "where a.id=c.tid and a.tid=a.id and a.gl_djh=c.gl_djh and a.ls_sl=c.t_sl)")
                    .toLongLong(),
                0);
      const auto state = linesAndPieces(d);
      EXPECT_TRUE(state == absent || state == whole) << state.first << " lines, " << state.second << " pieces";
      if (run.finished) {
        EXPECT_EQ(state, whole);
      }
    };
    crash::killAtRandom(db(), scan, wholeOrAbsent);
  }
}
