/*
 * Checks how new numbers and codes are handed out: document numbers, goods and member serials,
 * goods class codes and zones. Each test puts rows into emptied tables and then asks for the next
 * code, so the expected value follows from those rows alone. For documents there are three steps
 * that build on each other: proposing the day's next number, asking whether a number is taken, and
 * taking one for good within a write transaction. The current operator is shared global state, so
 * tests that depend on whose rows they see set it first.
 */
#include <gtest/gtest.h>

#include "core/documents/documents.h"
#include "core/services/codes.h"
#include "platform/base/usererror.h"
#include "services_fixture.h"

namespace {

// Starts each test with empty line, goods, class and member tables, so that serials begin at their
// first value. The zone table is not emptied here; the test that counts zones does that itself.
class CodesTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    for (const char* t : {"qmx_jhsp", "qmx_lsxssp", "qmx_posxssp", "qmx_lsxssptemp", "qmx_posthsp"}) {
      need(t);
      empty(t);
    }
    need("qmx_goodsclass");
    need("qmx_goods");
    need("qmx_hyxx");
    need("qmx_zone");
    for (const char* t : {"qmx_goodsclass", "qmx_goods", "qmx_hyxx"}) empty(t);
  }
  // Purchase lines carry their number in j_sn; the other line tables in gl_djh.
  static QString numberColumn(const QString& table) { return table == "qmx_jhsp" ? "j_sn" : "gl_djh"; }
  // Table and column names cannot be bound and are put into the text, while the number and the
  // operator are bound. The operator matters to the tests of taken numbers.
  void line(const QString& table, const QString& number, const QString& op = "admin") {
    db().exec(QString("insert into %1 (%2,a_name) values (?,?)").arg(table, numberColumn(table)), {number, op});
  }
  // The fixed default date keeps the expected numbers independent of the day the test runs.
  QString next(const QString& table, const QString& prefix, const QString& date = "2021-05-13") {
    return newDocNoForDate(db(), table, numberColumn(table), prefix, date);
  }
  void cls(int key, int pid, int cid, const QString& sn) {
    db().exec("insert into qmx_goodsclass (gc_key,gc_pid,gc_cid,gc_sn) values (?,?,?,?)", {key, pid, cid, sn});
  }
};

TEST_F(CodesTest, DocumentNumbersRunPerPrefixAndDay) {
  // A number is the prefix, the date as yyMMdd and a five-digit serial that starts at 10001: CJ,
  // 210513, 10001. Another day or another prefix starts its own series.
  EXPECT_EQ(next("qmx_jhsp", "CJ"), "CJ21051310001");
  line("qmx_jhsp", "CJ21051310001");
  EXPECT_EQ(next("qmx_jhsp", "CJ"), "CJ21051310002");
  EXPECT_EQ(next("qmx_jhsp", "CJ", "2021-05-14"), "CJ21051410001");
  EXPECT_EQ(next("qmx_jhsp", "CT"), "CT21051310001");
  // This variant dates the number by the clock, so just the prefix and the six date digits are
  // compared.
  EXPECT_EQ(newDocNo(db(), "qmx_jhsp", "j_sn", "CJ").left(8), "CJ" + QDate::currentDate().toString("yyMMdd"));
  EXPECT_THROW(next("qmx_jhsp", "CJ", "13.05.2021"), std::runtime_error);
}

TEST_F(CodesTest, ShortAndLowLegacyNumbersRestartTheSerial) {
  // This number has a four-digit serial and so does not count. The next one, 09999, has five
  // digits but lies below the starting serial, which also leads to 10001 and not to 10000.
  line("qmx_lsxssp", "XS2105131234");
  EXPECT_EQ(next("qmx_lsxssp", "XS"), "XS21051310001");
  line("qmx_lsxssp", "XS21051309999");
  EXPECT_EQ(next("qmx_lsxssp", "XS"), "XS21051310001");
  // One short number sorting above the full ones must not hide them.
  line("qmx_lsxssp", "XS21051310004");
  // As text XS2105139 sorts above XS21051310004, because 9 comes after 1. Taking the plain text
  // maximum would pick it and lose the serial 10004.
  line("qmx_lsxssp", "XS2105139");
  EXPECT_EQ(next("qmx_lsxssp", "XS"), "XS21051310005");
}

TEST_F(CodesTest, TillNumbersShareTheRange) {
  line("qmx_lsxssp", "XS21051310002");
  line("qmx_posxssp", "XS21051310007");
  EXPECT_EQ(next("qmx_lsxssp", "XS"), "XS21051310008");
  line("qmx_posthsp", "XT21051310003");
  EXPECT_EQ(next("qmx_lsxssp", "XT"), "XT21051310004");
  // Other prefixes ignore the till tables.
  line("qmx_posxssp", "CJ21051310050");
  EXPECT_EQ(next("qmx_jhsp", "CJ"), "CJ21051310001");
}

// After 99999 a sixth digit would be needed, so the call throws a UserError instead of lengthening
// the number or starting over.
TEST_F(CodesTest, DaySerialStopsAt99999) {
  line("qmx_jhsp", "CJ21051399999");
  EXPECT_THROW(next("qmx_jhsp", "CJ"), UserError);
}

TEST_F(CodesTest, NumberTakenByOthersOrTheTill) {
  // A number counts as free when its rows in the asked table belong to this operator. Rows of
  // somebody else, or with no operator, make it taken, and so do rows in the till tables even
  // under the operator's own name.
  state::curOperatorName = "admin";
  line("qmx_lsxssp", "XS21051310001", "admin");
  line("qmx_lsxssp", "XS21051310002", "lily");
  // Leaves a_name null. In SQL a comparison of null with a name is not true, so a bare "not this
  // operator" condition would miss this row.
  db().exec("insert into qmx_lsxssp (gl_djh) values ('XS21051310003')");
  line("qmx_posxssp", "XS21051310004", "admin");
  line("qmx_lsxssptemp", "XS21051310005", "admin");
  line("qmx_posthsp", "XT21051310001", "admin");
  struct Case {
    const char* number;
    bool taken;
  } cases[] = {{"XS21051310001", false}, {"XS21051310002", true}, {"XS21051310003", true},
               {"XS21051310004", true},  {"XS21051310005", true}, {"XS21051310009", false},
               {"XT21051310001", true}};
  for (const auto& c : cases) EXPECT_EQ(docNoTaken(db(), "qmx_lsxssp", "gl_djh", c.number), c.taken) << c.number;
  // Inside the save's transaction the check sees its own uncommitted rows.
  db::ScopedTransaction tx(db());
  // The transaction is never committed, so this row is rolled back when tx goes out of scope.
  line("qmx_lsxssp", "XS21051310009", "lily");
  EXPECT_TRUE(docNoTaken(db(), "qmx_lsxssp", "gl_djh", "XS21051310009"));
}

TEST_F(CodesTest, RegistrationsTakeTheReceivableAndPayableNumbers) {
  need("qmx_ysyfk");
  need("qmx_ysyfk_dj");
  empty("qmx_ysyfk");
  empty("qmx_ysyfk_dj");
  state::curOperatorName = "admin";
  line("qmx_ysyfk_dj", "FK21051310001", "admin");
  // The asked table is empty; the registration row makes the number taken, even though it belongs
  // to the current operator.
  EXPECT_TRUE(docNoTaken(db(), "qmx_ysyfk", "gl_djh", "FK21051310001"));
  EXPECT_FALSE(docNoTaken(db(), "qmx_ysyfk", "gl_djh", "FK21051310002"));
  // The registration's own working rows are no obstacle to itself.
  EXPECT_FALSE(docNoTaken(db(), "qmx_ysyfk_dj", "gl_djh", "FK21051310001"));
  EXPECT_FALSE(docNoTaken(db(), "qmx_jhsp", "j_sn", "CJ21051310001"));
}

TEST_F(CodesTest, TakeDocNoKeepsAFreeProposalAndMovesOnWhenTaken) {
  need("qmx_jhd");
  empty("qmx_jhd");
  state::curOperatorName = "admin";
  const DocNoPlace receipt = documents::kindByPrefix("CJ")->numberPlace();
  const auto header = [&](const QString& n) {
    db().exec("insert into qmx_jhd (j_sn,a_name) values (?,'admin')", {n});
  };
  // Without an open transaction the call is refused, as is the one in a read-only transaction at
  // the end: a number is taken within the write that stores it.
  EXPECT_THROW(takeDocNo(db(), receipt, "CJ", "2021-05-13", "CJ21051310001"), std::logic_error);

  db::ScopedTransaction save(db());
  const auto take = [&](const QString& proposed) { return takeDocNo(db(), receipt, "CJ", "2021-05-13", proposed); };
  EXPECT_EQ(take("CJ21051310001"), "CJ21051310001");
  // Saved by the same operator at another workstation: taken all the same.
  header("CJ21051310001");
  EXPECT_EQ(take("CJ21051310001"), "CJ21051310002");
  // Another operator's lines above the highest header are stepped over.
  for (const char* n : {"CJ21051310002", "CJ21051310003", "CJ21051310004"}) line("qmx_jhsp", n, "lily");
  // The highest header is 10001, so the search goes on from 10002, finds lily's lines on 10002 to
  // 10004 and settles on 10005.
  EXPECT_EQ(take("CJ21051310002"), "CJ21051310005");
  // The operator's own working lines keep their number.
  line("qmx_jhsp", "CJ21051310006", "admin");
  EXPECT_EQ(take("CJ21051310006"), "CJ21051310006");
  // No proposal: the day's next free number.
  EXPECT_EQ(takeDocNo(db(), receipt, "CJ", "2021-05-13", ""), "CJ21051310005");
  // The proposal is taken by this header, which is also the day's highest serial, so there is
  // nothing to move on to. The call throws even though 10005 is still free.
  header("CJ21051399999");
  EXPECT_THROW(takeDocNo(db(), receipt, "CJ", "2021-05-13", "CJ21051399999"), UserError);
  save.commit();

  db::ScopedTransaction reading(db(), db::ScopedTransaction::Mode::ReadOnly);
  EXPECT_THROW(takeDocNo(db(), receipt, "CJ", "2021-05-13", "CJ21051310001"), std::logic_error);
}

TEST_F(CodesTest, MasterCodesAndCardNumbers) {
  EXPECT_EQ(nextSerial(db(), "qmx_goods", "g_sn"), "100001");
  db().exec("insert into qmx_goods (g_sn) values ('100001')");
  EXPECT_EQ(nextSerial(db(), "qmx_goods", "g_sn"), "100002");
  // A goods code that is not a number makes the call fail; it is not skipped. Member card numbers
  // below are treated differently: there 00004x is tolerated.
  db().exec("insert into qmx_goods (g_sn) values ('abc')");
  EXPECT_THROW(nextSerial(db(), "qmx_goods", "g_sn"), std::runtime_error);
  EXPECT_THROW(nextSerial(db(), "qmx_goods; drop table qmx_goods", "g_sn"), std::invalid_argument);

  EXPECT_EQ(nextMemberCardNo(db(), "qmx_hyxx", "hy_bh"), "100001");
  db().exec("insert into qmx_hyxx (hy_bh) values ('0000'),('00004x'),('000012')");
  EXPECT_EQ(nextMemberCardNo(db(), "qmx_hyxx", "hy_bh"), "100001");  // 13 is too short
  // The next number follows 100007, although the seven-digit 9999999 is larger.
  db().exec("insert into qmx_hyxx (hy_bh) values ('100007'),('9999999')");
  EXPECT_EQ(nextMemberCardNo(db(), "qmx_hyxx", "hy_bh"), "100008");
}

TEST_F(CodesTest, ClassCodesFollowTheTree) {
  // A class under the root gets four digits from 1000 on. A class below it gets its parent's code
  // and three more digits from 100 on, hence 1000100 and then 1000101.
  cls(1, 0, 1, "");
  cls(2, 1, 2, "");
  EXPECT_EQ(newGoodsClassCode(db(), "2"), "1000");
  db().exec("update qmx_goodsclass set gc_sn='1000' where gc_key=2");
  cls(3, 1, 3, "");
  EXPECT_EQ(newGoodsClassCode(db(), "3"), "1001");
  // Children point to their parent's tree key, which a move may have made
  // differ from its node id; a class whose node id is that key must not be taken.
  db().exec("update qmx_goodsclass set gc_key=9 where gc_cid=2");
  // The decoy: its node id is 9, the same as the moved parent's tree key. Looking the parent up by
  // node id would find code 1001 here and give 1001100 in place of 1000100.
  cls(6, 1, 9, "1001");
  cls(4, 9, 4, "");
  EXPECT_EQ(newGoodsClassCode(db(), "4"), "1000100");
  db().exec("update qmx_goodsclass set gc_sn='1000100' where gc_key=4");
  cls(5, 9, 5, "");
  EXPECT_EQ(newGoodsClassCode(db(), "5"), "1000101");
  // With 999 used under this parent, the next value would need a fourth digit, so the call throws.
  db().exec("update qmx_goodsclass set gc_sn='1000999' where gc_key=4");
  EXPECT_THROW(newGoodsClassCode(db(), "5"), UserError);
}

TEST_F(CodesTest, GoodsCodesBeginWithTheNodeId) {
  // The code is the node id filled up with a serial to eight digits, so a longer id leaves less
  // room: 21 has six serial digits, 1234567 just one.
  EXPECT_EQ(newGoodsCode(db(), "3"), "30000001");
  EXPECT_EQ(newGoodsCode(db(), "21"), "21000001");
  // Of these, 21000005 sets the next serial. The seven-digit 2100009 and the one with letters do
  // not count.
  db().exec("insert into qmx_goods (g_sn) values ('21000005'),('2100009'),('21abc123')");
  EXPECT_EQ(newGoodsCode(db(), "21"), "21000006");
  EXPECT_EQ(newGoodsCode(db(), "2"), "21000006");  // matched by leading digits
  EXPECT_EQ(newGoodsCode(db(), "1234567"), "12345671");
}

TEST_F(CodesTest, EnsureZoneAppendsOnce) {
  empty("qmx_zone");
  db().exec("insert into qmx_zone (z_sn,z_name,z_jm,z_default) values ('100001','省会地区','SHDQ',0)");
  // Neither the empty name nor the one already present adds a row. The new name is added by the
  // first of its two calls, which makes two rows in the end, with the next serial 100002, the
  // initials HDQ and no default mark.
  settings::ensureZone(db(), "");
  settings::ensureZone(db(), QString::fromUtf8("省会地区"));
  settings::ensureZone(db(), QString::fromUtf8("华东区"));
  settings::ensureZone(db(), QString::fromUtf8("华东区"));
  EXPECT_EQ(text("select count(*) from qmx_zone"), "2");
  EXPECT_EQ(text("select z_sn||'/'||z_jm||'/'||z_default from qmx_zone where z_name=?", {QString::fromUtf8("华东区")}),
            "100002/HDQ/0");
}

}  // namespace
