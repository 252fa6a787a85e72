// The gates on real databases: the oldest layout reaches the current schema
// with its old data carried over, and each family of steps fills what it adds.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/services/password.h"
#include "core/upgrade/upgrade.h"
#include "tests/support/fixture.h"
#include "tests/upgrade/older_databases.h"

namespace {

// Runs the upgrade on the fixture's database with a fixed user and day, so the rows it writes can
// be compared with literals.
class Upgrade : public testsupport::ProgramFolderTest {
 protected:
  upgrade::Report upgradeNow() { return upgradeDatabase(db(), "张三", "2024-03-01"); }
  // Gives the value as text, which is why counts and flags are compared with strings such as "3"
  // in these tests.
  QString text(const QString& sql, const db::Params& params = {}) {
    return db::valueText(db().scalar(sql, params));
  }
  double number(const QString& sql, const db::Params& params = {}) { return db().scalar(sql, params).toDouble(); }
};

TEST_F(Upgrade, OldestLayoutReachesTheCurrentSchemaWithItsData) {
  // Taken before makeOldest changes the same database in place; it is the layout the upgrade has
  // to arrive at.
  const olderdb::Layout current = olderdb::layoutOf(db());
  olderdb::makeOldest(db());
  // If makeOldest changed nothing, the layout comparison further down would prove nothing.
  ASSERT_NE(olderdb::layoutOf(db()), current);

  db().exec("INSERT INTO qmx_ckxx (ck_sn, ck_name) VALUES ('200001', '北仓')");
  db().exec("INSERT INTO qmx_goods (g_sn, g_name, g_pjjj, g_sj) VALUES ('G1', '衬衫', 12.5, 30)");
  db().exec("INSERT INTO qmx_kcsp (g_sn, ck_sn, kc_sl) VALUES ('G1', '200001', 4)");
  // Amount due 100 and discount 5 become 105 after the upgrade. The document has no lines, so
  // nothing is left to move and its j_crk ends at 1.
  db().exec("INSERT INTO qmx_jhd (j_sn, a_name, j_jhrq, j_yfje, j_sfje, j_yhje) "
            "VALUES ('CJ13010110001', '李四', '2013-01-01', 100, 100, 5)");
  // Stored as a positive 50; the upgrade turns the sign of this payment, so -50 is expected below.
  db().exec("INSERT INTO qmx_xjyh (gl_djh, xj_je) VALUES ('FK13010210001', 50)");
  db().exec("INSERT INTO qmx_ysyfk (gl_djh, k_rq, k_djlx, k_sfje, a_name) "
            "VALUES ('FK13010210001', '2013-01-02', 'FK', 50, '李四')");
  // A second row of another type: only the FK row may reach qmx_ysyfk_dj, so exactly one
  // registered row is expected.
  db().exec("INSERT INTO qmx_ysyfk (gl_djh, k_rq, k_djlx, a_name) VALUES ('CJ13010110001', '2013-01-01', 'CJ', '李四')");
  // The spaces around the name are deliberate. They must not get into the initials, HD, while the
  // name itself keeps them, as the query on ' 华东 ' shows.
  db().exec("INSERT INTO qmx_zone (z_name) VALUES (' 华东 ')");
  db().exec("INSERT INTO qmx_dbsp (gl_djh, g_sn, db_sl) VALUES ('DB13010310001', 'G1', 2)");
  // Each permission string must grow by one granted right: 1111 to 11111 and 11 to 111.
  db().exec("INSERT INTO qmx_role (r_sn, cggl, xsgl) VALUES ('100002', '1111', '11')");
  db().exec("INSERT INTO qmx_hyxx (hy_sn, hy_jrrq) VALUES ('H1', '2013-05-01')");
  db().exec("INSERT INTO qmx_posxsd (gl_djh) VALUES ('LS13010110001')");
  db().exec("INSERT INTO qmx_admin (a_sn, a_name, a_pwd) VALUES ('100009', '王五', 'ab1')");

  const upgrade::Report report = upgradeNow();
  EXPECT_EQ(report.ran.size(), 83u);
  // Passwords the old program kept in clear are hashed once the gates are done.
  EXPECT_EQ(report.passwordsHashed, 1);
  const QString pwd = text("SELECT a_pwd FROM qmx_admin WHERE a_name='王五'");
  // The first half shows that the check recognises a clear password, so that the second half, on
  // the stored value, means something.
  EXPECT_TRUE(passwords::needsRehash("ab1") && !passwords::needsRehash(pwd)) << pwd.toStdString();
  EXPECT_TRUE(passwords::matches(pwd, "ab1"));
  EXPECT_EQ(text("SELECT cs_employdate FROM qmx_xtcs"), upgrade::currentVersion());

  olderdb::Layout upgraded = olderdb::layoutOf(db());
  // Erasing an absent column does nothing, so taking it out of both layouts works whether or not
  // either has it.
  upgraded["qmx_khjhsp"].erase("id2");  // the one column an old database may keep
  olderdb::Layout expected = current;
  expected["qmx_khjhsp"].erase("id2");
  EXPECT_EQ(olderdb::differences(upgraded, expected).toStdString(), "");

  // Old documents audited by their writer; discounts added to the amount due.
  const auto jhd = db().query("SELECT j_status, j_checker, j_chkrq, j_kmmc, j_yfje, j_crk FROM qmx_jhd");
  // Stops here on a wrong count, because the checks below read row 0.
  ASSERT_EQ(jhd.size(), 1);
  EXPECT_EQ(jhd.number(0, "j_status"), 1);
  EXPECT_EQ(jhd.text(0, "j_checker"), "李四");
  EXPECT_EQ(jhd.text(0, "j_chkrq"), "2013-01-01");
  EXPECT_EQ(jhd.text(0, "j_kmmc"), "现金");
  EXPECT_EQ(jhd.number(0, "j_yfje"), 105);
  EXPECT_EQ(jhd.number(0, "j_crk"), 1);

  // The opening ledger row of the stock, dated today.
  const auto opening = db().query("SELECT * FROM qmx_goodslist WHERE gl_flag='qc' AND g_sn='G1'");
  ASSERT_EQ(opening.size(), 1);
  EXPECT_EQ(opening.text(0, "g_sn"), "G1");
  EXPECT_EQ(opening.text(0, "g_name"), "衬衫");
  EXPECT_EQ(opening.text(0, "gl_kdrq"), "2024-03-01");
  EXPECT_EQ(opening.text(0, "gl_chkrq"), "2024-03-01");
  EXPECT_EQ(opening.number(0, "gl_sl"), 4);
  EXPECT_EQ(opening.number(0, "gl_kc"), 4);
  EXPECT_EQ(opening.number(0, "gl_dj"), 12.5);
  // Four pieces at the average cost: 4 * 12.5 = 50.
  EXPECT_EQ(opening.number(0, "gl_kczje"), 50);
  EXPECT_EQ(opening.text(0, "ck_name"), "北仓");
  EXPECT_EQ(opening.text(0, "a_name"), "张三");
  EXPECT_EQ(opening.text(0, "ghs_name"), "期初结转");
  EXPECT_EQ(opening.text(0, "gl_note"), "期初结转");

  EXPECT_EQ(number("SELECT xj_je FROM qmx_xjyh WHERE gl_djh='FK13010210001'"), -50);
  const auto registered = db().query("SELECT gl_djh, k_check, k_checker, k_chkrq FROM qmx_ysyfk_dj");
  ASSERT_EQ(registered.size(), 1);
  EXPECT_EQ(registered.text(0, "gl_djh"), "FK13010210001");
  EXPECT_EQ(registered.number(0, "k_check"), 1);
  EXPECT_EQ(registered.text(0, "k_checker"), "李四");
  EXPECT_EQ(registered.text(0, "k_chkrq"), "2013-01-02");

  EXPECT_EQ(text("SELECT z_jm FROM qmx_zone WHERE z_name=' 华东 '"), "HD");
  // The transfer line had no price: it takes the goods' cost of 12.5, and its total is 2 * 12.5 =
  // 25.
  EXPECT_EQ(number("SELECT db_dj FROM qmx_dbsp"), 12.5);
  EXPECT_EQ(number("SELECT db_zje FROM qmx_dbsp"), 25);
  // Both price columns are filled from the old single price g_sj, which was 30.
  EXPECT_EQ(number("SELECT g_sj3 FROM qmx_goods WHERE g_sn='G1'"), 30);
  EXPECT_EQ(number("SELECT g_lsj FROM qmx_goods WHERE g_sn='G1'"), 30);
  EXPECT_EQ(number("SELECT kc_zsl FROM qmx_kcsp WHERE g_sn='G1'"), 4);
  EXPECT_EQ(text("SELECT cggl || '/' || xsgl FROM qmx_role WHERE r_sn='100002'"), "11111/111");
  EXPECT_EQ(text("SELECT hy_jrrq FROM qmx_hyxx WHERE hy_sn='H1'"), "2013-05-01");
  EXPECT_EQ(text("SELECT ck_asn FROM qmx_ckxx WHERE ck_sn='200001'"), "100001,");
  EXPECT_EQ(text("SELECT count(*) FROM qmx_fylx WHERE fy_lx IN ('运费', '包装费', '应付工资')"), "3");
  EXPECT_EQ(text("SELECT pos_wxje FROM qmx_posxsd WHERE gl_djh='LS13010110001'"), "0");

  // The stored version is now the current one, so a second run finds no gate to run and changes
  // nothing.
  const upgrade::Report again = upgradeNow();
  EXPECT_TRUE(again.ran.empty());
  EXPECT_EQ(again.before, upgrade::currentVersion());
}

// A new database is stamped current and runs no gate, so its default rows
// must already hold what the gates leave in the rows of an upgraded one,
// whichever gate the database was last upgraded at. Nothing dated differs:
// the cash journal's default rows carry the day the template was made on both
// sides, and the opening ledger rows dated by the upgrade come from stock
// rows, which a new database has none of.
class NewEqualsUpgraded : public testsupport::ProgramFolderTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(NewEqualsUpgraded, SameRowsValuesAndTypes) {
  // Rows and indexes of the new database are read first, because makeAsOf reworks that same
  // database.
  const olderdb::Contents fresh = olderdb::contentsOf(db());
  const auto freshIndexes = olderdb::indexesOf(db());
  ASSERT_FALSE(freshIndexes.empty());
  olderdb::makeAsOf(db(), QString::fromStdString(GetParam()));
  // makeAsOf leaves no index behind, so the ones compared below were all built by the upgrade.
  ASSERT_TRUE(olderdb::indexesOf(db()).empty());
  upgradeDatabase(db(), "张三", "2024-03-01");
  EXPECT_EQ(olderdb::indexesOf(db()), freshIndexes);
  olderdb::Contents upgraded = olderdb::contentsOf(db());
  // The one column an old loan line may keep; nothing reads it.
  for (auto& row : upgraded["qmx_khjhsp"]) row.erase("id2");
  EXPECT_EQ(olderdb::differences(upgraded, fresh).toStdString(), "");
}

// The empty version and the version each gate leaves.
std::vector<std::string> storedVersions() {
  // The empty string stands for a database that no gate has stamped yet.
  std::vector<std::string> out{""};
  // Gates may share a written version. Each is listed once, in gate order, since a repeated value
  // would give two tests the same name, which googletest rejects.
  for (const auto& g : upgrade::gates())
    if (std::find(out.begin(), out.end(), g.written.toStdString()) == out.end()) out.push_back(g.written.toStdString());
  return out;
}

INSTANTIATE_TEST_SUITE_P(LastUpgradedAt, NewEqualsUpgraded, ::testing::ValuesIn(storedVersions()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           // Test names may hold only letters, digits and underscores, so
                           // 2013-12-08 becomes v2013_12_08 and the empty version, which would
                           // leave no name, becomes "never".
                           std::string name = info.param.empty() ? "never" : "v" + info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// Clearing the version makes every gate run over a layout that already has what the gates add.
// They must therefore accept existing columns, leave the default rows neither doubled nor lost,
// and keep rows the user has entered.
TEST_F(Upgrade, CurrentLayoutWithEmptyVersionKeepsItsSchemaAndDefaults) {
  const olderdb::Layout current = olderdb::layoutOf(db());
  // The whole list of codes is compared, so an added, missing or repeated default row shows up.
  const QString kdgs = text("SELECT group_concat(kg_sn) FROM qmx_kdgs");
  db().exec("INSERT INTO qmx_wxfk (gl_djh, total_fee) VALUES ('LS21010110001', 9)");
  olderdb::setVersion(db(), "");
  EXPECT_EQ(upgradeNow().ran.size(), 83u);
  EXPECT_EQ(olderdb::layoutOf(db()), current);
  EXPECT_EQ(text("SELECT cs_employdate FROM qmx_xtcs"), upgrade::currentVersion());
  EXPECT_EQ(text("SELECT group_concat(kg_sn) FROM qmx_kdgs"), kdgs);
  EXPECT_EQ(text("SELECT gl_djh FROM qmx_wxfk"), "LS21010110001");  // payments kept
  // In SQL a comparison with null is not true, so a null g_tssp needs its own condition to be
  // counted.
  EXPECT_EQ(text("SELECT count(*) FROM qmx_goods WHERE g_tssp<>0 OR g_tsjf<>0 OR g_tssp IS NULL"), "0");
}

TEST_F(Upgrade, AuditColumnsMarkOldDocumentsAuditedAndPriceTransfers) {
  olderdb::beforeAuditColumns(db());
  // The sale carries a time of day, but the audit date keeps only the day. Its amount due becomes
  // 80 + 2 = 82.
  db().exec("INSERT INTO qmx_lsxsd (gl_djh, a_name, ls_xsrq, ls_yfje, ls_sfje, ls_yhje) "
            "VALUES ('XS13010110001', '王五', '2013-01-01 10:20:30', 80, 80, 2)");
  db().exec("INSERT INTO qmx_kcdbd (gl_djh, a_name, db_dbrq) VALUES ('DB13010110001', '王五', '2013-01-03')");
  db().exec("INSERT INTO qmx_goods (g_sn, g_pjjj) VALUES ('G1', 7)");
  db().exec("INSERT INTO qmx_dbsp (gl_djh, g_sn, db_sl) VALUES ('DB13010110001', 'G1', 3)");
  // No goods row has this code. The line must get price and total 0 rather than null, because null
  // would drop it from the joined text below.
  db().exec("INSERT INTO qmx_dbsp (gl_djh, g_sn, db_sl) VALUES ('DB13010110001', 'NONE', 3)");
  // The ledger row's own price is 9 while the goods' cost is 7; the upgrade must take the 9 as
  // gl_pjjj.
  db().exec("INSERT INTO qmx_goodslist (gl_djh, g_sn, gl_dj, a_name, gl_kdrq, gl_dzl) "
            "VALUES ('XS13010110001', 'G1', 9, '王五', '2013-01-01 10:20:30', 0)");
  upgradeNow();

  const auto sale = db().query("SELECT ls_status, ls_checker, ls_chkrq, ls_yfje FROM qmx_lsxsd");
  EXPECT_EQ(sale.number(0, "ls_status"), 1);
  EXPECT_EQ(sale.text(0, "ls_checker"), "王五");
  EXPECT_EQ(sale.text(0, "ls_chkrq"), "2013-01-01");
  EXPECT_EQ(sale.number(0, "ls_yfje"), 82);
  // Joining with || gives null as soon as one part is null, so this one comparison covers all
  // three columns.
  EXPECT_EQ(text("SELECT db_status || db_checker || db_chkrq FROM qmx_kcdbd"), "1王五2013-01-03");
  // The first line is priced from its goods: 3 * 7 = 21.
  EXPECT_EQ(text("SELECT group_concat(db_dj || ':' || db_zje, ' ') FROM qmx_dbsp ORDER BY id"), "7.0:21.0 0.0:0.0");
  const auto ledger = db().query("SELECT gl_pjjj, gl_note, gl_chkrq, gl_dzl FROM qmx_goodslist WHERE gl_djh='XS13010110001'");
  EXPECT_EQ(ledger.number(0, "gl_pjjj"), 9);
  EXPECT_EQ(ledger.text(0, "gl_note"), "[-前期数据-]");
  EXPECT_EQ(ledger.text(0, "gl_chkrq"), "2013-01-01");
  EXPECT_EQ(ledger.number(0, "gl_dzl"), 1);
}

TEST_F(Upgrade, CostAndIdentityOfOldLinesComeFromTheGoodsAndTheLines) {
  olderdb::beforeTaxColumns(db());
  // The cost behind every figure below: the sale of 2 gives 2 * 6 = 12 and the purchase of 5 gives
  // 5 * 6 = 30.
  db().exec("INSERT INTO qmx_goods (g_sn, g_pjjj) VALUES ('G1', 6)");
  db().exec("INSERT INTO qmx_jhsp (j_sn, g_sn, jh_sl) VALUES ('CJ14010110001', 'G1', 5)");
  db().exec("INSERT INTO qmx_lsxssp (gl_djh, g_sn, ls_sl) VALUES ('XS14010110001', 'G1', 2)");
  db().exec("INSERT INTO qmx_goodslist (gl_djh, g_sn, gl_sl) VALUES ('CJ14010110001', 'G1', 5)");
  db().exec("INSERT INTO qmx_goodslist (gl_djh, g_sn, gl_sl) VALUES ('XS14010110001', 'G1', -2)");
  upgradeNow();

  EXPECT_EQ(text("SELECT ls_cbj || '/' || ls_zcb FROM qmx_lsxssp"), "6.0/12.0");
  // The database assigns the line ids, so they are read back rather than written as literals. A
  // purchase line's id2 equals its own id, and a ledger row's id2 is the id of the line in the
  // document it came from.
  const QString purchaseLine = text("SELECT id FROM qmx_jhsp");
  const QString saleLine = text("SELECT id FROM qmx_lsxssp");
  EXPECT_EQ(text("SELECT id2 FROM qmx_jhsp"), purchaseLine);
  EXPECT_EQ(text("SELECT id2 FROM qmx_goodslist WHERE gl_djh='CJ14010110001'"), purchaseLine);
  EXPECT_EQ(text("SELECT id2 FROM qmx_goodslist WHERE gl_djh='XS14010110001'"), saleLine);
  EXPECT_EQ(number("SELECT gl_zcb FROM qmx_goodslist WHERE gl_djh='CJ14010110001'"), 30);
}

TEST_F(Upgrade, StockFlagsMarkDocumentsWithLinesStillToMove) {
  olderdb::beforeStockFlags(db());
  db().exec("INSERT INTO qmx_jhd (j_sn) VALUES ('CJ1'), ('CJ2')");
  // A flag of 1 means nothing is left to move. CJ1 has 5 - 5 - 0 = 0 left and gets 1; CJ2 has 5 -
  // 3 - 1 = 1 left and gets 0.
  db().exec("INSERT INTO qmx_jhsp (j_sn, jh_sl, jh_rksl, jh_qxsl) VALUES ('CJ1', 5, 5, 0), ('CJ2', 5, 3, 1)");
  db().exec("INSERT INTO qmx_lsxsd (gl_djh) VALUES ('XS1'), ('XS2')");
  // The same sum for sales: XS1 has 4 - 1 - 0 = 3 left and gets 0, XS2 has 4 - 2 - 2 = 0 left and
  // gets 1.
  db().exec("INSERT INTO qmx_lsxssp (gl_djh, ls_sl, ls_cksl, ls_qxsl) VALUES ('XS1', 4, 1, 0), ('XS2', 4, 2, 2)");
  upgradeNow();
  EXPECT_EQ(text("SELECT group_concat(j_sn || '=' || j_crk) FROM qmx_jhd ORDER BY id"), "CJ1=1,CJ2=0");
  EXPECT_EQ(text("SELECT group_concat(gl_djh || '=' || ls_crk) FROM qmx_lsxsd ORDER BY id"), "XS1=0,XS2=1");
}

TEST_F(Upgrade, GateFailingHalfWayIsUndoneAndKeepsThePreviousVersion) {
  // Gate 3 recreates the customer types and adds columns, then copies the
  // sale price, which this database has lost: the whole gate must vanish.
  olderdb::dropColumns(db(), "qmx_khxx", {"kt_sn"});
  olderdb::dropColumns(db(), "qmx_goods", {"g_sj1", "g_sj2", "g_sj3", "g_sj4", "g_sj5", "g_sj"});
  // A code to recognise the old table by: if the recreated table survived the failure, this row
  // would be gone.
  db().exec("INSERT INTO qmx_khtype (kt_sn, kt_name) VALUES ('100009', '批发')");
  olderdb::setVersion(db(), "2013-12-01");
  // Taken after the columns are dropped, so it describes the damaged database the failed upgrade
  // must leave behind.
  const olderdb::Layout before = olderdb::layoutOf(db());

  EXPECT_THROW(upgradeNow(), db::DbError);
  EXPECT_EQ(olderdb::layoutOf(db()), before);
  EXPECT_EQ(text("SELECT kt_name FROM qmx_khtype WHERE kt_sn='100009'"), "批发");
  // The version has moved on from 2013-12-01: the gate before the failing one was completed and
  // its stamp stays. Only the failing gate is undone.
  EXPECT_EQ(text("SELECT cs_employdate FROM qmx_xtcs"), "2013-12-08");
}

TEST_F(Upgrade, StockInAndOutHeadersTakeThePartnerOfTheirSource) {
  // Starts the run from a version in the middle, on a database that otherwise has the current
  // layout.
  olderdb::setVersion(db(), "2014-01-03");
  db().exec("INSERT INTO qmx_jhd (j_sn, ghs_sn) VALUES ('CJ1', '300001')");
  db().exec("INSERT INTO qmx_rkd (gl_djh) VALUES ('RK1')");
  // Two lines point to the same purchase, and the header must still receive its partner. The path
  // runs from RK1 through j_sn CJ1 to ghs_sn 300001.
  db().exec("INSERT INTO qmx_rksp (gl_djh, j_sn) VALUES ('RK1', 'CJ1'), ('RK1', 'CJ1')");
  db().exec("INSERT INTO qmx_lsxsd (gl_djh, kh_sn) VALUES ('XS1', '400001')");
  db().exec("INSERT INTO qmx_ckd (gl_djh) VALUES ('CK1')");
  // For stock going out the link is gl_djh2, which names the sale; CK1 leads through XS1 to kh_sn
  // 400001.
  db().exec("INSERT INTO qmx_cksp (gl_djh, gl_djh2) VALUES ('CK1', 'XS1')");
  upgradeNow();
  EXPECT_EQ(text("SELECT ghs_sn FROM qmx_rkd"), "300001");
  EXPECT_EQ(text("SELECT kh_sn FROM qmx_ckd"), "400001");
}

}  // namespace
