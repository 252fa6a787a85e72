// The fixed-asset register: its save checks, increases and decreases under
// one number, the number lookup and the total on a day.
#include <gtest/gtest.h>

#include "finance/rules/assets.h"
#include "tests/finance_books/books_fixture.h"

namespace {

using finance::AssetInput;

// Runs the fixed-asset rules on a fresh database and checks what the register gives back. A
// movement is one row of qmx_gdzc, positive for an increase and negative for a decrease, and
// several rows may share an asset number. The tests write through addAsset, modifyAsset and
// deleteAsset, then read through the filtered list, the number lookup and the total on a day.
// asset() supplies an input that passes the checks, so a test changes just the fields it is about.
class Assets : public BooksTest {
 protected:
  static AssetInput asset(double amount, const QString& date, const QString& number = "ZC001") {
    return {.number = number, .name = "收银机", .date = date, .kind = "电子设备", .unit = "台", .amount = amount,
            .department = "门店", .months = "36", .supplier = "南方电子", .innerClass = "A", .model = "X1",
            .note = "柜台", .handlerName = "默认员工"};
  }
};

TEST_F(Assets, TheSaveChecksStopAtTheFirstFailureInTheirOrder) {
  struct Case {
    AssetInput in;
    const char* message;
  };
  const auto with = [](auto change) {
    AssetInput in = asset(100, "2026-03-01");
    change(in);
    return in;
  };
  // The first three rows break two fields at once, and the message expected is that of the earlier
  // check, which pins the order. Blanks count as empty. The last number has 17 characters, one
  // over the limit.
  const std::vector<Case> cases = {
      {with([](AssetInput& a) { a.amount = 0; a.number = " "; }), "金额不能为0！"},
      {with([](AssetInput& a) { a.number = "  "; a.name.clear(); }), "资产编号不能为空！"},
      {with([](AssetInput& a) { a.name = " "; a.handlerName.clear(); }), "资产名称不能为空！"},
      {with([](AssetInput& a) { a.handlerName.clear(); }), "请选择经办人！"},
      // Longer than the column: refused, never cut into another number.
      {with([](AssetInput& a) { a.number = "ZC0123456789ABCDE"; }), "资产编号不能超过16个字符！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      finance::addAsset(db(), c.in, "小王");
      ADD_FAILURE() << "saved";
    } catch (const UserError& e) {
      EXPECT_EQ(e.text(), QString::fromUtf8(c.message));
    }
  }
  EXPECT_EQ(count("SELECT count(*) FROM qmx_gdzc"), 0);
}

TEST_F(Assets, IncreasesAndDecreasesShareTheNumberAndTheTotalCountsBothWithTheirSigns) {
  finance::addAsset(db(), asset(1000, "2026-03-01"), "小王");
  const qint64 decrease = finance::addAsset(db(), asset(-300, "2026-03-20"), "小王");
  finance::addAsset(db(), asset(50, "2026-04-02", "ZC002"), "小王");
  const finance::AssetFilter march{.from = "2026-03-01", .to = "2026-03-31"};
  struct Case {
    finance::AssetMoves moves;
    int rows;
  };
  // March holds the 1000 and the -300; the 50 of April falls outside the period.
  for (const Case& c : {Case{finance::AssetMoves::All, 2}, Case{finance::AssetMoves::Increases, 1},
                        Case{finance::AssetMoves::Decreases, 1}}) {
    finance::AssetFilter f = march;
    f.moves = c.moves;
    EXPECT_EQ(db().query(finance::assetList(f)).size(), c.rows) << int(c.moves);
  }
  finance::AssetFilter down = march;
  down.moves = finance::AssetMoves::Decreases;
  EXPECT_EQ(db().query(finance::assetList(down)).number(0, "zc_je"), -300);
  // A row just added stays in sight (at the end) whatever the filter.
  down.alsoId = db().scalar("SELECT max(id) FROM qmx_gdzc").toLongLong();
  // The newest row is the April increase of ZC002. It fails both the period and the sign, so it
  // can be here through alsoId alone.
  const auto shown = db().query(finance::assetList(down));
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown.text(1, "zc_bh"), "ZC002");
  // The total on a day: every movement dated up to it.
  EXPECT_DOUBLE_EQ(finance::assetTotal(db(), "2026-02-28"), 0);
  EXPECT_DOUBLE_EQ(finance::assetTotal(db(), "2026-03-19"), 1000);
  // The day itself counts: 1000 - 300 = 700. The 50 of April makes it 750 by the end of the year.
  EXPECT_DOUBLE_EQ(finance::assetTotal(db(), "2026-03-20"), 700);
  EXPECT_DOUBLE_EQ(finance::assetTotal(db(), "2026-12-31"), 750);
  // Modify and delete touch their own row only.
  finance::modifyAsset(db(), decrease, asset(-200, "2026-03-20"));
  EXPECT_DOUBLE_EQ(finance::assetTotal(db(), "2026-03-31"), 800);
  // modifyAsset is given no operator, and the row keeps the one who added it.
  EXPECT_EQ(text("SELECT a_name FROM qmx_gdzc WHERE id=?", {decrease}), "小王");
  finance::deleteAsset(db(), decrease);
  EXPECT_DOUBLE_EQ(finance::assetTotal(db(), "2026-03-31"), 1000);
}

TEST_F(Assets, AKnownNumberGivesItsFieldsForTheNextMovementAndTheKeyIsLiteral) {
  AssetInput first = asset(1000, "2026-03-01");
  first.note = "含50%订金";
  finance::addAsset(db(), first, "小王");
  const auto known = finance::assetOfNumber(db(), " ZC001 ");
  ASSERT_TRUE(known.has_value());
  EXPECT_EQ(known->name, "收银机");
  EXPECT_EQ(known->months, "36");
  EXPECT_EQ(known->handlerName, "默认员工");
  // The amount is not carried over, as it belongs to the single movement and the next one needs
  // its own.
  EXPECT_EQ(known->amount, 0);
  EXPECT_FALSE(finance::assetOfNumber(db(), "ZC999").has_value());
  finance::addAsset(db(), asset(10, "2026-03-02", "ZC002"), "小王");
  finance::AssetFilter f{.from = "2026-03-01", .to = "2026-03-31", .key = "50%"};
  const auto found = db().query(finance::assetList(f));
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found.text(0, "zc_bh"), "ZC001");
}

}  // namespace
