/*
 * Tests the rules behind product classes and products: numbering and deleting classes, listing and
 * searching, and saving, changing and deleting products. They call the goods and goodsclass
 * functions directly, with no screen, and check three things: the text of the refusal, the rows
 * left in the database and the photo file in the program folder. Questions to the operator are
 * passed in as a callback, so a test can answer them and record what was asked. A refused save
 * must leave the tables as they were, which is why many refusals are followed by a row count.
 */
#include <QDir>
#include <QFile>

#include <optional>

#include "core/services/codes.h"
#include "masterdata/products/rules/goods.h"
#include "masterdata/products/rules/goodsclass.h"
#include "platform/base/paths.h"
#include "platform/base/usererror.h"
#include "tests/support/fixture.h"

namespace {

class ProductsTest : public testsupport::ProgramFolderTest {
 protected:
  // Writes the row directly, past the checks of saveNew, so a test can set stock and conversion
  // factors that are zero or null. Every product gets the short code CS, which the search tests
  // use to find them all.
  int addProduct(const QString& code, const QString& gcSn = "1000", const QVariant& kc = 0.0,
                 const QVariant& zhxs = 1.0, const QString& name = "衬衫") {
    db().exec("insert into qmx_goods (g_sn, g_name, g_jm, gc_sn, g_kc, g_zhxs, g_jy) values (?,?,?,?,?,?,0)",
              {code, name, "CS", gcSn, kc, zhxs});
    return db().scalar("select id from qmx_goods where g_sn=?", {code}).toInt();
  }
  QString classCode(int key) {
    return db::valueText(db().scalar("select gc_sn from qmx_goodsclass where gc_key=?", {key}));
  }
  // A set of fields that saveNew accepts as it is. proposedCode stays empty, so the code counts as
  // typed by the operator and is never moved to another number.
  goods::Fields fields(const QString& code) {
    goods::Fields f;
    f.gcSn = "1000";
    f.gcCid = 2;
    f.className = "默认类别";
    f.code = code;
    f.name = "夹克";
    f.unit = "件";
    f.jj = 50;
    return f;
  }
  // Answers every question of a save with Yes, for tests that are not about the questions.
  static bool yes(const QString&) { return true; }
};

TEST_F(ProductsTest, ClassCodesKeysAndDepth) {
  using goodsclass::addGoodsClass;
  // Keys 1 and 2 belong to the built-in classes, so the first new key is 3. Its code 1001 follows
  // the built-in 1000 on the same level.
  const int top = addGoodsClass(db(), 1);
  EXPECT_EQ(top, 3);
  EXPECT_EQ(classCode(top), "1001");
  // A sub-class code is the parent's code and three more digits counted from 100: 1000 gives
  // 1000100, then 1000101. Searching by prefix relies on this.
  const int a = addGoodsClass(db(), 2), b = addGoodsClass(db(), 2);
  EXPECT_EQ(classCode(a), "1000100");
  EXPECT_EQ(classCode(b), "1000101");
  // gc_cid of a new class holds its own key, not that of the parent.
  EXPECT_EQ(db().scalar("select gc_cid from qmx_goodsclass where gc_key=?", {b}).toInt(), b);
  EXPECT_EQ(db::valueText(db().scalar("select gc_jm from qmx_goodsclass where gc_key=?", {b})), "XLB");

  // Highest key 9 gives 10; highest 19 gives 21.
  db().exec("delete from qmx_goodsclass where gc_key>2");
  db().exec("insert into qmx_goodsclass (gc_key, gc_pid, gc_cid, gc_sn, gc_name) values (9,1,9,'1005','x')");
  EXPECT_EQ(addGoodsClass(db(), 1), 10);
  db().exec("insert into qmx_goodsclass (gc_key, gc_pid, gc_cid, gc_sn, gc_name) values (19,1,19,'1009','y')");
  // The table now holds the keys 1, 2, 9, 10 and 19, so the new key is taken from the highest one
  // and not from the first gap, which would be 3.
  EXPECT_EQ(addGoodsClass(db(), 1), 21);

  // A 13-character code still takes a sub-class; 16 characters refuse.
  db().exec("insert into qmx_goodsclass (gc_key, gc_pid, gc_cid, gc_sn, gc_name) values (40,2,40,?,'深')",
            {"1000100100100"});
  // 13 characters and 3 more make 16, the longest code in use; a class under that one is refused.
  const int deep = addGoodsClass(db(), 40);
  EXPECT_EQ(classCode(deep), "1000100100100100");
  EXPECT_EQ(testsupport::userErrorText([&] { addGoodsClass(db(), deep); }), "该类别层数已到底层，不能添加下级类别！");
}

TEST_F(ProductsTest, ClassRenameAndDeleteChecks) {
  const int top = goodsclass::addGoodsClass(db(), 1);
  const int child = goodsclass::addGoodsClass(db(), top);
  // Only the short code follows the new name, here 男装 to NZ. The class code must stay, since
  // products are tied to their class by it.
  goodsclass::setGoodsClassJianma(db(), top, "男装");
  EXPECT_EQ(db::valueText(db().scalar("select gc_jm from qmx_goodsclass where gc_key=?", {top})), "NZ");
  EXPECT_EQ(classCode(top), "1001");

  EXPECT_EQ(testsupport::userErrorText([&] { goodsclass::checkGoodsClassDelete(db(), 1); }), "该类别是系统内置类别，不能删除！");
  EXPECT_EQ(testsupport::userErrorText([&] { goodsclass::checkGoodsClassDelete(db(), 2); }), "该类别是系统内置类别，不能删除！");
  // The product sits in the child class 1001100 while the parent 1001 is checked: products of
  // sub-classes block the deletion as well.
  addProduct("10010001", classCode(child));
  EXPECT_EQ(testsupport::userErrorText([&] { goodsclass::checkGoodsClassDelete(db(), top); }), "该类别下有商品信息，不能删除！");
  db().exec("delete from qmx_goods where g_sn='10010001'");
  // A product of a class that merely contains the code elsewhere does not count.
  addProduct("20000001", "1000100100");
  EXPECT_EQ(testsupport::userErrorText([&] { goodsclass::checkGoodsClassDelete(db(), top); }), "");
  goodsclass::deleteGoodsClassTree(db(), top);
  // The child goes together with its parent, and the two built-in classes are left.
  EXPECT_EQ(db().scalar("select count(*) from qmx_goodsclass").toInt(), 2);
}

TEST_F(ProductsTest, ListQuerySearchClassPrefixAndConversion) {
  addProduct("10000001", "1000", 10.0, 4.0);
  // The conversion factors are 4, 0 and null, one for each way fzkc can come out below. The name
  // holds both SQL pattern characters.
  addProduct("10000002", "1001", 6.0, 0.0, "50%_棉");
  addProduct("10000003", "2100100", 3.0, QVariant());  // contains 100 only in the middle
  const auto query = [](QString search, bool forbidden, QString prefix, QString order = {}, bool desc = false) {
    goods::ListQuery q;
    q.search = search;
    q.showForbidden = forbidden;
    q.classPrefix = prefix;
    q.orderField = order;
    q.descending = desc;
    return q;
  };
  const auto codes = [&](const goods::ListQuery& q) {
    QStringList out;
    const auto rows = goods::queryGoods(db(), q, 2);
    for (int i = 0; i < rows.size(); ++i) out << rows.text(i, "g_sn");
    return out;
  };
  // With showForbidden off the placeholder 00000000 is left out; with it on, it comes first by
  // code.
  EXPECT_EQ(codes(query({}, false, {})), QStringList({"10000001", "10000002", "10000003"}));
  EXPECT_EQ(codes(query({}, true, {})).first(), "00000000");
  EXPECT_EQ(codes(query({}, false, "100")), QStringList({"10000001", "10000002"}));
  // Pattern characters are searched literally.
  EXPECT_EQ(codes(query("50%_", false, {})), QStringList({"10000002"}));
  // As a wildcard the % would match every row; taken literally it is found in one name only.
  EXPECT_EQ(codes(query("%", false, {})), QStringList({"10000002"}));
  EXPECT_EQ(codes(query("CS", false, {})).size(), 3);
  // A sort field outside the list falls back to the code; a known one sorts.
  EXPECT_EQ(codes(query({}, false, {}, "g_sn; drop table qmx_goods", true)).first(), "10000003");
  // 10000001 has the highest stock, 10, so it leads when sorted downwards. In the line before, the
  // unknown field was dropped but the descending order was kept.
  EXPECT_EQ(codes(query({}, false, {}, "g_kc", true)).first(), "10000001");

  const auto rows = goods::queryGoods(db(), {}, 2);
  // 10 in stock at a factor of 4 gives 2.5. A factor of zero or null gives null, so the query
  // never divides by zero.
  EXPECT_DOUBLE_EQ(rows.value(0, "fzkc").toDouble(), 2.5);
  EXPECT_TRUE(rows.value(1, "fzkc").isNull());
  EXPECT_TRUE(rows.value(2, "fzkc").isNull());
  EXPECT_EQ(rows.text(0, "gc_name"), "默认类别");
  // The stocks are 10, 6 and 3: 19 in all, 16 for the classes starting with 100, 6 for the one
  // name with _棉.
  EXPECT_DOUBLE_EQ(goods::stockTotal(db(), {}, {}), 19.0);
  EXPECT_DOUBLE_EQ(goods::stockTotal(db(), {}, "100"), 16.0);
  EXPECT_DOUBLE_EQ(goods::stockTotal(db(), "_棉", {}), 6.0);

  // The live filter over the loaded rows agrees with the queries.
  db().exec("update qmx_goods set g_jy=1 where g_sn='10000003'");
  const auto all = goods::queryGoods(db(), query({}, true, {}), 2);
  const goods::LiveFilter filter(all);
  EXPECT_EQ(filter.rowsMatching({}).size(), size_t(all.size()));
  EXPECT_EQ(filter.rowsMatching("50%_").size(), 1u);
  EXPECT_EQ(filter.rowsMatching("cs").size(), 3u);  // case ignored
  // 1衬 would be found where the code 10000001 runs into the name 衬衫 if the fields were joined
  // without a break.
  EXPECT_TRUE(filter.rowsMatching("1衬").empty());   // no match across two fields
  // 10000003 is forbidden by now but still among the rows found, so both totals are equal only if
  // stockTotal counts forbidden products too.
  EXPECT_DOUBLE_EQ(filter.stockOf(filter.rowsMatching("CS")), goods::stockTotal(db(), "CS", {}));
}

TEST_F(ProductsTest, DeleteRefusalsInOrder) {
  addProduct("10000001");
  addProduct("10000002");
  addProduct("10000003");
  db().exec("insert into qmx_jhsp (j_sn, g_sn) values ('JH0001','10000001')");
  db().exec("insert into qmx_lsxssp (gl_djh, g_sn) values ('XS0001','10000001')");
  db().exec("insert into qmx_lsxssp (gl_djh, g_sn) values ('XS0002','10000002')");
  db().exec("insert into qmx_goodslist (gl_djh, g_sn, gl_flag) values ('QC0001','10000003','qc')");
  db().exec("insert into qmx_goodslist (gl_djh, g_sn, gl_flag) values ('PD0001','10000003','pd')");
  // The order of the checks decides the message. 10000001 has rows in two tables and the one in
  // qmx_jhsp is named; 10000003 has a qc row, which does not count, and a pd row, which does.
  const struct {
    QString code, message;
  } cases[] = {{"00000000", "该商品为系统内置商品，不能删除！"},
               {"10000001", "该商品已发生过业务，单据号：JH0001 不能删除！"},
               {"10000002", "该商品已发生过业务，单据号：XS0002 不能删除！"},
               {"10000003", "该商品已发生过业务，单据号：PD0001 不能删除！"}};
  for (const auto& c : cases) EXPECT_EQ(testsupport::userErrorText([&] { goods::checkDelete(db(), c.code); }), c.message) << c.code.toStdString();
}

TEST_F(ProductsTest, DeleteWithOpeningStockOnlyRemovesRowsAndPhoto) {
  addProduct("10000004");
  db().exec("insert into qmx_goodslist (gl_djh, g_sn, gl_flag) values ('QC0001','10000004','qc')");
  db().exec("insert into qmx_kcsp (g_sn) values ('10000004')");
  db().exec("insert into qmx_tkc (g_sn) values ('10000004')");
  db().exec("insert into qmx_tm (g_sn, tm_tm) values ('10000004','P16')");
  // QFile does not create missing folders, so the folder has to exist before the photo is opened
  // for writing.
  QDir().mkpath(paths::inProgram("picture"));
  QFile photo(goods::photoPath("10000004"));
  ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
  photo.close();
  EXPECT_EQ(testsupport::userErrorText([&] { goods::checkDelete(db(), "10000004"); }), "");
  // The check and the deletion are separate calls. The check passes here because a qc row alone
  // does not count as business; the deletion then clears five tables and the photo.
  goods::deleteGoods(db(), "10000004");
  for (const char* t : {"qmx_goods", "qmx_goodslist", "qmx_kcsp", "qmx_tkc", "qmx_tm"})
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from %1 where g_sn='10000004'").arg(t)).toInt(), 0) << t;
  EXPECT_FALSE(QFile::exists(goods::photoPath("10000004")));
}

TEST_F(ProductsTest, ForbidAndFixedCostFlagsSparePlaceholderWhereAsked) {
  const int a = addProduct("10000001"), b = addProduct("10000002"), c = addProduct("10000003");
  const int placeholder = db().scalar("select id from qmx_goods where g_sn='00000000'").toInt();
  // Product a goes from 0 to 1 here and back to 0 by the inversion, while b goes from 0 to 1. The
  // placeholder has to read 1 after both calls.
  goods::setForbidden(db(), a, true);
  goods::setForbidden(db(), placeholder, false);
  goods::invertForbidden(db(), {a, b, placeholder});
  const auto jy = [&](int id) { return db().scalar("select g_jy from qmx_goods where id=?", {id}).toInt(); };
  EXPECT_EQ(jy(a), 0);
  EXPECT_EQ(jy(b), 1);
  EXPECT_EQ(jy(placeholder), 1);
  EXPECT_EQ(goods::setFixedCost(db(), {a, b, c}, true), 3);
  // An empty selection changes no row: the three flags just set are still there in the count
  // below.
  EXPECT_EQ(goods::setFixedCost(db(), {}, false), 0);
  EXPECT_EQ(db().scalar("select count(*) from qmx_goods where g_gdcbj=1").toInt(), 3);
}

TEST_F(ProductsTest, CodesThatCannotBeFileNamesAreRefused) {
  // The code becomes the name of the photo file, so a value like ../x would lead out of the
  // picture folder. Both the check itself and saveNew have to refuse each one.
  for (const QString bad : {"../x", "a/b", "a\\b", "..", "a:b", "a*b", "a?b", "a|b", "a<b", "a\"b"}) {
    EXPECT_EQ(testsupport::userErrorText([&] { goods::checkCodeAsFileName(bad); }), "商品编号不能含有路径符号或文件名中不允许的字符！")
        << bad.toStdString();
    EXPECT_EQ(testsupport::userErrorText([&] { goods::saveNew(db(), fields(bad), yes); }),
              "商品编号不能含有路径符号或文件名中不允许的字符！");
  }
  // A dot or a hyphen within the code is allowed; the two dots alone are not.
  EXPECT_EQ(testsupport::userErrorText([&] { goods::checkCodeAsFileName("AB-01.2"); }), "");
  // Only the built-in product is left, so none of the ten refused saves stored a row.
  EXPECT_EQ(db().scalar("select count(*) from qmx_goods").toInt(), 1);
}

TEST_F(ProductsTest, SaveNewChecksQuestionsAndRow) {
  auto f = fields("10000001");
  // Each case spoils one field of a fresh copy, so only the check meant can answer. Two spaces
  // count as no code, and the 增加新单位... entry of the unit list is not a unit.
  const struct {
    std::function<void(goods::Fields&)> change;
    QString message;
  } cases[] = {{[](goods::Fields& x) { x.className.clear(); }, "类别名称必须填写！"},
               {[](goods::Fields& x) { x.code = "  "; }, "商品编号必须填写！"},
               {[](goods::Fields& x) { x.name.clear(); }, "商品名称必须填写！"},
               {[](goods::Fields& x) { x.unit = "增加新单位..."; }, "商品单位必须填写！"},
               {[](goods::Fields& x) { x.code = "00000000"; }, "商品编号已经存在，请重新输入！"}};
  for (const auto& c : cases) {
    auto g = f;
    c.change(g);
    EXPECT_EQ(testsupport::userErrorText([&] { goods::saveNew(db(), g, yes); }), c.message);
  }
  f.barcode = " 690 ";
  // With tclb at 0 the value in tc is not kept: 5 goes in and g_tc is stored as 0.
  f.tclb = 0;
  f.tc = 5;
  goods::saveNew(db(), f, yes);
  const auto r = db().query("select * from qmx_goods where g_sn='10000001'");
  ASSERT_EQ(r.size(), 1);
  EXPECT_EQ(r.text(0, "g_sptm"), "690");
  // No short code was given, so it is made from the name: 夹克 gives JK.
  EXPECT_EQ(r.text(0, "g_jm"), "JK");
  // A new product starts with its one purchase price, 50, in all four cost columns.
  for (const char* c : {"g_jj", "g_scjj", "g_cbj", "g_pjjj"}) EXPECT_DOUBLE_EQ(r.value(0, c).toDouble(), 50.0) << c;
  EXPECT_DOUBLE_EQ(r.value(0, "g_tc").toDouble(), 0.0);
  EXPECT_DOUBLE_EQ(r.value(0, "g_dzll").toDouble(), 1.0);
  EXPECT_EQ(r.text(0, "dw_name2"), "件");

  // A duplicate barcode asks; No stores nothing, Yes stores the duplicate.
  QStringList asked;
  auto second = fields("10000002");
  // The first product was entered as 690 with spaces around it and stored trimmed, so this one
  // counts as a duplicate.
  second.barcode = "690";
  goods::saveNew(db(), second, [&](const QString& q) { asked << q; return false; });
  EXPECT_EQ(asked, QStringList({"商品条码已经存在，确认输入吗？"}));
  EXPECT_EQ(db().scalar("select count(*) from qmx_goods where g_sptm='690'").toInt(), 1);
  // nameReminder adds the question about the name. It comes after the one about the barcode, and
  // both need a Yes before the row is stored.
  second.nameReminder = true;
  asked.clear();
  goods::saveNew(db(), second, [&](const QString& q) { asked << q; return true; });
  EXPECT_EQ(asked, QStringList({"商品条码已经存在，确认输入吗？", "商品名称已经存在，确认输入吗？"}));
  EXPECT_EQ(db().scalar("select count(*) from qmx_goods where g_sptm='690'").toInt(), 2);
}

TEST_F(ProductsTest, CodeChangeMovesPhotoDropsOldSkusAndKeepsLedgerTexts) {
  goods::saveNew(db(), fields("10000001"), yes);
  goods::saveNew(db(), fields("10000002"), yes);
  const int id = db().scalar("select id from qmx_goods where g_sn='10000001'").toInt();
  db().exec("insert into qmx_tm (g_sn, tm_tm) values ('10000001','OLD1')");
  // This row already stands under the code the product is about to take, so it shows that the new
  // name is written to the rows of the new code.
  db().exec("insert into qmx_goodslist (gl_djh, g_sn, g_name, gl_flag) values ('QC1','10000009','夹克','qc')");
  QDir().mkpath(paths::inProgram("picture"));
  QFile photo(goods::photoPath("10000001"));
  ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
  photo.write("jpg");
  photo.close();
  // Holds the row id and the values before the edit, which the new fields no longer tell.
  const goods::Original old{id, "10000001", "夹克", "件", "", ""};

  auto f = fields("10000002");
  // 10000002 belongs to the other product, so the change is refused; the wording differs from that
  // of saveNew.
  EXPECT_EQ(testsupport::userErrorText([&] { goods::saveChanges(db(), old, f, yes); }), "商品编号已存在！");
  f = fields("10000009");
  f.name = "风衣";
  f.jj = 80;
  goods::saveChanges(db(), old, f, yes);
  const auto r = db().query("select * from qmx_goods where id=?", {id});
  EXPECT_EQ(r.text(0, "g_sn"), "10000009");
  // The new purchase price 80 goes to g_scjj and g_pjjj, while g_cbj keeps the 50 of the first
  // save.
  EXPECT_DOUBLE_EQ(r.value(0, "g_scjj").toDouble(), 80.0);
  EXPECT_DOUBLE_EQ(r.value(0, "g_pjjj").toDouble(), 80.0);
  EXPECT_DOUBLE_EQ(r.value(0, "g_cbj").toDouble(), 50.0);
  EXPECT_EQ(db().scalar("select count(*) from qmx_tm where g_sn='10000001'").toInt(), 0);
  EXPECT_FALSE(QFile::exists(paths::inProgram("picture/10000001.jpg")));
  EXPECT_TRUE(QFile::exists(paths::inProgram("picture/10000009.jpg")));
  EXPECT_EQ(db::valueText(db().scalar("select g_name from qmx_goodslist where gl_djh='QC1'")), "风衣");
}

TEST_F(ProductsTest, SaveBuildsSkusColourMajorAndACollisionTakesTheWholeSaveBack) {
  db().exec("insert into qmx_colorz (colorz_sn, colorz_name, colorz_note) values ('900001','颜色组','')");
  db().exec("insert into qmx_cmz (cmz_sn, cmz_name, cmz_note, cm_sn) values ('900001','尺码组','','')");
  // One counter numbers colours and sizes: 300001 to 300003 are the colours, 300004 to 300007 the
  // sizes.
  int n = 300001;
  for (const QString frag : {"1", "2", "3"}) {
    const QString c = QString::number(n++);
    db().exec("insert into qmx_color (color_sn, color_name, color_jm, color_tm, color_click) values (?,?,'',?,0)",
              {c, "c" + frag, frag});
    db().exec("insert into qmx_colorz2 (colorz_sn, color_sn) values ('900001',?)", {c});
  }
  for (const QString frag : {"6", "7", "8", "9"}) {
    const QString c = QString::number(n++);
    db().exec("insert into qmx_cm (cm_sn, cm_name, cm_jm, cm_tm) values (?,?,'',?)", {c, "s" + frag, frag});
    db().exec("insert into qmx_cmz2 (cmz_sn, cm_sn) values ('900001',?)", {c});
  }
  auto f = fields("10000001");
  f.barcode = "P";
  f.colorName = f.cmzName = "组";
  f.colorzSn = f.cmzSn = "900001";
  goods::saveNew(db(), f, yes);
  QStringList skus;
  const auto rows = db().query("select tm_tm from qmx_tm where g_sn='10000001' order by id");
  for (int i = 0; i < rows.size(); ++i) skus << rows.text(i, "tm_tm");
  // An SKU is the barcode, the colour fragment and the size fragment: P, 1 and 6 give P16. Three
  // colours by four sizes make 12, with all sizes of one colour before the next colour.
  EXPECT_EQ(skus, QStringList({"P16", "P17", "P18", "P19", "P26", "P27", "P28", "P29", "P36", "P37", "P38", "P39"}));

  // The same barcode on another product collides with every SKU.
  auto g = fields("10000002");
  g.barcode = "P";
  g.colorzSn = g.cmzSn = "900001";
  // Only the fact of a refusal is checked, not its text. The product row must be gone too, so the
  // row and its SKUs are saved together or not at all; the 12 left belong to the first product.
  EXPECT_FALSE(testsupport::userErrorText([&] { goods::saveNew(db(), g, yes); }).isEmpty());
  EXPECT_EQ(db().scalar("select count(*) from qmx_goods where g_sn='10000002'").toInt(), 0);
  EXPECT_EQ(db().scalar("select count(*) from qmx_tm").toInt(), 12);
}

TEST_F(ProductsTest, QrTextOfFivePartsGivesNameStyleAndBrand) {
  // The first part of a scan is not used, the second and third are name and style, and the last
  // two are joined by a space to form the brand. Spaces at both ends are dropped. An empty out
  // means the text is not taken.
  struct Case {
    QString scan;
    std::optional<goods::QrText> out;
  } cases[] = {
      {QStringLiteral(" 编号，风衣，K-01，雅戈，宁波 "), goods::QrText{"风衣", "K-01", "雅戈 宁波"}},
      {QStringLiteral("一，二，三，四"), std::nullopt},
      {QStringLiteral("一，二，三，四，五，六"), std::nullopt},
      {QStringLiteral("一,二,三,四,五"), std::nullopt},  // half-width commas are no separators
  };
  for (const auto& c : cases) {
    const auto got = goods::parseQrText(c.scan);
    ASSERT_EQ(got.has_value(), c.out.has_value()) << c.scan.toStdString();
    // Without a result there is nothing to compare, and reading an empty optional is undefined.
    if (!got) continue;
    EXPECT_EQ(got->name, c.out->name);
    EXPECT_EQ(got->style, c.out->style);
    EXPECT_EQ(got->brand, c.out->brand);
  }
}

TEST_F(ProductsTest, ALowerLimitBeyondItsColumnIsRefusedAndNothingWritten) {
  const int before = db().scalar("select count(*) from qmx_goods").toInt();
  // The column ends at 2147483647, so the second value is too large by just one; the last is too
  // low.
  for (const double huge : {1e12, 2147483648.0, -3e9}) {
    auto f = fields("10000001");
    f.zdkc = huge;
    EXPECT_EQ(testsupport::userErrorText([&] { goods::saveNew(db(), f, yes); }), goods::kZdkcInvalid) << huge;
  }
  EXPECT_EQ(db().scalar("select count(*) from qmx_goods").toInt(), before);

  // The largest value the column holds is stored as it is, on both engines.
  auto f = fields("10000001");
  f.zdkc = 2147483647;
  ASSERT_TRUE(goods::saveNew(db(), f, yes));
  EXPECT_EQ(db().scalar("select g_zdkc from qmx_goods where g_sn='10000001'").toLongLong(), 2147483647);
  const int id = db().scalar("select id from qmx_goods where g_sn='10000001'").toInt();
  f.zdkc = 1e15;
  // A refused change leaves the stored limit alone, just as a refused new product leaves no row.
  EXPECT_EQ(testsupport::userErrorText([&] { goods::saveChanges(db(), {id, "10000001", "夹克", "件", "", ""}, f, yes); }),
            goods::kZdkcInvalid);
  EXPECT_EQ(db().scalar("select g_zdkc from qmx_goods where g_sn='10000001'").toLongLong(), 2147483647);
}

TEST_F(ProductsTest, AProposedCodeTakenMeanwhileMovesOnAndATypedOneIsRefused) {
  // Another workstation stored the proposed code between proposal and save.
  const QString proposal = newGoodsCode(db(), "2");
  // proposedCode is empty in this save, so it simply occupies the number.
  goods::saveNew(db(), fields(proposal), yes);

  auto f = fields(proposal);
  f.name = "风衣";
  // Equal to code, this marks the number as an untouched proposal, which may move on to the next
  // free one, here one higher. The notice has to name both numbers.
  f.proposedCode = proposal;
  const auto saved = goods::saveNew(db(), f, yes);
  ASSERT_TRUE(saved);
  EXPECT_NE(saved->code, proposal);
  EXPECT_EQ(saved->code, QString::number(proposal.toLongLong() + 1));
  EXPECT_EQ(saved->notice, "商品编号" + proposal + "已被其他用户使用，本商品的编号改为" + saved->code + "。");
  EXPECT_EQ(db::valueText(db().scalar("select g_name from qmx_goods where g_sn=?", {saved->code})), "风衣");

  // Typed over, the code is the operator's own: refused, not moved.
  f.code = proposal;
  // Now code and proposedCode differ, so the same taken number is refused instead of replaced.
  f.proposedCode = "99999999";
  EXPECT_EQ(testsupport::userErrorText([&] { goods::saveNew(db(), f, yes); }), goods::kCodeExists);
  EXPECT_EQ(db().scalar("select count(*) from qmx_goods where g_sn=?", {proposal}).toInt(), 1);
}

}  // namespace
