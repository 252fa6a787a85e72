/*
 * Tests moving a class within the product class tree and giving products another class. A class
 * has a key that gives its place, a parent key, a code that starts with its parent's code below
 * the top level, and a node id by which the tests find it again after the keys have shifted.
 * Successful moves are checked by reading keys, parents and codes; refused or failed ones are
 * compared with a snapshot taken before.
 */
#include "masterdata/products/rules/classmove.h"
#include "masterdata/products/rules/goodsclass.h"
#include "platform/base/usererror.h"
#include "tests/support/fixture.h"

namespace {

using classmove::Place;

// Root 1, 默认类别 2 (1000), top-level siblings 3 (1001), 4 (1002), 5 (1003);
// 6 (1002100) below 4, 7 (1001100) below 3; products in 1001, 1001100, 1002.
class ClassMoveTest : public testsupport::ProgramFolderTest {
 protected:
  // Keys and codes are handed out in this order and the tests rely on the numbers, so the
  // assertions pin keys 6 and 7.
  void SetUp() override {
    ProgramFolderTest::SetUp();
    for (int i = 0; i < 3; ++i) goodsclass::addGoodsClass(db(), 1);
    ASSERT_EQ(goodsclass::addGoodsClass(db(), 4), 6);
    ASSERT_EQ(goodsclass::addGoodsClass(db(), 3), 7);
    addProduct("10010001", "1001");
    addProduct("10011001", "1001100");
    addProduct("10020001", "1002");
  }
  void addProduct(const QString& code, const QString& gcSn) {
    db().exec("insert into qmx_goods (g_sn, g_name, gc_sn, g_jy) values (?,?,?,0)", {code, "衬衫", gcSn});
  }
  // key, parent and code of the class with node id cid (node ids never change)
  QString byCid(int cid) {
    const auto r = db().query("select gc_key, gc_pid, gc_sn from qmx_goodsclass where gc_cid=?", {cid});
    if (r.size() != 1) return "missing";
    return QStringLiteral("%1/%2/%3").arg(r.text(0, "gc_key"), r.text(0, "gc_pid"), r.text(0, "gc_sn"));
  }
  QString goodsClass(const QString& code) {
    return db::valueText(db().scalar("select gc_sn from qmx_goods where g_sn=?", {code}));
  }
  // Holds each class with key, parent and code and each product with its class code, so equal
  // strings mean that a move left no trace in them.
  QString snapshot() {
    const auto r = db().query("select gc_cid, gc_key, gc_pid, gc_sn from qmx_goodsclass order by id");
    QString s;
    for (int i = 0; i < r.size(); ++i)
      s += r.text(i, "gc_cid") + ":" + r.text(i, "gc_key") + "/" + r.text(i, "gc_pid") + "/" + r.text(i, "gc_sn") + " ";
    const auto g = db().query("select g_sn, gc_sn from qmx_goods order by g_sn");
    for (int i = 0; i < g.size(); ++i) s += g.text(i, "g_sn") + "=" + g.text(i, "gc_sn") + " ";
    return s;
  }
  QString refusal(int s, int t, Place p) {
    return testsupport::userErrorText([&] { classmove::moveGoodsClass(db(), s, t, p); });
  }
};

TEST_F(ClassMoveTest, AfterLaterSiblingShiftsKeysDownAndRecodesTheMovedSubtree) {
  // Keys 4 and 5 go down to 3 and 4 and the moved class takes the free 5. Parent keys must follow,
  // so class 6 now points to 3 and class 7 to 5. Only the moved subtree gets new codes: after 1003
  // comes 1004, and 1001100 becomes 1004100.
  classmove::moveGoodsClass(db(), 3, 5, Place::After);
  EXPECT_EQ(byCid(4), "3/1/1002");  // the old 4, its child following
  EXPECT_EQ(byCid(6), "6/3/1002100");
  EXPECT_EQ(byCid(5), "4/1/1003");  // the old 5
  EXPECT_EQ(byCid(3), "5/1/1004");  // the moved class, a new higher code
  EXPECT_EQ(byCid(7), "7/5/1004100");
  EXPECT_EQ(byCid(2), "2/1/1000");
  EXPECT_EQ(goodsClass("10010001"), "1004");
  EXPECT_EQ(goodsClass("10011001"), "1004100");
  EXPECT_EQ(goodsClass("10020001"), "1002");
  EXPECT_EQ(db().scalar("select count(*) from qmx_goods where g_sn in ('10010001','10011001','10020001')").toInt(), 3);
}

TEST_F(ClassMoveTest, BeforeEarlierSiblingShiftsKeysUp) {
  // Keys 3 and 4 go up by one and the moved class takes 3. Its own code 1003 still counts as the
  // highest, so it gets 1004 and not 1003 again.
  classmove::moveGoodsClass(db(), 5, 3, Place::Before);
  EXPECT_EQ(byCid(5), "3/1/1004");
  EXPECT_EQ(byCid(3), "4/1/1001");
  EXPECT_EQ(byCid(7), "7/4/1001100");
  EXPECT_EQ(byCid(4), "5/1/1002");
  EXPECT_EQ(byCid(6), "6/5/1002100");
}

TEST_F(ClassMoveTest, OtherPlacementsKeysAndCodes) {
  // 3 before 5: keys 4 and then 3 go down by one, the moved one takes 4.
  classmove::moveGoodsClass(db(), 3, 5, Place::Before);
  EXPECT_EQ(byCid(4), "3/1/1002");
  EXPECT_EQ(byCid(3), "4/1/1004");
  EXPECT_EQ(byCid(5), "5/1/1003");
  // Moved one (now key 4) after key 2: key 3 goes up, it takes 3.
  classmove::moveGoodsClass(db(), 4, 2, Place::After);
  // The code goes on from the 1004 given in the first move, although the class stays on the top
  // level.
  EXPECT_EQ(byCid(3), "3/1/1005");
  EXPECT_EQ(byCid(4), "4/1/1002");
  EXPECT_EQ(byCid(6), "6/4/1002100");
  EXPECT_EQ(byCid(7), "7/3/1005100");
}

TEST_F(ClassMoveTest, BelowAnotherClassGivesTheNextChildCodeToTheWholeSubtree) {
  // 默认类别 below 1001: first child code 1001101 (1001100 exists), sub-classes follow.
  db().exec("insert into qmx_goodsclass (gc_key, gc_pid, gc_cid, gc_sn, gc_name) values (8,2,8,'1000100','子')");
  addProduct("10001001", "1000100");
  // No keys shift here; only the parent and the codes change. The old prefix 1000 is replaced by
  // 1001101 throughout, so 1000100 becomes 1001101100, in the product as well.
  classmove::moveGoodsClass(db(), 2, 3, Place::Below);
  EXPECT_EQ(byCid(2), "2/3/1001101");
  EXPECT_EQ(byCid(8), "8/2/1001101100");
  EXPECT_EQ(goodsClass("10001001"), "1001101100");
  // Below the root: the next top-level code.
  classmove::moveGoodsClass(db(), 2, 1, Place::Below);
  EXPECT_EQ(byCid(2), "2/1/1004");
  EXPECT_EQ(byCid(8), "8/2/1004100");
}

TEST_F(ClassMoveTest, RefusalsChangeNothing) {
  const QString before = snapshot();
  EXPECT_EQ(refusal(3, 3, Place::After), "移动的类别不能与目标类别相同，请选择其他类别！");
  EXPECT_EQ(refusal(3, 1, Place::Before), "当前类别是最高级类别，不能出现同级别的类别！");
  EXPECT_EQ(refusal(3, 1, Place::After), "当前类别是最高级类别，不能出现同级别的类别！");
  // Below or beside 7, class 3 would end up under itself.
  for (Place p : {Place::Below, Place::After, Place::Before})
    EXPECT_EQ(refusal(3, 7, p), "目标类别是移动类别的下级类别，不能移动！");
  // A 13-character sub-class below a 4-character code: 13 + 4 > 15.
  db().exec("insert into qmx_goodsclass (gc_key, gc_pid, gc_cid, gc_sn, gc_name) values (9,7,9,'1001100100100','深')");
  const QString deeper = snapshot();
  EXPECT_EQ(refusal(3, 4, Place::Below), "类别‘深’ 层数移动之后超过底层，不能移动到下级类别！");
  EXPECT_EQ(snapshot(), deeper);
  db().exec("delete from qmx_goodsclass where gc_key=9");
  EXPECT_EQ(snapshot(), before);
}

TEST_F(ClassMoveTest, AFailureHalfWayLeavesTheTreeAsItWas) {
  // 1002 has no child number left: the new code fails after the keys moved.
  db().exec("insert into qmx_goodsclass (gc_key, gc_pid, gc_cid, gc_sn, gc_name) values (8,4,8,'1002999','满')");
  // The three moves that follow each need a new child number under 1002, whose 999 is taken. Keys,
  // parents and codes are all in the snapshot, so each comparison shows whether the move was
  // undone in full.
  const QString before = snapshot();
  EXPECT_EQ(refusal(3, 6, Place::After), "该类别下的子类别已达上限！");
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(refusal(5, 8, Place::Before), "该类别下的子类别已达上限！");
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(refusal(3, 4, Place::Below), "该类别下的子类别已达上限！");
  EXPECT_EQ(snapshot(), before);
}

TEST_F(ClassMoveTest, BesideADeepClassTheSubtreeMayNotPassTheDeepestLevel) {
  // 3's subtree reaches 10 characters; beside a 13-character class it would need 19.
  db().exec("insert into qmx_goodsclass (gc_key, gc_pid, gc_cid, gc_sn, gc_name) values (8,7,8,'1001100100','深')");
  db().exec("insert into qmx_goodsclass (gc_key, gc_pid, gc_cid, gc_sn, gc_name) values (9,6,9,'1002100100','x')");
  db().exec("insert into qmx_goodsclass (gc_key, gc_pid, gc_cid, gc_sn, gc_name) values (11,9,11,'1002100100100','y')");
  const QString before = snapshot();
  // The deepest code under 3 is 1001100100, 6 characters longer than 1001. Beside 1002100100100
  // the class itself would take 13 characters, so that code would reach 13 + 6 = 19, above the 15
  // allowed.
  EXPECT_EQ(refusal(3, 11, Place::After), "类别‘深’ 层数移动之后超过底层，不能移动！");
  EXPECT_EQ(snapshot(), before);
}

TEST_F(ClassMoveTest, ChangeGoodsClassSetsCodeAndNodeId) {
  const auto ids = db().query("select id from qmx_goods where g_sn in ('10010001','10020001') order by id");
  classmove::changeGoodsClass(db(), {ids.value(0, "id").toInt(), ids.value(1, "id").toInt()}, "1002100");
  // The node id 6 is found from the code 1002100; both columns have to name the same class.
  EXPECT_EQ(db().scalar("select count(*) from qmx_goods where gc_sn='1002100' and gc_cid=6").toInt(), 2);
  EXPECT_EQ(goodsClass("10011001"), "1001100");
  try {
    classmove::changeGoodsClass(db(), {1}, "");
    // Reached only when the empty class code was not refused.
    ADD_FAILURE();
  } catch (const UserError& e) {
    EXPECT_EQ(e.text(), "请选择商品类别！");
  }
}

}  // namespace
