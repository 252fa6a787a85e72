// A gift exchange takes points, stock, the gift's cell, ledger and cost;
// revoking a line gives them back.
#include "core/db/statement.h"
#include "members/rules/gifts.h"
#include "tests/members/membersfixture.h"
#include "tests/support/crash.h"
#include "tests/support/fixture.h"
#include "tests/support/ledger_check.h"
#include "tests/support/operatorlists.h"

namespace {

using testsupport::userErrorText;

// Sets up one warehouse, three gifts and a member holding 100 points. A test first collects lines
// with pick and then confirms them with exchange; both use docNo, so picks made in a row land on
// the same document.
class GiftsTest : public MembersTest {
 protected:
  void SetUp() override {
    MembersTest::SetUp();
    db::insertRow(db(), "qmx_ckxx", {{"ck_sn", "900001"}, {"ck_name", "总仓"}});
    // The arguments are points, stock, cost and cells. G1 keeps all 5 pieces in one cell; G2
    // splits its 5 into 2 and 3, so a cell can run short while the gift as a whole does not.
    gift("G1", 30, 5, 8, {{"01", "M", 5}});
    gift("G2", 60, 5, 10, {{"01", "M", 2}, {"02", "L", 3}});
    gift("G0", 0, 2, 0, {});  // no cells, no cost
    Member m("300001", "张三");
    m.totalPoints = 100;
    addMember(m);
    pctx = {"admin", "2026-03-05", {}};
  }
  struct Cell {
    const char *color, *size;
    double qty;
  };
  // Writes the same stock to the product, the warehouse, the opening ledger row and the cells,
  // because the ledger check compares such figures. When cells are given, their quantities have to
  // add up to the stock.
  void gift(const QString& sn, double points, double stock, double cost, std::vector<Cell> cells) {
    db::insertRow(db(), "qmx_goods", {{"g_sn", sn}, {"g_name", "礼品" + sn}, {"g_iszp", 1}, {"g_sy", 1},
                                      {"g_zpjf", points}, {"g_kc", stock}, {"g_jy", 0}, {"g_pjjj", cost}});
    db::insertRow(db(), "qmx_kcsp", {{"g_sn", sn}, {"ck_sn", "900001"}, {"kc_sl", stock}, {"kc_zsl", stock},
                                     {"kc_cbj", cost}, {"kc_xssl", 0.0}});
    // The opening row carries quantity and value alike as movement and as balance: for G1 5 pieces
    // at 8 make 40.
    db::insertRow(db(), "qmx_goodslist",
                  {{"gl_flag", "qc"}, {"gl_djh", ""}, {"gl_kdrq", "2026-01-01"}, {"g_sn", sn}, {"ck_sn", "900001"},
                   {"gl_sl", stock}, {"gl_je", stock * cost}, {"gl_zje", stock * cost}, {"gl_dj", cost},
                   {"gl_sqsl", 0.0}, {"gl_sqje", 0.0}, {"gl_kc", stock}, {"gl_kczje", stock * cost}, {"gl_pjjj", cost}});
    for (const Cell& c : cells)
      db::insertRow(db(), "qmx_tkc", {{"g_sn", sn}, {"ck_sn", "900001"}, {"color_sn", c.color}, {"cm_sn", c.size},
                                      {"t_sl", c.qty}});
  }
  QString pick(const QString& goods, const char* color = "", const char* size = "", bool walkIn = false) {
    // The returned number is kept for the next pick. The last two flags say whether it is a
    // walk-in customer and whether a member has been chosen; here one is the opposite of the
    // other.
    docNo = members::addGift(db(), {docNo, "admin", "2026-03-05", goods, "900001", color, size, walkIn, !walkIn});
    return docNo;
  }
  members::Exchange exchange(bool walkIn = false) {
    // A walk-in exchange names no member; the rule itself finds the one to book to.
    return {docNo, "admin", "2026-03-05 10:00:00", walkIn ? QString() : QString("300001"), walkIn, "900001", false};
  }
  QString docNo = "DH26030510001";
  posting::PostingContext pctx;
};

TEST_F(GiftsTest, AnExchangeTakesPointsStockCellLedgerAndCost) {
  pick("G1", "01", "M");
  pick("G1", "01", "M");
  // Picking the same cell twice raises the quantity of the existing line to 2.
  EXPECT_EQ(count("select count(*) from qmx_dhzp"), 1);
  // Quantity and points are read as one number: 2*1000 + 2*30 = 2060.
  EXPECT_EQ(number("select dh_sl*1000+dh_jf from qmx_dhzp"), 2060);
  EXPECT_EQ(members::confirmExchange(db(), exchange(), pctx), 1);
  // 60 points leave the spendable 100, giving 40, while the accumulated total in hy_zjf stays at
  // 100.
  EXPECT_EQ(number("select hy_jf from qmx_hyxx where hy_sn='300001'"), 40);
  EXPECT_EQ(number("select hy_zjf from qmx_hyxx where hy_sn='300001'"), 100);
  EXPECT_EQ(text("select dh_note from qmx_dhd"), "兑换");
  EXPECT_EQ(number("select dh_sl*1000+dh_jf from qmx_dhd"), 2060);
  const db::ResultSet l = db().query("select * from qmx_goodslist where gl_flag='dh'");
  ASSERT_EQ(l.size(), 1);
  // Gifts leave the ledger at cost: 2 pieces at 8 make 16.
  EXPECT_EQ(l.number(0, "gl_sl"), 2);
  EXPECT_EQ(l.number(0, "gl_dj"), 8);
  EXPECT_EQ(l.number(0, "gl_zje"), 16);
  EXPECT_EQ(l.text(0, "ghs_name"), "张三");
  // 5-2=3 must show in the warehouse, the product and the cell alike.
  EXPECT_EQ(number("select kc_sl from qmx_kcsp where g_sn='G1'"), 3);
  EXPECT_EQ(number("select g_kc from qmx_goods where g_sn='G1'"), 3);
  EXPECT_EQ(number("select t_sl from qmx_tkc where g_sn='G1'"), 3);
  // The cost of 16 is booked as an expense with a negative sign.
  EXPECT_EQ(number("select fy_je from qmx_yyfy where gl_djh=?", {docNo}), -16);
  EXPECT_EQ(text("select fy_note from qmx_yyfy where gl_djh=?", {docNo}), "兑换赠品数量 2 的成本费用");
  EXPECT_EQ(count("select count(*) from qmx_log where log_note=?", {"增加赠品兑换单" + docNo + "，共1种商品"}), 1);
  testsupport::expectLedgersAgree(db());
}

TEST_F(GiftsTest, RefusalsWriteNothing) {
  // Neither a walk-in nor a chosen member, a combination pick cannot produce.
  EXPECT_EQ(userErrorText([&] { members::addGift(db(), {docNo, "admin", "2026-03-05", "G1", "900001", "01", "M", false, false}); }),
            "请先选择会员！");
  EXPECT_EQ(userErrorText([&] { pick("G1", "02", "L"); }), "该赠品数量不足，不能兑换！");  // no such cell
  EXPECT_EQ(userErrorText([&] { pick("G1", "01", "M", true); }), "普通顾客只能兑换积分为0的商品！");
  pick("G2", "01", "M");
  pick("G2", "02", "L");  // 120 points for a member holding 100
  EXPECT_EQ(userErrorText([&] { members::confirmExchange(db(), exchange(), pctx); }), "积分不足，不能兑换！");
  // The same pending lines are refused for a walk-in too, because they cost points.
  EXPECT_EQ(userErrorText([&] { members::confirmExchange(db(), exchange(true), pctx); }), "您只能兑换积分为0的商品！");
  EXPECT_EQ(count("select count(*) from qmx_dhd"), 0);
  EXPECT_EQ(number("select hy_jf from qmx_hyxx where hy_sn='300001'"), 100);
  // A raised quantity above its cell's stock is refused while stock may not go negative.
  db().exec("delete from qmx_dhzp where color_sn='02'");
  // Only the line for cell 01 / M is left, and that cell holds 2 pieces.
  const qlonglong line = db().scalar("select id from qmx_dhzp").toLongLong();
  EXPECT_EQ(userErrorText([&] { members::setGiftQuantity(db(), line, 0); }), "数量必须大于0！");
  // Changing the quantity does not look at the stock: 3 is accepted here and refused on
  // confirming. The member then gets 1000 points, since 3*60=180 would otherwise fail on points
  // before the stock is checked.
  members::setGiftQuantity(db(), line, 3);
  db().exec("update qmx_hyxx set hy_jf=1000 where hy_sn='300001'");
  EXPECT_EQ(userErrorText([&] { members::confirmExchange(db(), exchange(), pctx); }), "赠品“礼品G2”的库存不足，不能兑换！");
  EXPECT_EQ(count("select count(*) from qmx_goodslist where gl_flag='dh'"), 0);
}

TEST_F(GiftsTest, AWalkInZeroPointGiftIsBookedToTheWalkInMemberWithoutExpense) {
  pick("G0", "", "", true);
  members::confirmExchange(db(), exchange(true), pctx);
  // The header names 100001, although the exchange was confirmed without a member number.
  EXPECT_EQ(text("select hy_sn from qmx_dhd"), "100001");
  EXPECT_EQ(count("select count(*) from qmx_goodslist where gl_flag='dh' and g_sn='G0'"), 1);
  // One of the 2 pieces is gone, for a gift that has no cells at all.
  EXPECT_EQ(number("select kc_sl from qmx_kcsp where g_sn='G0'"), 1);
  EXPECT_EQ(count("select count(*) from qmx_yyfy"), 0);  // cost 0: no expense
  testsupport::expectLedgersAgree(db());
}

TEST_F(GiftsTest, RevokingALineLeavesTheRestAndTheLastTakesTheHeader) {
  db().exec("update qmx_hyxx set hy_jf=1000 where hy_sn='300001'");
  pick("G1", "01", "M");
  pick("G2", "02", "L");
  members::confirmExchange(db(), exchange(), pctx);
  // One piece of each gift: 8+10=18.
  EXPECT_EQ(number("select fy_je from qmx_yyfy"), -18);
  // A revocation works on the id of a single line, not on the document number.
  const qlonglong g2 = db().scalar("select id from qmx_dhzp where g_sn='G2'").toLongLong();
  members::revokeExchangeLine(db(), g2, pctx);
  // One piece at 30 points is left on the header.
  EXPECT_EQ(number("select dh_sl*1000+dh_jf from qmx_dhd"), 1030);
  // 1000-90 leaves 910, and the 60 points of G2 come back: 970.
  EXPECT_EQ(number("select hy_jf from qmx_hyxx where hy_sn='300001'"), 970);
  EXPECT_EQ(number("select t_sl from qmx_tkc where g_sn='G2' and color_sn='02'"), 3);
  EXPECT_EQ(number("select kc_sl from qmx_kcsp where g_sn='G2'"), 5);
  EXPECT_EQ(number("select fy_je from qmx_yyfy"), -8);  // the cost of the line left
  testsupport::expectLedgersAgree(db());
  // With its last line gone, the document keeps neither header nor expense, and the member is back
  // at 1000.
  members::revokeExchangeLine(db(), db().scalar("select id from qmx_dhzp").toLongLong(), pctx);
  EXPECT_EQ(count("select count(*) from qmx_dhd"), 0);
  EXPECT_EQ(count("select count(*) from qmx_yyfy"), 0);
  EXPECT_EQ(number("select hy_jf from qmx_hyxx where hy_sn='300001'"), 1000);
  testsupport::expectLedgersAgree(db());
}

TEST_F(GiftsTest, AnExchangeAndARevocationAreWholeOrAbsent) {
  // Points and stock are raised so that no repeated run is refused for want of them. The stock
  // goes to 1000 in all four tables, with 1000*8=8000 as the ledger value, or the ledger check
  // would fail before anything was interrupted.
  db().exec("update qmx_hyxx set hy_jf=100000 where hy_sn='300001'");
  db().exec("update qmx_tkc set t_sl=1000 where g_sn='G1'");
  db().exec("update qmx_kcsp set kc_sl=1000, kc_zsl=1000 where g_sn='G1'");
  db().exec("update qmx_goods set g_kc=1000 where g_sn='G1'");
  db().exec("update qmx_goodslist set gl_sl=1000, gl_kc=1000, gl_je=8000, gl_zje=8000, gl_kczje=8000 where g_sn='G1'");
  const crash::Operation op = [&](db::Database& d) {
    // An empty document number makes addGift supply one, which the confirmation then uses.
    const QString no = members::addGift(d, {"", "admin", "2026-03-05", "G1", "900001", "01", "M", false, true});
    members::confirmExchange(d, {no, "admin", "2026-03-05 10:00:00", "300001", false, "900001", false}, pctx);
  };
  // How many runs finish is not known in advance, so the headers present are the measure: each
  // must have one ledger row and 30 points taken. Two headers, for example, mean 2 rows and 60
  // points.
  const auto check = [](db::Database& d, const crash::Run&) {
    testsupport::expectLedgersAgree(d);
    const int headers = d.scalar("select count(*) from qmx_dhd").toInt();
    EXPECT_EQ(d.scalar("select count(*) from qmx_goodslist where gl_flag='dh'").toInt(), headers);
    EXPECT_EQ(d.scalar("select 100000-hy_jf from qmx_hyxx where hy_sn='300001'").toDouble(), 30.0 * headers);
  };
  EXPECT_GT(crash::failEachStatement(db(), op, check), 5);
  crash::killAtRandom(db(), op, check, 15);
  // Two complete exchanges, so that there is something to revoke.
  op(db());
  op(db());
  const crash::Operation revoke = [&](db::Database& d) {
    // The join leaves out pending lines from interrupted runs, which have no header yet. With no
    // confirmed line left the operation does nothing.
    const QVariant id = d.scalar("select l.id from qmx_dhzp l join qmx_dhd h on h.gl_djh=l.gl_djh order by l.id limit 1");
    if (!id.isNull()) members::revokeExchangeLine(d, id.toLongLong(), pctx);
  };
  // The same check fits, since a revocation has to remove the header, its ledger row and its 30
  // points together.
  EXPECT_GT(crash::failEachStatement(db(), revoke, check), 5);
}

}  // namespace

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest/QTest>

#include <QSpinBox>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/matrixmodel.h"
#include "members/dhzp.h"
#include "members/hygl.h"
#include "members/querygrid.h"
#include "platform/ui/forms.h"

namespace {

TEST_F(GiftsTest, TheExchangeWindowTakesTheListedMemberAndBooksTheGift) {
  db().exec("update qmx_hyxx set hy_status=1, hy_mobile='13800138000'");
  // Runs when giftClick opens the exchange window, so it has to be registered before that click.
  // The member must already be shown, without any lookup from here.
  scripts["TF_Dhzp"] = [this](QWidget& d) {
    auto& w = static_cast<TF_Dhzp&>(d);
    EXPECT_TRUE(w.lblMember->text().contains("张三"));
    w.cbWarehouse->setCurrentIndex(w.cbWarehouse->findData("900001"));
    ASSERT_TRUE(w.gridGifts->focusValue("g_sn", "G2"));
    // Choosing the gift fills the cell list, here with the two cells of G2.
    w.giftChosen();
    ASSERT_EQ(w.cbCell->count(), 2);
    // Picked on the stock matrix: colours 01, 02 by sizes M, L.
    EXPECT_EQ(w.cellModel->cellText(2, 2), "3");
    EXPECT_FALSE(w.cellClicked(1, 2));  // 01 / L is no cell of the gift
    // Row and column 0 of the matrix are not used for cells, so 2, 2 is colour 02 in size L; the
    // click also selects that cell in the combo box.
    EXPECT_TRUE(w.cellClicked(2, 2));
    EXPECT_EQ(w.cbCell->currentIndex(), 1);  // 02 / L
    EXPECT_TRUE(w.addGiftClick());
    // With a line on the document the warehouse can no longer be changed, so all its lines come
    // from one place.
    EXPECT_FALSE(w.cbWarehouse->isEnabled());
    // Sets the quantity to 1 and does not add 1: afterwards the cell has gone from 3 to 2 and the
    // points from 100 to 40, which is one piece.
    EXPECT_TRUE(w.quantityClick(1));
    EXPECT_TRUE(w.btnOKClick());
    EXPECT_EQ(messages->texts().last(), "赠品兑换成功！");
    EXPECT_EQ(w.lineCount(), 0);
  };
  auto& list = forms::get<TF_Hygl>();
  list.FormActivate();
  ASSERT_TRUE(list.focusRow("hy_sn", "300001"));
  list.giftClick();
  // The member was handed over through this global; left filled, it would still be there when
  // another form opens.
  EXPECT_TRUE(state::docFormTag.isEmpty());
  EXPECT_EQ(number("select t_sl from qmx_tkc where g_sn='G2' and color_sn='02'"), 2);
  EXPECT_EQ(number("select hy_jf from qmx_hyxx where hy_sn='300001'"), 40);
  // The list shows the new points without being reopened.
  EXPECT_EQ(list.currentValue("hy_jf").toDouble(), 40);

  auto& w = forms::get<TF_Dhzp>();
  messages->clear();
  EXPECT_FALSE(w.lookupMember("nobody"));
  EXPECT_EQ(messages->texts(), QStringList{"该会员信息不存在，请重新输入！"});
  testsupport::expectLedgersAgree(db());
}

TEST_F(GiftsTest, EnterLooksTheTypedMemberUpAndAddsTheTypedGift) {
  db().exec("update qmx_hyxx set hy_status=1");
  auto& w = forms::get<TF_Dhzp>();
  w.show();
  w.edtMember->setFocus();
  // Typed as real key events, so that Enter is tested through the field's own handling and not by
  // calling the lookup.
  QTest::keyClicks(w.edtMember, "K300001");
  QTest::keyClick(w.edtMember, Qt::Key_Return);
  EXPECT_TRUE(w.lblMember->text().contains("张三"));
  w.cbWarehouse->setCurrentIndex(w.cbWarehouse->findData("900001"));
  w.edtGift->setFocus();
  w.edtGift->setText("礼品G1");
  // Loaded explicitly, so that the list is known to hold only G1 when Enter is pressed.
  w.loadGifts();
  ASSERT_EQ(w.gridGifts->recordCount(), 1);
  QTest::keyClick(w.edtGift, Qt::Key_Return);
  EXPECT_EQ(w.lineCount(), 1);
  // The answer is prepared before closing with a line still pending; the line must then be gone
  // from the table.
  messages->answer(msg::Answer::No);
  w.close();
  EXPECT_EQ(count("select count(*) from qmx_dhzp"), 0);
}

// The gift field filters the list; "数量(F4)" shows the line's old
// quantity and refuses a new one not above 0; with csCgyh an operator who
// is no administrator picks only among the warehouses they are put on.
TEST_F(GiftsTest, TheExchangeWindowFiltersGiftsChangesQuantitiesAndKeepsToOwnWarehouses) {
  db().exec("update qmx_hyxx set hy_status=1");
  db().exec("update qmx_ckxx set ck_asn='100009,' where ck_sn='900001'");
  auto& w = forms::get<TF_Dhzp>();
  // Stands in for the member list handing over a card number. It must be set before activation
  // reads it and is cleared right after.
  state::docFormTag = "K300001";
  w.FormActivate();
  state::docFormTag.clear();
  w.cbWarehouse->setCurrentIndex(w.cbWarehouse->findData("900001"));
  EXPECT_EQ(w.gridGifts->recordCount(), 3);
  // Lower case finds G0, so the filter ignores case and looks at the gift's number; the next one
  // finds G1 by name.
  w.edtGift->setText("g0");
  w.loadGifts();
  ASSERT_EQ(w.gridGifts->recordCount(), 1);
  EXPECT_EQ(w.gridGifts->currentText("g_sn"), "G0");
  w.edtGift->setText("礼品G1");
  w.loadGifts();
  ASSERT_EQ(w.gridGifts->recordCount(), 1);
  EXPECT_TRUE(w.addGiftClick());
  // The filter text is cleared after adding, ready for the next gift.
  EXPECT_TRUE(w.edtGift->text().isEmpty());

  w.quantityPanelClick();
  EXPECT_FALSE(w.pnlQuantity->isHidden());
  EXPECT_EQ(w.lblQtyGift->text(), "礼品G1");
  EXPECT_EQ(w.lblQtyOld->text(), "原  数  量：1");
  w.edtQtyNew->setValue(0);
  messages->clear();
  // A refused quantity leaves the panel open for another try, and it closes only once 3 is
  // accepted.
  EXPECT_FALSE(w.quantityOkClick());
  EXPECT_EQ(messages->texts(), QStringList{"数量必须大于0！"});
  EXPECT_FALSE(w.pnlQuantity->isHidden());
  w.edtQtyNew->setValue(3);
  EXPECT_TRUE(w.quantityOkClick());
  EXPECT_TRUE(w.pnlQuantity->isHidden());
  // 3 pieces at 30 points: 3*1000 + 90 = 3090.
  EXPECT_EQ(number("select dh_sl*1000+dh_jf from qmx_dhzp"), 3090);
  messages->answer(msg::Answer::No);
  w.show();
  w.close();
  EXPECT_EQ(count("select count(*) from qmx_dhzp"), 0);

  // The setting is global, so its old value is kept and put back at the end.
  const QString kept = settings::csCgyh;
  settings::csCgyh = "1";
  // The operator's number 100009 is the one entered for the warehouse above, so exactly that
  // warehouse is offered.
  loginAs("clerk", "100009", "100002");
  w.FormActivate();
  EXPECT_EQ(w.cbWarehouse->count(), 1);
  EXPECT_EQ(w.cbWarehouse->currentData().toString(), "900001");
  settings::csCgyh = kept;
}

TEST_F(GiftsTest, ABoundOperatorsExchangeWarehousesAreThoseNamingHimAsAWholeItem) {
  // Clears every warehouse first, so that only the list under test can name the operator.
  db().exec("update qmx_ckxx set ck_asn=''");
  const QString kept = settings::csCgyh;
  settings::csCgyh = "1";
  // The short number 10 also occurs inside longer ones such as 100009, which a plain substring
  // search would wrongly accept.
  loginAs("clerk", "10", "100002");
  auto& w = forms::get<TF_Dhzp>();
  // Each entry pairs a stored list with whether it names the operator; activating the form again
  // reloads the warehouses for it.
  for (const testsupport::OperatorList& c : testsupport::kOperatorTenLists) {
    SCOPED_TRACE(c.list);
    db().exec("update qmx_ckxx set ck_asn=? where ck_sn='900001'", {QString::fromLatin1(c.list)});
    w.FormActivate();
    EXPECT_EQ(w.cbWarehouse->findData("900001") >= 0, c.names);
  }
  settings::csCgyh = kept;
}

}  // namespace

#include <QSpinBox>

#include "members/zpgl.h"
#include "members/zpgl_sele.h"
#include "platform/report/report.h"
#include "tests/report/pdftools.h"

namespace {

TEST_F(GiftsTest, TheGiftWindowKeepsTheListAndRevokesAnExchangedLine) {
  // With g_sy at 0 the product is still offered for adding and not yet on the gift list.
  db::insertRow(db(), "qmx_goods", {{"g_sn", "G9"}, {"g_name", "新礼品"}, {"g_iszp", 1}, {"g_sy", 0}, {"g_jy", 0}});
  auto& w = forms::get<TF_Zpgl>();
  w.FormActivate();
  ASSERT_TRUE(w.gridGoods->focusValue("g_sn", "G9"));
  // The dialog refuses -1 and stays usable, so the same script can correct the entry and save.
  scripts["TF_Zpgl_Sele"] = [](QWidget& d) {
    auto& s = static_cast<TF_Zpgl_Sele&>(d);
    EXPECT_EQ(s.lblName->text(), "新礼品");
    EXPECT_EQ(s.edtPoints->value(), 0);
    s.edtPoints->setValue(-1);
    EXPECT_FALSE(s.btnOKClick());
    s.edtPoints->setValue(15);
    EXPECT_TRUE(s.btnOKClick());
  };
  w.addGiftClick();
  EXPECT_EQ(messages->texts(), QStringList{"积分不能为负数！"});
  // Points and list flag are read as one number: 15*10 + 1 = 151.
  EXPECT_EQ(number("select g_zpjf*10+g_sy from qmx_goods where g_sn='G9'"), 151);
  EXPECT_FALSE(w.gridGoods->focusValue("g_sn", "G9"));
  // Changing the points keeps the gift on the list.
  ASSERT_TRUE(w.gridGifts->focusValue("g_sn", "G9"));
  // Replaces the earlier script for the same dialog, which now opens with the stored 15 points.
  scripts["TF_Zpgl_Sele"] = [](QWidget& d) {
    auto& s = static_cast<TF_Zpgl_Sele&>(d);
    EXPECT_EQ(s.edtPoints->value(), 15);
    s.edtPoints->setValue(20);
    EXPECT_TRUE(s.btnOKClick());
  };
  w.modiGiftClick();
  // 20*10 + 1 = 201: the points changed and the flag stayed.
  EXPECT_EQ(number("select g_zpjf*10+g_sy from qmx_goods where g_sn='G9'"), 201);

  pick("G1", "01", "M");
  members::confirmExchange(db(), exchange(), pctx);
  // The exchange was confirmed with a fixed date, so it is moved to today for the window's record
  // query to find it.
  db().exec("update qmx_dhd set dh_dhrq=?", {QDate::currentDate().toString("yyyy-MM-dd") + " 09:00:00"});
  w.queryRecords();
  ASSERT_EQ(w.gridRecords->recordCount(), 1);
  QString printed;
  // Takes the place of showing the report: it is exported to a PDF whose text can be searched,
  // with runs of white space reduced to single blanks.
  w.showReport = [&](report::Report& r) {
    const QString pdf = folder->file("tmp/dh.pdf");
    r.exportPdf(pdf);
    printed = pdftools::text(pdf).simplified();
  };
  w.printRecords();
  EXPECT_TRUE(printed.contains("兑换赠品信息")) << printed.toStdString();
  EXPECT_TRUE(printed.contains(docNo)) << printed.toStdString();
  EXPECT_TRUE(printed.contains("礼品G1"));
  messages->clear();
  // The answer must be waiting when the revocation asks for confirmation.
  messages->answer(msg::Answer::Yes);
  w.revokeClick();
  EXPECT_EQ(messages->texts(), QStringList{"您确定要删除该兑换商品信息吗！"});
  EXPECT_EQ(w.gridRecords->recordCount(), 0);
  // The 30 points for G1 are back, from 70 to 100.
  EXPECT_EQ(number("select hy_jf from qmx_hyxx where hy_sn='300001'"), 100);
  testsupport::expectLedgersAgree(db());
}

}  // namespace
