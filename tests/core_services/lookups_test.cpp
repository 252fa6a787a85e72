/*
 * Checks the lookup functions that fill combo boxes and partner lists and that pick default
 * records, prices and member levels. The fixture seeds two warehouses, four staff rows and three
 * operators, and each test adds the rows its rule depends on. The functions read the database
 * together with global state, so a test sets the login and the settings before it calls them.
 * Combo results are compared as "text=code" strings in order, which makes the place of the "All"
 * item part of the expectation.
 */
#include <QComboBox>
#include <gtest/gtest.h>

#include "core/db/dialect.h"
#include "core/services/lookups.h"
#include "core/services/rights.h"
#include "coreui/combofill.h"
#include "platform/ui/combobox.h"
#include "services_fixture.h"
#include "tests/support/operatorlists.h"

namespace {

// Flattens the items to "text=code" strings, so one comparison covers label, code and order
// together.
QStringList texts(const ComboItems& items) {
  QStringList out;
  for (const auto& it : items) out << it.text + "=" + it.obj.comboS;
  return out;
}

// Gives every test the same small set of warehouses, staff and operators. Tests that log in as
// lily rely on her number 100002 being listed at warehouse B only.
class LookupsTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    need("qmx_ckxx");
    need("qmx_user");
    need("qmx_admin");
    need("qmx_khxx");
    need("qmx_ghsxx");
    need("qmx_khtype");
    need("qmx_goods");
    need("qmx_khbj");
    need("qmx_lsxsd");
    need("qmx_lsxssp");
    need("qmx_hyxx");
    need("qmx_hyfl");
    need("qmx_kcsp");
    need("qmx_cm");
    need("qmx_color");
    need("qmx_colorz2");
    need("qmx_cmz2");
    // Emptying starts after all the need() calls, so a table the schema lacks is reported by name
    // instead of as a failed delete.
    for (const char* t : {"qmx_ckxx", "qmx_user", "qmx_admin", "qmx_khxx", "qmx_ghsxx", "qmx_khtype", "qmx_goods",
                          "qmx_khbj", "qmx_lsxsd", "qmx_lsxssp", "qmx_hyxx", "qmx_hyfl", "qmx_kcsp", "qmx_cm",
                          "qmx_color", "qmx_colorz2", "qmx_cmz2"})
      empty(t);
    // ck_asn holds operator numbers, each followed by a comma: 100001 belongs to A and 100002 to
    // B. B carries the default flag although A is the first row, so the two ways of choosing a
    // default give different answers.
    db().exec("insert into qmx_ckxx (ck_sn,ck_name,ck_asn,ck_default) values "
              "('100001','A','100001,',0),('100002','B','100002,',1)");
    // A ck_sn of '-1' ties the person to no warehouse. u4 has both u_cg and u_xs set but also
    // u_jy=1, which must keep it out of the lists.
    db().exec("insert into qmx_user (u_sn,u_name,u_cg,u_xs,u_jy,ck_sn) values "
              "('100001','u1',1,1,0,'-1'),('100002','u2',0,1,0,'100002'),('100003','u3',1,1,0,'100001'),"
              "('100004','u4',1,1,1,'-1')");
    // old has a_jyt=1 and must not appear in any operator list below.
    db().exec("insert into qmx_admin (a_sn,a_name,r_sn,a_jyt) values "
              "('100001','admin','100001',0),('100002','lily','100002',0),('100003','old','100002',1)");
  }
  // Switches the binding that the list functions read. The rights check reads csCgyh instead, so a
  // test that covers both has to set both.
  void bindToWarehouses(bool on) { settings::csShtc = on ? "1" : "0"; }
};

TEST_F(LookupsTest, CodeFillersPlaceTheAllItem) {
  const QString t = "qmx_ckxx", n = "ck_name", c = "ck_sn", o = "id";
  EXPECT_EQ(texts(codeComboItems(db(), t, n, c, o, "All")), QStringList({"All=-1", "A=100001", "B=100002"}));
  EXPECT_EQ(texts(codeComboItems(db(), t, n, c, o, "")), QStringList({"A=100001", "B=100002"}));
  // Only B's ck_asn contains 100002, so this condition leaves one row. The two functions that take
  // it differ in where "All" goes: codeComboWhereItems puts it last, codeComboWhereAllItems first.
  const SqlWhere mine{"where ck_asn like ? escape '!'", {"%100002%"}};
  EXPECT_EQ(texts(codeComboWhereItems(db(), t, n, c, o, mine, "All")), QStringList({"B=100002", "All=-1"}));
  // Without a condition this function adds no "All" item, even though a label is passed.
  EXPECT_EQ(texts(codeComboWhereItems(db(), t, n, c, o, {}, "All")), QStringList({"A=100001", "B=100002"}));
  EXPECT_EQ(texts(codeComboWhereAllItems(db(), t, n, c, o, mine, "All")), QStringList({"All=-1", "B=100002"}));
  const QString allWarehouses = QString::fromUtf8("所有仓库");
  EXPECT_EQ(texts(warehouseComboItems(db(), t, n, c, o, {}, allWarehouses)).first(), allWarehouses + "=-1");
  // The same call with another label yields just the two warehouses; the item with code -1 is
  // expected for the label above.
  EXPECT_EQ(warehouseComboItems(db(), t, n, c, o, {}, "All").size(), 2u);
  EXPECT_EQ(texts(settleModeItems("cg")),
            QStringList({QString::fromUtf8("按实付款结算=1"), QString::fromUtf8("余款记入应付帐=2")}));
  EXPECT_EQ(settleModeItems("other").size(), 1u);

  // Plain lists differ only in the order of the blank and the extra item.
  EXPECT_EQ(comboNamesFromTable(db(), t, n, o, "1", "new"), QStringList({"", "new", "A", "B"}));
  EXPECT_EQ(cxComboNamesFromTable(db(), t, n, o, "1", "new"), QStringList({"new", "", "A", "B"}));
  EXPECT_EQ(cxComboNamesFromTable(db(), t, n, o, "0", ""), QStringList({"A", "B"}));
}

TEST_F(LookupsTest, StaffAndOperatorListsFollowTheBinding) {
  login("lily", "100002", "100002");
  bindToWarehouses(false);
  // Unbound, only the flag column filters: u2 drops out for u_cg=0 and u4 for u_jy=1.
  EXPECT_EQ(texts(userComboItems(db(), "u_cg", "All")), QStringList({"All=-1", "u1=100001", "u3=100003"}));
  EXPECT_EQ(texts(adminComboItems(db(), "All")), QStringList({"admin=100001", "lily=100002"}));
  bindToWarehouses(true);
  // Bound to B, lily sees u1, who has no warehouse, and u2 of B. u3 of A disappears, and so does
  // "All", which would reach beyond her warehouse.
  EXPECT_EQ(texts(userComboItems(db(), "", "All")), QStringList({"u1=100001", "u2=100002"}));
  EXPECT_EQ(texts(adminComboItems(db(), "All")), QStringList({"lily=100002"}));
  // Role 100001 gets the full lists and "All" back while the binding is still on.
  login("admin", "100001", "100001");
  EXPECT_EQ(texts(adminComboItems(db(), "All")), QStringList({"All=-1", "admin=100001", "lily=100002"}));
  EXPECT_EQ(userComboItems(db(), "", "All").size(), 4u);

  // The customer names u3 in kh_usn, so u3 moves to the front, the other staff follow and "All"
  // comes last.
  db().exec("insert into qmx_khxx (kh_sn,kh_usn) values ('100009','100003,')");
  state::curCustomerSn = "100009";
  EXPECT_EQ(texts(customerUserComboItems(db(), "u_name", "u_sn", "All")),
            QStringList({"u3=100003", "u1=100001", "u2=100002", "All=-1"}));

  QComboBox combo;
  // u1, u2 and u3 have u_xs=1, which makes four entries with "All" at index 0; index 2 is
  // therefore u2.
  fillUserCombo(&combo, "u_xs", "All");
  EXPECT_EQ(combo.count(), 4);
  EXPECT_EQ(comboCode(&combo, 0), "-1");
  EXPECT_EQ(comboCode(&combo, 2), "100002");
}

// Operator number 10 is also the beginning of 100001, so a plain substring search would find it
// inside another operator's number. The staff list, the rights check and the warehouse condition
// must agree on every sample list.
TEST_F(LookupsTest, BoundListsAndRightsNeedTheOperatorAsAWholeItemOfTheWarehouseList) {
  need("qmx_role");
  empty("qmx_role");
  db().exec("insert into qmx_role (r_sn,cggl) values ('100002','1')");
  // Both lists are cleared so that only the text written to warehouse A inside the loop can bind
  // the operator.
  db().exec("update qmx_ckxx set ck_asn=''");
  login("lily", "10", "100002");
  bindToWarehouses(true);
  settings::csCgyh = "1";
  for (const testsupport::OperatorList& c : testsupport::kOperatorTenLists) {
    SCOPED_TRACE(c.list);
    db().exec("update qmx_ckxx set ck_asn=? where ck_sn='100001'", {QString::fromLatin1(c.list)});
    // u1 belongs to no warehouse, u3 to A.
    EXPECT_EQ(texts(userComboItems(db(), "", "")),
              c.names ? QStringList({"u1=100001", "u3=100003"}) : QStringList({"u1=100001"}));
    // The role grants position 1 of cggl, so only the warehouse binding can turn this result to
    // false.
    EXPECT_EQ(hasRight(db(), "cggl", 1), c.names) << "an operator bound to no warehouse has no rights";
    EXPECT_EQ(texts(codeComboWhereItems(db(), "qmx_ckxx", "ck_name", "ck_sn", "id", warehousesListing("10"), {})),
              c.names ? QStringList({"A=100001"}) : QStringList());
  }
  // The fixed text of the combos is the rule's own.
  EXPECT_EQ(warehousesListing("10").text.toString(), "where " + db::sql::listHoldsItem("ck_asn"));
}

TEST_F(LookupsTest, Defaults) {
  EXPECT_EQ(defaultWarehouseSn(db()), "100002");
  // With no flag set, the first warehouse takes over as the default.
  db().exec("update qmx_ckxx set ck_default=0");
  EXPECT_EQ(defaultWarehouseName(db()), "A");
  EXPECT_EQ(defaultSupplierSn(db()), "");
  // s3 has the default flag but is forbidden, so s4 wins. Once the flags are cleared, s1 is passed
  // over as forbidden and s2 is chosen.
  db().exec("insert into qmx_ghsxx (ghs_sn,ghs_name,ghs_default,ghs_forbid) values "
            "('1','s1',0,1),('2','s2',0,0),('3','s3',1,1),('4','s4',1,0)");
  EXPECT_EQ(defaultSupplierSn(db()), "4");
  db().exec("update qmx_ghsxx set ghs_default=0");
  EXPECT_EQ(defaultSupplierName(db()), "s2");
  db().exec("insert into qmx_khxx (kh_sn,kh_name,kh_default,kh_forbid) values ('7','k7',1,0)");
  EXPECT_EQ(defaultCustomerName(db()), "k7");
  EXPECT_EQ(defaultUserSn(db()), "100001");
  db().exec("insert into qmx_user (u_sn,u_name) values ('100009',''),('100010',NULL)");
  EXPECT_EQ(defaultUserSn(db()), "100009");
  EXPECT_EQ(defaultUserName(db()), "");
}

TEST_F(LookupsTest, SingleValues) {
  db().exec("insert into qmx_kcsp (g_sn,ck_sn,kc_sl) values ('g1','100001',12.5)");
  EXPECT_EQ(stockQty(db(), "100001", "g1"), "12.5");
  // A warehouse without a stock row for the goods reads as "0".
  EXPECT_EQ(stockQty(db(), "100002", "g1"), "0");
  db().exec("insert into qmx_cm (cm_sn,cm_name) values ('100001','M')");
  db().exec("insert into qmx_color (color_sn,color_name) values ('100003','Red')");
  EXPECT_EQ(sizeSnByName(db(), "M"), "100001");
  EXPECT_EQ(colorSnByName(db(), "Red"), "100003");
  EXPECT_EQ(colorSnByName(db(), "Blue"), "");

  EXPECT_TRUE(existsTop1(db(), "qmx_ckxx", "ck_name", {"where ck_sn=?", {"100002"}}));
  EXPECT_FALSE(existsTop1(db(), "qmx_ckxx", "ck_name", {"where ck_sn=?", {"999"}}));
  EXPECT_EQ(firstIdWhere(db(), "qmx_ckxx", "ck_name", "B"), text("select id from qmx_ckxx where ck_name='B'"));
  EXPECT_TRUE(lastIdWhere(db(), "qmx_ckxx", "ck_name", "A"));
  EXPECT_FALSE(lastIdWhere(db(), "qmx_ckxx", "ck_name", "Z"));
  // The column name becomes part of the SQL text, so anything other than a plain name must be
  // rejected before a query runs.
  EXPECT_THROW(firstIdWhere(db(), "qmx_ckxx", "ck_name=ck_name or 1", "A"), std::invalid_argument);

  incUserPurchaseUse(db(), "100001");
  incUserPurchaseUse(db(), "100001");
  incUserSalesUse(db(), "100001");
  // An unknown number raises no error and leaves the counters of 100001 at two purchases and one
  // sale.
  incUserSalesUse(db(), "nobody");
  EXPECT_EQ(text("select u_cgpl||'/'||u_xspl from qmx_user where u_sn='100001'"), "2/1");
}

// Works up the order of price sources: goods price or level price first, then the last sale, then
// a quotation for the customer.
TEST_F(LookupsTest, CustomerPrice) {
  settings::amountDecimals = 2;
  db().exec("insert into qmx_goods (g_sn,g_sj,g_sj1,g_sj3) values ('g',10.005,8,0)");
  // The customer type selects the price column: 1001 reads g_sj1, 1003 reads g_sj3 and 1000 stays
  // with g_sj.
  db().exec("insert into qmx_khxx (kh_sn,kt_sn) values ('k0','1000'),('k3','1003'),('k1','1001')");
  struct Case {
    const char* xsdj;
    const char* cs013;
    const char* customer;
    const char* price;
  } cases[] = {
      {"0", "0", "k0", "10.01"},  // g_sj rounded
      {"0", "1", "k1", "8"},      // level price 1
      {"0", "1", "k3", "0"},      // a stored 0 is a price
      {"0", "0", "k3", "10.01"},  // levels off
      {"1", "1", "k1", "8"},      // no sale yet: level price
  };
  for (const auto& c : cases) {
    settings::csXsdj = c.xsdj;
    settings::csCs013 = c.cs013;
    EXPECT_EQ(customerPriceFor(db(), c.customer, "g"), c.price) << c.customer << c.xsdj << c.cs013;
  }
  // XS2 is the later sale, but its ls_status is 0, so its price 6 is skipped and 7.5 from XS1
  // counts.
  db().exec("insert into qmx_lsxsd (gl_djh,kh_sn,ls_status) values ('XS1','k1',1),('XS2','k1',0)");
  db().exec("insert into qmx_lsxssp (gl_djh,g_sn,ls_dj) values ('XS1','g',7.5),('XS2','g',6)");
  settings::csXsdj = "1";
  EXPECT_EQ(customerPriceFor(db(), "k1", "g"), "7.5");
  // Quotations outrank the last sale, and of two for the same customer and goods the later row,
  // 9.25, is used.
  db().exec("insert into qmx_khbj (g_sn,kb_bj,kh_sn) values ('g',9,'k1'),('g',9.25,'k1')");
  EXPECT_EQ(customerPriceFor(db(), "k1", "g"), "9.25");
  EXPECT_EQ(customerPriceFor(db(), "k1", "nogoods"), "0");
  settings::csCs013 = "1";
  EXPECT_EQ(customerTypeOf(db(), "k3"), "1003");
  // With levels off, every customer is treated as type 1000, whatever type is stored.
  settings::csCs013 = "0";
  EXPECT_EQ(customerTypeOf(db(), "k3"), "1000");
}

TEST_F(LookupsTest, MemberLevelKeepsTheLevelOutsideEveryRange) {
  db().exec("insert into qmx_hyfl (hl_sn,hl_jfxx,hl_jfsx) values ('100001',0,0),('100002',1,999)");
  // hy_sj=1 lets the level follow the points, while m2 with 0 keeps the stored one. m3 has NULL in
  // hy_zjf and must still get a level.
  db().exec("insert into qmx_hyxx (hy_sn,hl_sn,hy_sj,hy_zjf) values ('m1','100001',1,0),('m2','100001',0,0),"
            "('m3','100002',1,NULL)");
  EXPECT_EQ(memberLevelFor(db(), "m1", 0), "100001");
  EXPECT_EQ(memberLevelFor(db(), "m1", 5), "100002");
  EXPECT_EQ(memberLevelFor(db(), "m1", 5000), "100001");  // no range holds it
  EXPECT_EQ(memberLevelFor(db(), "m2", 5), "100001");     // level does not follow points
  EXPECT_EQ(memberLevelFor(db(), "m3", 998), "100002");
  EXPECT_EQ(memberLevelFor(db(), "nobody", 1), "");
}

TEST_F(LookupsTest, UnitConversionFallsBackToTheOwnUnit) {
  db().exec("insert into qmx_goods (g_sn,dw_name,dw_name2,g_zhxs) values ('g','pcs','box',12)");
  // The test stores no conversion for the goods, so box and 12 are replaced by the goods' own unit
  // and a factor of 1.
  refreshUnitConversion(db(), "g");
  EXPECT_EQ(text("select dw_name2||'/'||cast(g_zhxs as int) from qmx_goods"), "pcs/1");
}

TEST_F(LookupsTest, ColoursAndSizesOfTheGoodsGroups) {
  db().exec("insert into qmx_goods (g_sn,colorz_sn,cmz_sn) values ('g','z1','s1')");
  db().exec("insert into qmx_color (color_sn,color_name) values ('c2','Blue'),('c1','Red'),('c3','Green')");
  // c2 is stored before c1 in both tables, yet Red=c1 is expected first, so the result does not
  // depend on insertion order. Green belongs to z2 and stays out.
  db().exec("insert into qmx_colorz2 (colorz_sn,color_sn) values ('z1','c2'),('z1','c1'),('z2','c3')");
  db().exec("insert into qmx_cm (cm_sn,cm_name) values ('m1','S'),('m2','M')");
  db().exec("insert into qmx_cmz2 (cmz_sn,cm_sn) values ('s1','m2')");
  EXPECT_EQ(texts(goodsColorItems(db(), "g")), QStringList({"Red=c1", "Blue=c2"}));
  EXPECT_EQ(texts(goodsSizeItems(db(), "g")), QStringList({"M=m2"}));
}

TEST_F(LookupsTest, PartnerListsFollowTheBinding) {
  db().exec("insert into qmx_khxx (kh_sn,kh_forbid,ck_sn,kt_sn) values ('1',0,'-1','1000'),('2',0,'100001','1000'),"
            "('3',0,'100002','1000'),('4',1,'-1','1000')");
  db().exec("insert into qmx_khtype (kt_sn,kt_name) values ('1000','retail')");
  login("lily", "100002", "100002");
  bindToWarehouses(true);
  // Customer 3 belongs to lily's warehouse and 1 to none. 2 belongs to A and 4 is forbidden, which
  // leaves two rows.
  openCustomerList("1");
  const db::Dataset& ds = dm().dataset("Q_Khxx");
  ASSERT_EQ(ds.recordCount(), 2);
  EXPECT_EQ(ds.text(0, "kh_sn"), "3");
  EXPECT_EQ(ds.text(0, "ktname"), "retail");
  bindToWarehouses(false);
  // ds refers to the data set itself, so it shows the reopened list: unbound, customer 2 joins and
  // only the forbidden 4 stays out.
  openCustomerList("0");
  EXPECT_EQ(ds.recordCount(), 3);
  db().exec("insert into qmx_ghsxx (ghs_sn,ghs_forbid,ck_sn) values ('1',0,'100001')");
  openSupplierList("0");
  EXPECT_EQ(dm().dataset("Q_Ghsxx").recordCount(), 1);
}

}  // namespace
