/*
 * Drives the partner rules against the fixture's database and reads the result back with plain
 * SQL, so the checks rest on stored rows and not only on return values. Customers and suppliers go
 * through the same functions; the kh() or ghs() argument picks the table and column set. The two
 * sides number their codes independently from 100002, so one code can name both a customer and a
 * supplier, and many checks hinge on keeping those apart. The literal codes rely on a test
 * starting with the built-in partner 100001 already present. The last test runs two connections in
 * two threads to check that adding stays consistent under concurrency.
 */
#include <QDate>
#include <atomic>
#include <mutex>
#include <thread>

#include "masterdata/partners/rules/partners.h"
#include "platform/base/usererror.h"
#include "tests/masterdata_partners/partnersfixture.h"

using partners::PartnerInput;

namespace {

using testsupport::userErrorText;

// Fixed so that the document numbers can be predicted: 2026-03-15 turns into the digits 260315
// behind a prefix such as YS.
const QDate kToday(2026, 3, 15);

}  // namespace

TEST_F(PartnersTest, OpeningAmountWritesOneRegistrationAndItsLedgerRowWithThePartner) {
  // The padded name checks trimming: it must come back as 华联 without spaces. The code is 100002
  // because 100001 belongs to the built-in customer.
  const QString sn = partners::addPartner(db(), kh(), named(" 华联 ", 100), "admin", kToday);
  EXPECT_EQ(sn, "100002");
  const db::ResultSet c = db().query("select * from qmx_khxx where kh_sn=?", {sn});
  // ASSERT rather than EXPECT, since the lines below read row 0 and make no sense without it.
  ASSERT_EQ(c.size(), 1);
  EXPECT_EQ(c.text(0, "kh_name"), "华联");
  EXPECT_EQ(c.number(0, "kh_lwje"), 100);
  EXPECT_EQ(c.text(0, "kt_sn"), "1001");
  EXPECT_EQ(c.text(0, "ck_sn"), "-1");

  const db::ResultSet reg = db().query("select * from qmx_ysyfk_dj where k_ghskh=?", {sn});
  ASSERT_EQ(reg.size(), 1);
  EXPECT_TRUE(reg.text(0, "gl_djh").startsWith("YS260315")) << reg.text(0, "gl_djh").toStdString();
  EXPECT_EQ(reg.text(0, "k_type"), "kh");
  EXPECT_EQ(reg.text(0, "k_note"), "客户的期初应收款");
  const db::ResultSet led = db().query("select * from qmx_ysyfk where k_ghskh=?", {sn});
  ASSERT_EQ(led.size(), 1);
  // The shared gl_djh is what ties the ledger row to its registration, so both must carry the same
  // number.
  EXPECT_EQ(led.text(0, "gl_djh"), reg.text(0, "gl_djh"));
  EXPECT_EQ(led.number(0, "k_ljje"), 100);
  EXPECT_EQ(led.text(0, "k_djtxt"), "期初应收款");

  // The supplier's payable, and no rows for an amount of 0.
  const QString g = partners::addPartner(db(), ghs(), named("布行", 50), "admin", kToday);
  // The k_type filter is needed here: this supplier also gets code 100002, so a query by code
  // alone would find the customer's opening row as well.
  EXPECT_EQ(text("select k_note from qmx_ysyfk where k_type='ghs' and k_ghskh=?", {g}), "供货商的期初应付款");
  EXPECT_TRUE(text("select gl_djh from qmx_ysyfk where k_type='ghs' and k_ghskh=?", {g}).startsWith("YF"));
  // No amount is passed to named(), so the partner opens at 0 and neither of the two tables may
  // get a row.
  const QString none = partners::addPartner(db(), kh(), named("零"), "admin", kToday);
  EXPECT_EQ(count("select count(*) from qmx_ysyfk where k_ghskh=? and k_type='kh'", {none}), 0);
  EXPECT_EQ(count("select count(*) from qmx_ysyfk_dj where k_ghskh=? and k_type='kh'", {none}), 0);
}

TEST_F(PartnersTest, AFailingOpeningEntryLeavesNoPartnerBehind) {
  // A registration table that refuses the write stands for any failure
  // after the partner's row.
  db().exec("drop table qmx_ysyfk_dj");
  // The new zone and the default flag give the failing call two more side effects besides the
  // partner row, so the checks below can tell a full rollback from a partial one.
  PartnerInput in = named("半截", 100);
  in.zone = "新区";
  in.isDefault = true;
  EXPECT_ANY_THROW(partners::addPartner(db(), kh(), in, "admin", kToday));
  EXPECT_EQ(count("select count(*) from qmx_khxx where kh_name='半截'"), 0);
  EXPECT_EQ(count("select count(*) from qmx_zone where z_name='新区'"), 0);
  // Making a partner the default takes the flag away from the previous one, so the rollback has to
  // give it back to 100001.
  EXPECT_EQ(text("select kh_sn from qmx_khxx where kh_default<>0"), "100001");
}

TEST_F(PartnersTest, AmountChangesOnlyWhileTheOpeningRowIsTheLatest) {
  const QString sn = partners::addPartner(db(), kh(), named("华联", 100), "admin", kToday);
  ASSERT_TRUE(partners::amountChangeable(db(), kh(), sn));
  partners::modifyPartner(db(), kh(), sn, named("华联", 150));
  // The opening entry lives in two tables, and a change of amount has to reach both k_ljje and
  // k_yfje in each, or ledger and registration drift apart.
  for (const char* table : {"qmx_ysyfk", "qmx_ysyfk_dj"}) {
    const db::ResultSet r = db().query(QStringLiteral("select k_ljje,k_yfje from %1 where k_ghskh=?").arg(table), {sn});
    ASSERT_EQ(r.size(), 1) << table;
    EXPECT_EQ(r.number(0, "k_ljje"), 150) << table;
    EXPECT_EQ(r.number(0, "k_yfje"), 150) << table;
  }
  // Compared as a number so that the text form of the stored amount does not matter.
  EXPECT_EQ(text("select kh_lwje from qmx_khxx where kh_sn=?", {sn}).toDouble(), 150);

  // A receipt registered but not yet audited keeps its amounts.
  db().exec(
      "insert into qmx_ysyfk_dj (gl_djh,k_rq,k_yfje,k_sfje,k_ljje,k_type,k_djlx,k_djtxt,k_check,k_ghskh) "
      "values ('SK2603150001','2026-03-15',0,40,0,'kh','SK','收款',0,?)",
      {sn});
  partners::modifyPartner(db(), kh(), sn, named("华联", 160));
  // The receipt has the same partner code as the opening registration, so the update must pick out
  // the YS row. The change to 160 still goes through, which shows that a receipt that is only
  // registered does not lock the amount.
  EXPECT_EQ(count("select count(*) from qmx_ysyfk_dj where k_djlx='SK' and k_ljje=0 and k_yfje=0"), 1);
  EXPECT_EQ(count("select count(*) from qmx_ysyfk_dj where k_djlx='YS' and k_ljje=160"), 1);
  db().exec("delete from qmx_ysyfk_dj where k_djlx='SK'");

  // A posted row dated before the opening still locks the amount.
  db().exec(
      "insert into qmx_ysyfk (gl_djh,k_rq,k_fkfs,k_yfje,k_sfje,k_ljje,k_type,k_djlx,k_djtxt,k_ghskh) "
      "values ('SK2603010001','2026-03-01','现金',0,10,-10,'kh','SK','收款',?)",
      {sn});
  // The receipt is dated 2026-03-01, two weeks before the opening row of 2026-03-15. A test for
  // later dates alone would miss it and wrongly leave the amount open.
  EXPECT_FALSE(partners::amountChangeable(db(), kh(), sn));
  // A locked amount is no error: modifyPartner accepts the call and leaves the amount alone, so
  // the 170 must not turn up in the ledger.
  partners::modifyPartner(db(), kh(), sn, named("华联", 170));
  EXPECT_EQ(count("select count(*) from qmx_ysyfk where k_ljje=170 or k_yfje=170"), 0);
  db().exec("delete from qmx_ysyfk where gl_djh='SK2603010001'");
  // With the receipt gone the amount is open again. It goes back to 150 so that the next receipt's
  // running balance adds up: 150 - 30 = 120.
  partners::modifyPartner(db(), kh(), sn, named("华联", 150));

  // A later receipt: the amount belongs to posting now.
  db().exec(
      "insert into qmx_ysyfk (gl_djh,k_rq,k_fkfs,k_yfje,k_sfje,k_ljje,k_type,k_djlx,k_djtxt,k_ghskh) "
      "values ('SK2603160001','2026-03-16','现金',0,30,120,'kh','SK','收款',?)",
      {sn});
  // The rows are inserted by hand, so the partner's own balance has to be brought to 120 by hand
  // too.
  db().exec("update qmx_khxx set kh_lwje=120 where kh_sn=?", {sn});
  EXPECT_FALSE(partners::amountChangeable(db(), kh(), sn));
  // 999 occurs nowhere else in the data, so the table-wide counts below would catch it in
  // whichever row it was written.
  partners::modifyPartner(db(), kh(), sn, named("华联", 999));
  EXPECT_EQ(text("select kh_lwje from qmx_khxx where kh_sn=?", {sn}).toDouble(), 120);
  EXPECT_EQ(count("select count(*) from qmx_ysyfk where k_ljje=999 or k_yfje=999"), 0);
  EXPECT_EQ(count("select count(*) from qmx_ysyfk_dj where k_ljje=999 or k_yfje=999"), 0);
  // Without any ledger row nothing is changeable either.
  const QString bare = partners::addPartner(db(), kh(), named("无账"), "admin", kToday);
  EXPECT_FALSE(partners::amountChangeable(db(), kh(), bare));
}

TEST_F(PartnersTest, APartnerNamedByAnyDocumentLedgerOrJournalRowStays) {
  // One way of being in use: the side to test and a statement whose single placeholder takes the
  // new partner's code.
  struct Case {
    partners::Side side;
    const char* insert;
  };
  // Tables shared by both sides need a marker to say whose row it is: k_type, fp_type, gl_flag or
  // the prefix of gl_djh. The SK row blocks deletion although it carries a different name, 旧名; the
  // other journal rows carry the partner's current name.
  const Case cases[] = {
      {partners::Side::Customer, "insert into qmx_lsxsd (kh_sn) values (?)"},
      {partners::Side::Customer, "insert into qmx_posxsd (kh_sn) values (?)"},
      {partners::Side::Customer, "insert into qmx_posthd (kh_sn) values (?)"},
      {partners::Side::Customer, "insert into qmx_khlx (kh_sn) values (?)"},
      {partners::Side::Customer, "insert into qmx_fpdjb (fp_type,fp_ghskh) values ('kh',?)"},
      {partners::Side::Customer, "insert into qmx_xsthd (kh_sn) values (?)"},
      {partners::Side::Customer, "insert into qmx_ckd (kh_sn) values (?)"},
      {partners::Side::Customer, "insert into qmx_khjh (kh_sn) values (?)"},
      {partners::Side::Customer, "insert into qmx_khbj (kh_sn) values (?)"},
      {partners::Side::Customer, "insert into qmx_khfk (kh_sn) values (?)"},
      {partners::Side::Customer, "insert into qmx_ysyfk (k_type,k_ghskh) values ('kh',?)"},
      {partners::Side::Customer, "insert into qmx_ysyfk_dj (k_type,k_ghskh) values ('kh',?)"},
      {partners::Side::Customer, "insert into qmx_goodslist (gl_flag,ghs_sn) values ('xs',?)"},
      {partners::Side::Customer, "insert into qmx_xjyh (gl_djh,ghs_sn,ghs_name) values ('SK2603150001',?,'旧名')"},
      {partners::Side::Customer, "insert into qmx_xjyh (gl_djh,ghs_sn,ghs_name) values ('XS2603150001',?,'伙伴')"},
      {partners::Side::Supplier, "insert into qmx_jhd (ghs_sn) values (?)"},
      {partners::Side::Supplier, "insert into qmx_thd (ghs_sn) values (?)"},
      {partners::Side::Supplier, "insert into qmx_rkd (ghs_sn) values (?)"},
      {partners::Side::Supplier, "insert into qmx_ghsfk (ghs_sn) values (?)"},
      {partners::Side::Supplier, "insert into qmx_ysyfk (k_type,k_ghskh) values ('ghs',?)"},
      {partners::Side::Supplier, "insert into qmx_goodslist (gl_flag,ghs_sn) values ('ct',?)"},
      {partners::Side::Supplier, "insert into qmx_ghslx (ghs_sn) values (?)"},
      {partners::Side::Supplier, "insert into qmx_lsxssp (ghs_sn) values (?)"},
      {partners::Side::Supplier, "insert into qmx_fpdjb (fp_type,fp_ghskh) values ('ghs',?)"},
      {partners::Side::Supplier, "insert into qmx_xjyh (gl_djh,ghs_sn,ghs_name) values ('FK2603150001',?,'伙伴')"},
      {partners::Side::Supplier, "insert into qmx_xjyh (gl_djh,ghs_sn,ghs_name) values ('CT2603150001',?,'伙伴')"},
  };
  for (const Case& c : cases) {
    const partners::SideInfo& s = partners::info(c.side);
    const QString sn = partners::addPartner(db(), s, named("伙伴"), "admin", kToday);
    db().exec(QString::fromLatin1(c.insert), {sn});
    // Counted after the insert and before the refused delete, so an equal count afterwards means
    // that no partner row was removed.
    const qint64 before = count(QStringLiteral("select count(*) from %1").arg(s.table));
    // The message must be the side's own busy text; the insert statement is printed on failure
    // because it is what identifies the case.
    EXPECT_EQ(userErrorText([&] { partners::deletePartner(db(), s, sn); }), s.busy) << c.insert;
    EXPECT_EQ(count(QStringLiteral("select count(*) from %1").arg(s.table)), before) << c.insert;
    // Disabling stays possible and clears the way for the next case.
    db().exec(QStringLiteral("delete from %1 where %2=?").arg(s.table, partners::column(s, "sn")), {sn});
  }
}

TEST_F(PartnersTest, DeleteTellsTheSidesApartAndKeepsTheBuiltInPartner) {
  // A supplier copied from a customer: same code, same name.
  const QString g = partners::addPartner(db(), ghs(), named("华联"), "admin", kToday);
  const QString k = partners::addPartner(db(), kh(), named("华联"), "admin", kToday);
  // The rest of the test only means something if the codes really collide, hence ASSERT.
  ASSERT_EQ(g, k);  // both sides number from 100002
  // The customer's sale, receipt and invoice rows under the same code leave
  // the supplier free; so does an expense row naming that code.
  db().exec("insert into qmx_goodslist (gl_flag,ghs_sn,ghs_name) values ('xs',?,'华联')", {k});
  // In the journal only the prefix of gl_djh tells the sides apart: SK belongs to the customer,
  // and FY counts for neither side even though the code matches.
  db().exec("insert into qmx_xjyh (gl_djh,ghs_sn,ghs_name) values ('SK2603150001',?,'华联')", {k});
  db().exec("insert into qmx_xjyh (gl_djh,ghs_sn,ghs_name) values ('FY2603150001',?,'华联')", {k});
  db().exec("insert into qmx_fpdjb (fp_type,fp_ghskh) values ('kh',?)", {k});
  db().exec("insert into qmx_ysyfk (k_type,k_ghskh) values ('kh',?)", {k});
  // Must succeed: each row inserted above has the supplier's code and most its name as well, but
  // none is marked as the supplier's.
  partners::deletePartner(db(), ghs(), g);
  EXPECT_EQ(count("select count(*) from qmx_ghsxx where ghs_sn=?", {g}), 0);
  // The same rows that left the supplier free do block the customer with that code.
  EXPECT_EQ(userErrorText([&] { partners::deletePartner(db(), kh(), k); }), kh().busy);
  // Nothing of the customer's history went with the supplier.
  EXPECT_EQ(count("select count(*) from qmx_xjyh where ghs_sn=?", {k}), 2);
  EXPECT_EQ(count("select count(*) from qmx_ysyfk where k_ghskh=?", {k}), 1);

  // An unused built-in partner gets its own refusal text, different from the busy message.
  EXPECT_EQ(userErrorText([&] { partners::deletePartner(db(), kh(), "100001"); }), "该客户为系统内置客户，不能删除！");
  EXPECT_EQ(userErrorText([&] { partners::deletePartner(db(), ghs(), "100001"); }), "该供货商为系统内置供货商，不能删除！");
  db().exec("insert into qmx_lsxsd (kh_sn) values ('100001')");
  // Once a sale names the built-in customer the answer changes to the busy text, so the usage
  // check comes before the built-in check. Swapping them would change the message the user sees.
  EXPECT_EQ(userErrorText([&] { partners::deletePartner(db(), kh(), "100001"); }), kh().busy);
}

TEST_F(PartnersTest, SaveRulesNamesNotesFlagsAndTheBuiltInBindings) {
  EXPECT_EQ(userErrorText([&] { partners::addPartner(db(), kh(), named("  "), "admin", kToday); }), "客户名称必须填写！");
  EXPECT_EQ(userErrorText([&] { partners::addPartner(db(), ghs(), named(""), "admin", kToday); }), "供货商名称必须填写！");
  // Only the built-in customer is there: a refused save writes nothing.
  EXPECT_EQ(count("select count(*) from qmx_khxx"), 1);

  // The apostrophe would end a string literal if the name were pasted into SQL, so this name also
  // checks that it travels as a value.
  PartnerInput in = named("布'行");
  in.note = QString(100, 'n');
  in.isDefault = true;
  in.zone = " 西南 ";
  in.typeName = "A级供货商";
  const QString g = partners::addPartner(db(), ghs(), in, "admin", kToday);
  // The 100 characters are cut to 64 on the supplier side; the same input length would fit a
  // customer's note.
  EXPECT_EQ(text("select ghs_note from qmx_ghsxx where ghs_sn=?", {g}).size(), 64);
  EXPECT_EQ(text("select ghs_sn from qmx_ghsxx where ghs_default<>0"), g);
  EXPECT_EQ(text("select gt_name from qmx_ghsxx where ghs_sn=?", {g}), "A级供货商");
  // Saving a partner with an unknown zone adds it to the zone table, trimmed: " 西南 " is stored as
  // 西南.
  EXPECT_EQ(count("select count(*) from qmx_zone where z_name='西南'"), 1);
  EXPECT_TRUE(partners::nameTaken(db(), ghs(), " 布'行 "));
  const qint64 id = db().scalar("select id from qmx_ghsxx where ghs_sn=?", {g}).toLongLong();
  // Passing a row's id leaves that row out of the search, so a partner being edited does not clash
  // with its own name.
  EXPECT_FALSE(partners::nameTaken(db(), ghs(), "布'行", id));
  // The input still holds 100 characters, so this shows that modifying cuts the note just as
  // adding does.
  partners::modifyPartner(db(), ghs(), g, in);
  EXPECT_EQ(text("select ghs_note from qmx_ghsxx where ghs_sn=?", {g}).size(), 64);

  // The customer's note is kept up to its column's 200 characters.
  PartnerInput c = named("华联");
  c.note = QString(250, 'n');
  const QString k = partners::addPartner(db(), kh(), c, "admin", kToday);
  EXPECT_EQ(text("select kh_note from qmx_khxx where kh_sn=?", {k}).size(), 200);

  // The built-in customer keeps type and warehouse, the built-in supplier its warehouse only.
  PartnerInput moved = named("普通客户");
  moved.typeSn = "1003";
  moved.typeName = "三级";
  moved.ckSn = "100001";
  moved.ckName = "主仓库";
  partners::modifyPartner(db(), kh(), "100001", moved);
  const db::ResultSet b = db().query("select * from qmx_khxx where kh_sn='100001'");
  // Still the type and warehouse it had before, although the call asked for 1003 and 100001. The
  // request is dropped without an error.
  EXPECT_EQ(b.text(0, "kt_sn"), "1000");
  EXPECT_EQ(b.text(0, "ck_sn"), "-1");
  moved.name = "普通供货商";
  partners::modifyPartner(db(), ghs(), "100001", moved);
  const db::ResultSet s = db().query("select * from qmx_ghsxx where ghs_sn='100001'");
  // Here the type does change, while the warehouse stays at -1 as for the customer.
  EXPECT_EQ(s.text(0, "gt_name"), "三级");
  EXPECT_EQ(s.text(0, "ck_sn"), "-1");
}

TEST_F(PartnersTest, SalesmenAreStoredInTreeOrderWithTheirCodes) {
  PartnerInput in = named("华联");
  in.salesmen = partners::salesmanNames(db());
  ASSERT_EQ(in.salesmen, QStringList({"默认员工", "张三", "李四"}));
  // Drops 默认员工, leaving two names whose codes are 100002 and 100003.
  in.salesmen.removeAt(0);
  const QString k = partners::addPartner(db(), kh(), in, "admin", kToday);
  // Each entry is followed by a comma, the last one included, and names and codes are two parallel
  // lists in the same order.
  EXPECT_EQ(text("select kh_uname from qmx_khxx where kh_sn=?", {k}), "张三,李四,");
  EXPECT_EQ(text("select kh_usn from qmx_khxx where kh_sn=?", {k}), "100002,100003,");
  in.salesmen = {"离职"};
  partners::modifyPartner(db(), kh(), k, in);
  // A name without a code still takes its place as an empty entry, so one such name gives a lone
  // comma and the two lists keep equal length.
  EXPECT_EQ(text("select kh_usn from qmx_khxx where kh_sn=?", {k}), ",");
}

TEST_F(PartnersTest, ANewNameFollowsIntoTheLedgerAndJournalRowsOfItsOwnCode) {
  const QString k = partners::addPartner(db(), kh(), named("华联"), "admin", kToday);
  // A second customer with the same name but another code, to catch a rename that matches by name
  // only.
  const QString other = partners::addPartner(db(), kh(), named("华联"), "admin", kToday);
  for (const QString& sn : {k, other}) {
    db().exec("insert into qmx_goodslist (gl_flag,ghs_sn,ghs_name) values ('xs',?,'华联')", {sn});
    db().exec("insert into qmx_xjyh (gl_djh,ghs_sn,ghs_name) values ('SK2603150001',?,'华联')", {sn});
  }
  // The reverse case: the right code but a different name on the row. It must keep 别家, so a match
  // needs the code and the old name together.
  db().exec("insert into qmx_xjyh (gl_djh,ghs_sn,ghs_name) values ('XS2603150001',?,'别家')", {k});
  // The supplier copied from this customer: same code, same name.
  const QString g = partners::addPartner(db(), ghs(), named("华联"), "admin", kToday);
  // With code and name both equal, only gl_flag and the gl_djh prefix can keep the supplier's rows
  // out of the customer's rename.
  ASSERT_EQ(g, k);
  db().exec("insert into qmx_goodslist (gl_flag,ghs_sn,ghs_name) values ('cj',?,'华联')", {g});
  db().exec("insert into qmx_xjyh (gl_djh,ghs_sn,ghs_name) values ('CJ2603150001',?,'华联')", {g});
  PartnerInput in = named("华联商厦");
  partners::modifyPartner(db(), kh(), k, in);
  // One expected outcome after the rename: table, marker condition and code select the row, and
  // name is what ghs_name must read.
  struct Row {
    const char* table;
    const char* mark;  // gl_flag or gl_djh of the row
    QString sn;
    const char* name;
  };
  // Only the two rows with k's code, the old name and a customer marker change; the other five
  // each fail one of these conditions.
  const Row rows[] = {{"qmx_goodslist", "gl_flag='xs'", k, "华联商厦"},
                      {"qmx_goodslist", "gl_flag='xs'", other, "华联"},
                      {"qmx_goodslist", "gl_flag='cj'", g, "华联"},
                      {"qmx_xjyh", "gl_djh='SK2603150001'", k, "华联商厦"},
                      {"qmx_xjyh", "gl_djh='SK2603150001'", other, "华联"},
                      {"qmx_xjyh", "gl_djh='XS2603150001'", k, "别家"},
                      {"qmx_xjyh", "gl_djh='CJ2603150001'", g, "华联"}};
  for (const Row& r : rows)
    EXPECT_EQ(text(QStringLiteral("select ghs_name from %1 where ghs_sn=? and %2").arg(r.table, r.mark), {r.sn}),
              r.name)
        << r.table << " " << r.mark << " " << r.sn.toStdString();
  // The short code follows the new name too, built from the pinyin initials: Hua Lian Shang Sha
  // gives HLSS.
  EXPECT_EQ(text("select kh_jm from qmx_khxx where kh_sn=?", {k}), "HLSS");
}

TEST_F(PartnersTest, ShortCodeAndForbidWriteTheRowById) {
  const QString k = partners::addPartner(db(), kh(), named("华联"), "admin", kToday);
  const qint64 id = db().scalar("select id from qmx_khxx where kh_sn=?", {k}).toLongLong();
  // Trimmed and put in upper case, with the asterisk kept.
  partners::setShortCode(db(), kh(), id, "  hl*x ");
  EXPECT_EQ(text("select kh_jm from qmx_khxx where id=?", {id}), "HL*X");
  // An empty short code is stored as it is; it is not filled again from the name.
  partners::setShortCode(db(), kh(), id, "");
  EXPECT_EQ(text("select kh_jm from qmx_khxx where id=?", {id}), "");
  partners::setForbid(db(), kh(), id, true);
  EXPECT_EQ(count("select kh_forbid from qmx_khxx where id=?", {id}), 1);
  // The built-in customer serves as the control row: an update without the id condition would
  // forbid it as well.
  EXPECT_EQ(count("select kh_forbid from qmx_khxx where kh_sn='100001'"), 0);
}

TEST_F(PartnersTest, CustomerTypeRenameKeepsTheLevelAndRenamesOnlyItsCustomers) {
  const qint64 id = db().scalar("select id from qmx_khtype where kt_sn='1001'").toLongLong();
  EXPECT_EQ(userErrorText([&] { partners::renameCustomerType(db(), id, " "); }), "级别名称必须填写！");
  const QString k = partners::addPartner(db(), kh(), named("华联"), "admin", kToday);
  // A customer of another level that carries the old name keeps it.
  PartnerInput odd = named("怪");
  // Level code 1002 paired with the name of level 1001. The rename must select customers by kt_sn,
  // since selecting by the old name 一级 would change this one too.
  odd.typeSn = "1002";
  odd.typeName = "一级";
  const QString o = partners::addPartner(db(), kh(), odd, "admin", kToday);
  partners::renameCustomerType(db(), id, " 批发 ");
  EXPECT_EQ(text("select kt_name from qmx_khtype where id=?", {id}), "批发");
  EXPECT_EQ(text("select kt_name from qmx_khxx where kh_sn=?", {k}), "批发");
  // Only the name moves; the code that links the customer to its level stays 1001.
  EXPECT_EQ(text("select kt_sn from qmx_khxx where kh_sn=?", {k}), "1001");
  EXPECT_EQ(text("select kt_name from qmx_khxx where kh_sn=?", {o}), "一级");
}

TEST_F(PartnersTest, SupplierTypesInUseStayUntilRenamedAway) {
  EXPECT_EQ(userErrorText([&] { partners::addSupplierType(db(), " ", false); }), "供货商类型名称必须填写！");
  const QString sn = partners::addSupplierType(db(), "D级供货商", true);
  EXPECT_EQ(sn, "100004");
  // Adding with the default argument set to true moves the default flag to the new type.
  EXPECT_EQ(text("select gt_sn from qmx_ghstype where gt_default<>0"), sn);
  PartnerInput in = named("布行");
  // The supplier refers to its type by name, and that is what the usage check below has to find.
  in.typeName = "D级供货商";
  partners::addPartner(db(), ghs(), in, "admin", kToday);
  const qint64 id = db().scalar("select id from qmx_ghstype where gt_sn=?", {sn}).toLongLong();
  EXPECT_EQ(userErrorText([&] { partners::deleteSupplierType(db(), id); }), "该类型供货商在使用，不能删除！");
  partners::modifySupplierType(db(), id, "E级", false);
  // Unlike a customer level, a supplier type's new name is not carried into the suppliers. 布行
  // keeps D级供货商, which no longer matches E级, and so the delete below goes through.
  EXPECT_EQ(text("select gt_name from qmx_ghsxx where ghs_name='布行'"), "D级供货商");
  partners::deleteSupplierType(db(), id);
  EXPECT_EQ(count("select count(*) from qmx_ghstype where id=?", {id}), 0);
}

TEST_F(PartnersTest, ACustomerCopiedToTheSuppliersOnce) {
  PartnerInput in = named("华联", 80);
  in.note = QString(100, 'n');
  in.zone = "西南";
  in.lxr = "王";
  const QString k = partners::addPartner(db(), kh(), in, "admin", kToday);
  // Adding the customer created this zone row. Removing it first lets the later count of 0 show
  // that copying does not create zones.
  db().exec("delete from qmx_zone where z_name='西南'");
  const QString g = partners::copyCustomerToSupplier(db(), k);
  const db::ResultSet r = db().query("select * from qmx_ghsxx where ghs_sn=?", {g});
  ASSERT_EQ(r.size(), 1);
  EXPECT_EQ(r.text(0, "ghs_name"), "华联");
  EXPECT_EQ(r.text(0, "ghs_jm"), "HL");
  EXPECT_EQ(r.text(0, "ghs_lxr"), "王");
  // All 100 characters arrive, so the copy does not apply the cut to 64 that adding a supplier
  // does.
  EXPECT_EQ(r.text(0, "ghs_note").size(), 100);
  // The customer's level name is taken over as the supplier's type name.
  EXPECT_EQ(r.text(0, "gt_name"), "一级");
  // The opening amount of 80 is the customer's debt and does not come along; nor does the copy
  // write any ledger row.
  EXPECT_EQ(r.number(0, "ghs_lwje"), 0);
  EXPECT_EQ(r.number(0, "ghs_default"), 0);
  EXPECT_EQ(count("select count(*) from qmx_ysyfk where k_type='ghs'"), 0);
  EXPECT_EQ(count("select count(*) from qmx_zone where z_name='西南'"), 0);
  EXPECT_EQ(userErrorText([&] { partners::copyCustomerToSupplier(db(), k); }), "供货商已经存在！");
  EXPECT_EQ(count("select count(*) from qmx_ghsxx where ghs_name='华联'"), 1);
}

TEST_F(PartnersTest, TwoWorkstationsAddingAtOnceGetDistinctCodesAndWholeOpeningPairs) {
  // Each thread gets a connection of its own, as two separate workstations would have.
  db::Database other;
  openAnotherWorkstation(other);
  constexpr int kEach = 15;
  // Both threads count failures here, hence the atomic; the error text is a plain string and needs
  // the mutex below.
  std::atomic<int> failures{0};
  std::string firstError;
  std::mutex errorLock;
  auto writer = [&](db::Database* conn, const QString& who) {
    for (int i = 0; i < kEach; ++i) {
      // An exception leaving a thread's function would end the whole test program, so it is caught
      // here and reported after the joins.
      try {
        // The amount of 10 makes each call write an opening pair as well, so the threads compete
        // for document numbers and not only for partner codes.
        partners::addPartner(*conn, kh(), named(who + QString::number(i), 10), who, kToday);
      } catch (const std::exception& e) {
        ++failures;
        std::lock_guard<std::mutex> g(errorLock);
        firstError = e.what();
      }
    }
  };
  std::thread a(writer, &db(), QStringLiteral("甲")), b(writer, &other, QStringLiteral("乙"));
  // Both threads must be finished before the counts, which use one of the connections they were
  // writing on.
  a.join();
  b.join();
  EXPECT_EQ(failures.load(), 0) << firstError;
  // 2 * 15 added customers plus the built-in one make 31. A code handed out twice would lower the
  // distinct count.
  EXPECT_EQ(count("select count(distinct kh_sn) from qmx_khxx"), 2 * kEach + 1);
  // The 30 openings need 30 different document numbers although they share one prefix and one
  // date.
  EXPECT_EQ(count("select count(distinct gl_djh) from qmx_ysyfk where k_type='kh'"), 2 * kEach);
  EXPECT_EQ(count("select count(*) from qmx_ysyfk_dj where k_type='kh'"), 2 * kEach);
  // Every customer's ledger row carries its own code.
  EXPECT_EQ(count("select count(*) from qmx_khxx a where a.kh_sn<>'100001' and "
                  "(select count(*) from qmx_ysyfk b where b.k_ghskh=a.kh_sn)<>1"),
            0);
}
