/*
 * Checks the operations that work on several products at once: deletion, the stock floor and the
 * price levels, and with them the setting of a short code. A test inserts its own products with
 * plain SQL, calls the goodsbatch routine on db() and reads the columns back, so the stored row is
 * judged and not only the returned count. The built-in product 00000000 is expected in the
 * database without being inserted here.
 */
#include <QDir>
#include <QFile>

#include "masterdata/products/rules/goods.h"
#include "masterdata/products/rules/goodsbatch.h"
#include "tests/support/fixture.h"

namespace {

class GoodsBatchTest : public testsupport::ProgramFolderTest {
 protected:
  // The five prices all differ, so a computed price shows which column it was taken from. The name
  // ends in the last digit of the code: 10000001 becomes 衬衫1.
  int addProduct(const QString& code, const QString& gcSn = "1000") {
    db().exec("insert into qmx_goods (g_sn, g_name, gc_sn, g_jy, g_sj, g_jj, g_scjj, g_pjjj, g_lsj) "
              "values (?,?,?,0,100,40,45,42.5,120)",
              {code, "衬衫" + code.right(1), gcSn});
    return db().scalar("select id from qmx_goods where g_sn=?", {code}).toInt();
  }
  // A column name cannot be bound as a parameter, so it is put into the SQL text; the code is
  // bound.
  double price(const QString& code, const char* column) {
    return db().scalar(QStringLiteral("select %1 from qmx_goods where g_sn=?").arg(QLatin1String(column)), {code})
        .toDouble();
  }
  int count(const QString& table, const QString& code) {
    return db().scalar(QStringLiteral("select count(*) from %1 where g_sn=?").arg(table), {code}).toInt();
  }
};

TEST_F(GoodsBatchTest, DeleteReportsEachRefusedRowAndDeletesTheRest) {
  addProduct("10000001");
  addProduct("10000002");
  addProduct("10000003");
  addProduct("10000004");
  // One row in either table is enough to refuse a product, and its document number is quoted in
  // the refusal.
  db().exec("insert into qmx_jhsp (j_sn, g_sn) values ('JH0001','10000001')");
  db().exec("insert into qmx_goodslist (gl_djh, g_sn, gl_flag) values ('DB0009','10000003','db')");
  // Opening stock alone is no business: the product goes with its stock rows.
  db().exec("insert into qmx_goodslist (gl_djh, g_sn, gl_flag) values ('QC0001','10000002','qc')");
  db().exec("insert into qmx_kcsp (g_sn) values ('10000002')");
  db().exec("insert into qmx_tm (g_sn) values ('10000002')");
  QDir().mkpath(QFileInfo(goods::photoPath("10000002")).path());
  { QFile f(goods::photoPath("10000002")); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); f.write("x"); }

  const auto r = goodsbatch::deleteGoods(db(), {{"00000000", "内置"}, {"10000001", "衬衫1"}, {"10000002", "衬衫2"},
                                                {"10000003", "衬衫3"}, {"10000004", "衬衫4"}});
  // Five rows are asked for: 10000002 and 10000004 go, the other three give one line each in the
  // order passed in.
  EXPECT_EQ(r.deleted, 2);
  EXPECT_EQ(r.lines, QStringList({"商品编号：00000000 商品名称：内置  为系统内置商品，不能删除！",
                                  "商品编号：10000001 商品名称：衬衫1  已发生过业务，单据号：JH0001 不能删除！",
                                  "商品编号：10000003 商品名称：衬衫3  已发生过业务，单据号：DB0009 不能删除！"}));
  for (const char* c : {"00000000", "10000001", "10000003"}) EXPECT_EQ(count("qmx_goods", c), 1) << c;
  for (const char* t : {"qmx_goods", "qmx_goodslist", "qmx_kcsp", "qmx_tm"}) EXPECT_EQ(count(t, "10000002"), 0) << t;
  EXPECT_EQ(count("qmx_goods", "10000004"), 0);
  EXPECT_FALSE(QFile::exists(goods::photoPath("10000002")));
}

TEST_F(GoodsBatchTest, StockFloorIsWrittenForEachSelectedRowAsAWholeNumber) {
  const int a = addProduct("10000001"), b = addProduct("10000002");
  addProduct("10000003");
  // 5.6 is rounded, not cut off: both rows get 6, and the return value counts the rows written.
  EXPECT_EQ(goodsbatch::setStockFloor(db(), {a, b}, 5.6), 2);
  EXPECT_EQ(db().scalar("select g_zdkc from qmx_goods where id=?", {a}).toInt(), 6);
  EXPECT_EQ(db().scalar("select g_zdkc from qmx_goods where id=?", {b}).toInt(), 6);
  EXPECT_EQ(db().scalar("select g_zdkc from qmx_goods where g_sn='10000003'").toInt(), 0);
  // Beyond the column: refused, every row as it was.
  EXPECT_EQ(testsupport::userErrorText([&] { goodsbatch::setStockFloor(db(), {a, b}, 3e9); }), goods::kZdkcInvalid);
  EXPECT_EQ(db().scalar("select g_zdkc from qmx_goods where id=?", {a}).toInt(), 6);
}

TEST_F(GoodsBatchTest, PriceLevelFromEachBase) {
  ASSERT_EQ(goodsbatch::targetLabels().size(), 7);
  ASSERT_EQ(goodsbatch::baseLabels().size(), 10);
  addProduct("10000001", "1000");
  addProduct("10000002", "1000100");  // a sub-class: not "the current class"
  struct Case {
    int target, base;
    double ratio;
    const char* column;
    double expected;
  };
  // Order matters, as the cases run on the same row: g_sj becomes 40 × 1.3 = 52 in the second
  // case, and the last one reads it again for 52 × 1.1 = 57.2.
  const Case cases[] = {{0, 0, 0.9, "g_sj1", 90},  {6, 7, 1.3, "g_sj", 52},     {5, 8, 2, "g_lsj", 90},
                        {1, 9, 1, "g_sj2", 42.5}, {2, 6, 0.5, "g_sj3", 45},    {6, 0, 1.1, "g_sj", 57.2}};
  for (const Case& c : cases) {
    goodsbatch::setPriceLevel(db(), c.target, c.base, c.ratio, false, "1000");
    EXPECT_NEAR(price("10000001", c.column), c.expected, 1e-6) << c.column;
  }
  // Class 1000 was matched exactly, so the product of 1000100 still has its inserted g_sj of 100.
  EXPECT_NEAR(price("10000002", "g_sj1"), 0, 1e-9);
  EXPECT_NEAR(price("10000002", "g_sj"), 100, 1e-9);
  // The cases chain (g_lsj 45 × 2, then g_sj3 from it); "全部商品" reaches the sub-class too.
  goodsbatch::setPriceLevel(db(), 0, 0, 0.1234, true, {});
  EXPECT_NEAR(price("10000001", "g_sj1"), 57.2 * 0.1234, 1e-6);
  EXPECT_NEAR(price("10000002", "g_sj1"), 100 * 0.1234, 1e-6);
}

TEST_F(GoodsBatchTest, ShortCodeIsTrimmedUpperCasedAndSanitized) {
  const int id = addProduct("10000001");
  goodsbatch::setShortCode(db(), id, "  ab c*  ");
  // Only the outer spaces go; the one inside stays.
  EXPECT_EQ(db::valueText(db().scalar("select g_jm from qmx_goods where id=?", {id})), "AB C*");
  goodsbatch::setShortCode(db(), id, "");
  EXPECT_EQ(db::valueText(db().scalar("select g_jm from qmx_goods where id=?", {id})), "");
}

}  // namespace
