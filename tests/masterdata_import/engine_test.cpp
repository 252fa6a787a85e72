/*
 * Tests the import engine from workbook to database for goods, customers and suppliers. A workbook
 * is read into a table, its headers are mapped to fields, its rows are staged in qmx_importdata,
 * and the staged rows are then imported, each with its own outcome text. That order is required:
 * staging depends on the mapping, and importing works on what was staged. Mapping and staged rows
 * belong to an operator, so the same operator name has to be used in every step.
 */
#include <QFile>
#include <gtest/gtest.h>

#include "masterdata/codes/rules/groups.h"
#include "masterdata/codes/rules/smalllists.h"
#include "masterdata/import/engine/importengine.h"
#include "platform/base/usererror.h"
#include "platform/sheet/sheet.h"
#include "tests/masterdata_import/workbooks.h"
#include "tests/support/fixture.h"

namespace {

using importing::Target;

// Has to be the same in loadMapping, stageRows and importRows, since each operator sees only the
// mapping and staged rows kept under that name.
const QString kOperator = QStringLiteral("管理员");

class ImportEngineTest : public testsupport::ProgramFolderTest {
 protected:
  // A real workbook written by our writer and read back by the import's
  // reader, its mapping loaded as the wizard does.
  DataTable workbook(Target target, const QStringList& columns, const std::vector<QVariantList>& rows) {
    const QString path = writeImportWorkbook(folder->file("tmp/import.xlsx"), columns, rows);
    importing::Sheet s = importing::readWorkbook(path);
    // Fills qmx_importchk for this operator; stageRows later relies on it to find the name column,
    // so it has to come first.
    importing::loadMapping(db(), target, s.table.columns, kOperator);
    return s.table;
  }
  // Stages and imports in one go. Operator and date are overwritten whatever the caller passed;
  // the fixed date is what makes a document number such as YS26121610001 predictable.
  importing::Summary run(Target target, const DataTable& sheet, importing::Options o = {}) {
    o.operatorName = kOperator;
    o.today = "2026-12-16";
    importing::stageRows(db(), target, sheet, o);
    return importing::importRows(db(), target, sheet, o);
  }
  // Returns the outcomes in staging order, which is the order of the sheet. It does not filter by
  // operator, so it fits tests with one operator.
  QStringList statuses() {
    QStringList out;
    const auto rs = db().query("select id_status from qmx_importdata order by id");
    for (int i = 0; i < rs.size(); ++i) out << rs.text(i, "id_status");
    return out;
  }
  qlonglong count(const QString& sql, const db::Params& p = {}) { return db().scalar(sql, p).toLongLong(); }
  // Goods need a class to go into: classSn ends up in gc_sn, and automatic codes start with
  // classCid, as in 20000001.
  static importing::Options goodsOptions(bool autoNumber) {
    importing::Options o;
    o.autoNumber = autoNumber;
    o.classCid = "2";
    o.classSn = "1000";
    o.operatorName = kOperator;
    return o;
  }
};

// The rows of the goods tests list their cells in exactly this order, nine to a row.
const QStringList kGoodsColumns = {"商品编号", "商品名称", "单位", "预设进价", "预设售价", "颜色组", "尺码组", "品牌厂商", "产地"};

// Five sheet rows give four outcomes, because the one without a name is never staged. Units, size
// groups and brands that do not exist yet are created on the way and named in the outcome of the
// row that needed them first.
TEST_F(ImportEngineTest, ManualNumberingGivesEachRowItsOutcome) {
  const DataTable sheet = workbook(Target::Goods, kGoodsColumns,
                                   {{"A001", "纯棉衬衫", "件", 35.5, 99, "不关心颜色", "童装尺码", "新品牌", "杭州"},
                                    {"00000000", "重复编号", "件", 1, 2, "", "", "", ""},
                                    {"", "", "", "", "", "", "", "", ""},  // no name: not staged
                                    {"A003", "无单位", "  ", 1, 2, "", "童装尺码", "", ""},
                                    {"A004", "同组商品", "条", "", "", "", "童装尺码", "默认品牌", ""}});
  // Counted before the run, so the checks below measure what the import added and do not depend on
  // the seeded rows.
  const qlonglong sizeGroups = count("select count(*) from qmx_cmz");
  const qlonglong brands = count("select count(*) from qmx_ppcs");
  const auto s = run(Target::Goods, sheet, goodsOptions(false));

  // The second row fails because code 00000000 is already taken. The fourth creates only the unit
  // 条: its size group was made by the first row and its brand exists already.
  EXPECT_EQ(statuses(), (QStringList{"导入成功，新建尺码组“童装尺码”、品牌“新品牌”", "导入失败,商品编号已经存在!",
                                     "导入失败,单位不能为空!", "导入成功，新建单位“条”"}));
  EXPECT_EQ(s.message(), "导入完毕\r\n\r\n共4条记录\r\n\r\n成功导入2条\r\n\r\n失败2条\r\n\r\n取消导入0条");
  // One new size group shared by both rows that name it.
  EXPECT_EQ(count("select count(*) from qmx_cmz"), sizeGroups + 1);
  EXPECT_EQ(count("select count(*) from qmx_goods where cmz_name='童装尺码' and cmz_sn=(select cmz_sn from qmx_cmz "
                  "where cmz_name='童装尺码')"),
            2);
  EXPECT_EQ(count("select count(*) from qmx_ppcs"), brands + 1);  // "默认品牌" adds none
  EXPECT_EQ(count("select count(*) from qmx_dw where dw_name='条'"), 1);

  const auto g = db().query("select * from qmx_goods where g_sn='A001'");
  ASSERT_EQ(g.size(), 1);
  // 不关心颜色 is matched to an existing colour group, which is why the outcome of this row mentions no
  // new one.
  EXPECT_EQ(g.text(0, "colorz_sn"), "100001");
  EXPECT_DOUBLE_EQ(g.number(0, "g_jj"), 35.5);
  // The sheet has no column for the cost price; it is filled with the purchase price of 35.5.
  EXPECT_DOUBLE_EQ(g.number(0, "g_cbj"), 35.5);
  EXPECT_DOUBLE_EQ(g.number(0, "g_sj"), 99);
  EXPECT_EQ(g.text(0, "g_jm"), "CMCS");
  EXPECT_EQ(g.text(0, "gc_sn"), "1000");
  // The sheet names no supplier either, so the row gets the default 100001.
  EXPECT_EQ(g.text(0, "ghs_sn"), "100001");
  EXPECT_EQ(g.text(0, "g_sccs"), "新品牌");
  EXPECT_EQ(count("select count(*) from qmx_goods where g_name='重复编号'"), 0);
}

// Staging and importing are called separately here, because the tick has to be removed between the
// two. 乙 fails for lack of a unit and uses up no code, so 甲 gets 20000001 and 丙 gets 20000002.
TEST_F(ImportEngineTest, AutomaticNumberingSkipsNoCodeForAFailedRowAndHonoursTicks) {
  const DataTable sheet = workbook(Target::Goods, kGoodsColumns,
                                   {{"", "甲", "件", 1, 1, "", "", "", ""},
                                    {"", "乙", "", 1, 1, "", "", "", ""},
                                    {"", "丙", "件", 1, 1, "", "", "", ""},
                                    {"", "丁", "件", 1, 1, "", "", "", ""}});
  importing::Options o = goodsOptions(true);
  importing::stageRows(db(), Target::Goods, sheet, o);
  // The shown codes are the class's next codes.
  EXPECT_EQ(db().scalar("select id_exceldata from qmx_importdata order by id").toString(), "[20000001]甲");
  // The highest id is the row staged last, 丁.
  const qint64 last = db().scalar("select max(id) from qmx_importdata").toLongLong();
  importing::selectRow(db(), last, false);
  const auto s = importing::importRows(db(), Target::Goods, sheet, o);

  EXPECT_EQ(s.message(), "导入完毕\r\n\r\n共4条记录\r\n\r\n成功导入2条\r\n\r\n失败1条\r\n\r\n取消导入1条");
  EXPECT_EQ(db().scalar("select g_sn from qmx_goods where g_name='甲'").toString(), "20000001");
  EXPECT_EQ(db().scalar("select g_sn from qmx_goods where g_name='丙'").toString(), "20000002");
  EXPECT_EQ(count("select count(*) from qmx_goods where g_name='丁'"), 0);
  // A row without a tick is counted as cancelled but stays pending, not failed or done.
  EXPECT_EQ(db().scalar("select id_image from qmx_importdata where id=?", {last}).toInt(), importing::Pending);
}

// A run long enough that its outcomes are written in several batches of
// rows: each staged row still carries its own.
TEST_F(ImportEngineTest, EveryRowOfALongRunKeepsItsOwnOutcome) {
  std::vector<QVariantList> rows;
  QStringList expected;
  for (int i = 0; i < 450; ++i) {
    // True for i = 5, 102, 199, 296 and 393: five rows fail and 445 go in. The failures lie far
    // apart, so an outcome written to a neighbouring row would show.
    const bool noUnit = i % 97 == 5;
    rows.push_back({"", "衬衫" + QString::number(i), noUnit ? "" : "件", 1, 2, "", "", "", ""});
    expected << (noUnit ? importing::kUnitMissing : importing::kImported);
  }
  const auto s = run(Target::Goods, workbook(Target::Goods, kGoodsColumns, rows), goodsOptions(true));
  EXPECT_EQ(s.imported, 445);
  EXPECT_EQ(statuses(), expected);
  EXPECT_EQ(count("select count(*) from qmx_importdata where id_image=?", {int(importing::Done)}), 445);
  EXPECT_EQ(count("select count(*) from qmx_importdata where id_image=?", {int(importing::Failed)}), 5);
}

// Name and code are checked separately: B1 is a free code, so the refusal can come only from the
// name that X1 already has.
TEST_F(ImportEngineTest, UniqueNamesRefuseANameThatStands) {
  db().exec("insert into qmx_goods (g_sn, g_name) values ('X1', '旧衬衫')");
  const DataTable sheet = workbook(Target::Goods, kGoodsColumns, {{"B1", "旧衬衫", "件", 1, 1, "", "", "", ""}});
  importing::Options o = goodsOptions(false);
  o.uniqueNames = true;
  run(Target::Goods, sheet, o);
  EXPECT_EQ(statuses(), QStringList{"导入失败,商品名称已经存在!"});
}

// A number column holding text is refused by the row, not stored as text,
// and the side records the row would have made are undone with it.
TEST_F(ImportEngineTest, AnUnreadableNumberFailsTheRowAndLeavesNothing) {
  // Counts goods and the four side tables together, so that one comparison shows whether the
  // failed row left anything behind.
  const auto before = [this] {
    return QList<qlonglong>{count("select count(*) from qmx_goods"), count("select count(*) from qmx_dw"),
                            count("select count(*) from qmx_colorz"), count("select count(*) from qmx_cmz"),
                            count("select count(*) from qmx_ppcs")};
  };
  const auto was = before();
  // Unit, colour group, size group and brand are all new, so each of them would add a record if
  // the row were not undone as a whole. The bad cell is the sale price "abc".
  const DataTable sheet = workbook(Target::Goods, kGoodsColumns,
                                   {{"C1", "新衬衫", "新单位", 10, "abc", "新颜色组", "新尺码组", "新厂商", ""}});
  const auto s = run(Target::Goods, sheet, goodsOptions(false));
  EXPECT_EQ(statuses(), QStringList{"导入失败,预设售价不是有效的数字!"});
  EXPECT_EQ(s.failed(), 1);
  EXPECT_EQ(before(), was);
}

// Names are stored as the group, unit and brand dialogs store them, so an
// imported "S-XL" finds the group typed as "S-XL" (kept as "S－XL"), and a
// side record made by the import is named in the row's outcome.
TEST_F(ImportEngineTest, ImportedNamesMatchTheRecordsTheDialogsMade) {
  const QString colourGroup = groups::addGroup(db(), groups::colors(), "S-XL");
  const QString sizeGroup = groups::addGroup(db(), groups::sizes(), "S-XL");
  smalllists::addUnit(db(), "包&件");
  smalllists::addBrand(db(), "A&B");
  // In the order colour groups, size groups, units, brands; the comparison below relies on these
  // positions.
  const auto sides = [this] {
    return QList<qlonglong>{count("select count(*) from qmx_colorz"), count("select count(*) from qmx_cmz"),
                            count("select count(*) from qmx_dw"), count("select count(*) from qmx_ppcs")};
  };
  const auto was = sides();
  // The spaces around the cells of N1 must not keep them from matching. N2 brings the one new
  // name, M-L, and N3 has to find the group that N2 made.
  const DataTable sheet = workbook(Target::Goods, kGoodsColumns,
                                   {{"N1", "运动裤", " 包&件 ", 1, 1, " S-XL", "S-XL ", "A&B", ""},
                                    {"N2", "短裤", "包&件", 1, 1, "M-L", "S-XL", "A&B", ""},
                                    {"N3", "长裤", "包&件", 1, 1, "M-L", "S-XL", "A&B", ""}});
  run(Target::Goods, sheet, goodsOptions(false));
  EXPECT_EQ(statuses(), (QStringList{"导入成功", "导入成功，新建颜色组“M－L”", "导入成功"}));
  // Only the colour groups grow, and by one: everything else was matched to the records made
  // above.
  EXPECT_EQ(sides(), (QList<qlonglong>{was[0] + 1, was[1], was[2], was[3]}));

  const auto g = db().query("select * from qmx_goods where g_sn='N1'");
  ASSERT_EQ(g.size(), 1);
  EXPECT_EQ(g.text(0, "colorz_sn"), colourGroup);
  EXPECT_EQ(g.text(0, "color_name"), QStringLiteral("S－XL"));
  EXPECT_EQ(g.text(0, "cmz_sn"), sizeGroup);
  EXPECT_EQ(g.text(0, "cmz_name"), QStringLiteral("S－XL"));
  // The names are stored with full-width signs, so & becomes ＆ here just as - becomes － in the
  // groups.
  EXPECT_EQ(g.text(0, "dw_name"), QStringLiteral("包＆件"));
  EXPECT_EQ(g.text(0, "g_sccs"), QStringLiteral("A＆B"));
}

// A number too large for its integer column fails its row with the row's
// message on both engines, instead of a wrapped value or a stopped run.
TEST_F(ImportEngineTest, AStockFloorBeyondItsColumnFailsOnlyItsRow) {
  // 2147483647 is the largest value of a 32-bit integer and must pass. -2147483649 lies one below
  // the smallest and must fail, as must 1e20, whether it comes as a number or as a long text.
  const DataTable sheet = workbook(Target::Goods, {"商品编号", "商品名称", "单位", "最低库存"},
                                   {{"Z1", "大数", "件", 1e20},
                                    {"Z2", "大数文本", "件", "99999999999999999999"},
                                    {"Z3", "刚好", "件", 2147483647},
                                    {"Z4", "负数", "件", -2147483649.0}});
  const auto s = run(Target::Goods, sheet, goodsOptions(false));
  const QString refused = "导入失败,最低库存不是有效的数字!";
  EXPECT_EQ(statuses(), (QStringList{refused, refused, "导入成功", refused}));
  EXPECT_EQ(s.imported, 1);
  EXPECT_EQ(count("select count(*) from qmx_goods where g_sn in ('Z1','Z2','Z4')"), 0);
  EXPECT_EQ(count("select g_zdkc from qmx_goods where g_sn='Z3'"), 2147483647);
}

// Blank cells count as zero. A comma is accepted only where it separates thousands: "1,200.50"
// gives 1200.5, but "1,20" and "12,3456" are refused. "1e999" is refused because it exceeds the
// range of a double.
TEST_F(ImportEngineTest, NumberCells) {
  const struct {
    QVariant cell;
    double value;
    bool ok;
  } cases[] = {{12.5, 12.5, true},  {" 7 ", 7, true},     {QVariant(), 0, true}, {"", 0, true},
               {"0.00", 0, true},    {"-3.25", -3.25, true}, {"abc", 0, false},     {"12元", 0, false},
               {"1e999", 0, false},
               {"1,200.50", 1200.5, true}, {"-12,345", -12345, true}, {"1,20", 0, false}, {"12,3456", 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell.toString().toStdString());
    // Both outcomes are checked: a bad cell that is accepted fails at EXPECT_TRUE, and a good one
    // that is refused fails in the catch. The value of a bad case is a mere filler.
    try {
      EXPECT_DOUBLE_EQ(importing::numberCell(c.cell, "零售价"), c.value);
      EXPECT_TRUE(c.ok);
    } catch (const UserError& e) {
      EXPECT_FALSE(c.ok);
      EXPECT_EQ(e.text(), "导入失败,零售价不是有效的数字!");
    }
  }
}

// Shows the three ways a customer can fail (name taken, name blank, amount unreadable) and what an
// opening receivable creates. A name made of spaces is staged and then fails, unlike the empty
// name in the goods test, which is not staged at all.
TEST_F(ImportEngineTest, CustomersWithOpeningReceivables) {
  const DataTable sheet = workbook(
      Target::Customers, {"客户名称", "联系人", "期初应收", "客户类型", "所属地区"},
      {{"华东商贸", "王", 150.5, "二级", "新区域"},
       {"零欠款", "", "0.00", "不存在的类型", ""},
       {"普通客户", "", 10, "", ""},
       {"   ", "", 10, "", ""},
       {"坏金额", "", "十元", "", ""}});
  const auto s = run(Target::Customers, sheet);
  EXPECT_EQ(statuses(), (QStringList{"导入成功", "导入成功", "导入失败,客户已经存在!", "导入失败,客户名称不能为空!",
                                     "导入失败,期初应收不是有效的数字!"}));
  EXPECT_EQ(s.message(), "导入完毕\r\n\r\n共5条记录\r\n\r\n成功导入2条\r\n\r\n失败3条\r\n\r\n取消导入0条");

  const auto k = db().query("select * from qmx_khxx where kh_name='华东商贸'");
  ASSERT_EQ(k.size(), 1);
  const QString code = k.text(0, "kh_sn");
  EXPECT_EQ(code, "100002");
  // 二级 is found as type 1002. The unknown type of 零欠款 falls back to 1000 below, and the row still
  // succeeds.
  EXPECT_EQ(k.text(0, "kt_sn"), "1002");
  EXPECT_EQ(k.text(0, "ck_name"), "所有仓库");
  // A field without a column in the sheet stays null and is not stored as an empty text.
  EXPECT_TRUE(k.value(0, "kh_tele").isNull());
  EXPECT_EQ(db().scalar("select kt_sn from qmx_khxx where kh_name='零欠款'").toString(), "1000");
  EXPECT_EQ(count("select count(*) from qmx_zone where z_name='新区域'"), 1);

  // The opening amount is written twice, to qmx_ysyfk_dj and to the ledger qmx_ysyfk, and both
  // rows carry the same document number.
  const auto dj = db().query("select * from qmx_ysyfk_dj where k_ghskh=? and k_type='kh'", {code});
  ASSERT_EQ(dj.size(), 1);
  EXPECT_EQ(dj.text(0, "k_note"), "导入时应收款");
  // Built from YS, the date 2026-12-16 as 261216, and the running number 10001.
  EXPECT_EQ(dj.text(0, "gl_djh"), "YS26121610001");
  EXPECT_DOUBLE_EQ(dj.number(0, "k_ljje"), 150.5);
  const auto ledger = db().query("select * from qmx_ysyfk where k_ghskh=? and k_type='kh'", {code});
  ASSERT_EQ(ledger.size(), 1);
  EXPECT_DOUBLE_EQ(ledger.number(0, "k_ljje"), 150.5);
  EXPECT_EQ(ledger.text(0, "gl_djh"), "YS26121610001");
  // "0.00" owes nothing: no ledger row.
  EXPECT_EQ(count("select count(*) from qmx_ysyfk where k_ghskh=(select kh_sn from qmx_khxx where kh_name='零欠款')"),
            0);
  EXPECT_EQ(count("select count(*) from qmx_khxx where kh_name='坏金额'"), 0);
}

// Both rows name the same unknown supplier type, which is created once and then shared. An empty
// payable leaves no ledger row, so the single ghs row belongs to 面料厂.
TEST_F(ImportEngineTest, SuppliersWithTypesAndOpeningPayables) {
  const DataTable sheet = workbook(Target::Suppliers, {"供货商名称", "期初应付", "供货商类型", "联系电话"},
                                   {{"面料厂", 80, "D级供货商", "0571-1234"}, {"辅料厂", "", "D级供货商", ""}});
  const auto s = run(Target::Suppliers, sheet);
  EXPECT_EQ(s.imported, 2);
  EXPECT_EQ(count("select count(*) from qmx_ghstype where gt_name='D级供货商'"), 1);
  const QString code = db().scalar("select ghs_sn from qmx_ghsxx where ghs_name='面料厂'").toString();
  EXPECT_EQ(db().scalar("select ghs_tele from qmx_ghsxx where ghs_sn=?", {code}).toString(), "0571-1234");
  const auto ledger = db().query("select * from qmx_ysyfk where k_ghskh=? and k_type='ghs'", {code});
  ASSERT_EQ(ledger.size(), 1);
  EXPECT_EQ(ledger.text(0, "k_note"), "导入时应付款");
  EXPECT_EQ(ledger.text(0, "k_djlx"), "YF");
  EXPECT_DOUBLE_EQ(ledger.number(0, "k_ljje"), 80);
  // Counts over all suppliers, which is how a stray row for 辅料厂 would be noticed.
  EXPECT_EQ(count("select count(*) from qmx_ysyfk where k_type='ghs'"), 1);
}

// A customer list written by a Python script (openpyxl): its rows read as
// the same list from our writer and import with the same outcomes.
TEST_F(ImportEngineTest, ACustomerListWrittenByOpenpyxlImportsAsOurs) {
  // This call only reads the workbook and loads its mapping; nothing is staged from it, so the
  // import below starts with an empty database of customers of its own.
  const DataTable ours = workbook(Target::Customers, {"客户名称", "联系人", "期初应收", "客户类型", "所属地区"},
                                  {{"华东商贸", "王", 150.5, "二级", "新区域"},
                                   {"零欠款", "", "0.00", "不存在的类型", ""},
                                   {"普通客户", "", 10, "", ""},
                                   {"   ", "", 10, "", ""},
                                   {"坏金额", "", "十元", "", ""}});
  const DataTable theirs =
      importing::readWorkbook(testsupport::sourceDir() + "/tests/fixtures/openpyxl/customers.xlsx").table;
  // Headers and cells are compared before the import, so a difference in reading is reported apart
  // from a difference in importing.
  EXPECT_EQ(theirs.columns, ours.columns);
  EXPECT_EQ(theirs.rows, ours.rows);
  // The fixture file does not pass through workbook(), so its mapping has to be loaded by hand.
  importing::loadMapping(db(), Target::Customers, theirs.columns, kOperator);
  EXPECT_EQ(run(Target::Customers, theirs).imported, 2);
  EXPECT_EQ(statuses(), (QStringList{"导入成功", "导入成功", "导入失败,客户已经存在!", "导入失败,客户名称不能为空!",
                                     "导入失败,期初应收不是有效的数字!"}));
  EXPECT_DOUBLE_EQ(db().scalar("select k_ljje from qmx_ysyfk where k_type='kh' and k_ghskh="
                               "(select kh_sn from qmx_khxx where kh_name='华东商贸')")
                       .toDouble(),
                   150.5);
}

// A header the catalogue does not know, here 名称, still gets a mapping row, but with no field and
// no tick. As goods are staged by name, such a sheet yields nothing until the column is mapped by
// hand.
TEST_F(ImportEngineTest, MappingAndEmptyStaging) {
  const DataTable sheet = workbook(Target::Goods, {"名称", "单位", "商品编号"}, {{"衬衫", "件", "A1"}});
  const auto m = db().query("select i_fieldid, i_excelfield, i_sele from qmx_importchk order by id");
  ASSERT_EQ(m.size(), 3);
  EXPECT_EQ(m.text(0, "i_fieldid"), "");
  EXPECT_EQ(m.value(0, "i_sele").toInt(), 0);
  EXPECT_EQ(m.text(2, "i_fieldid"), "g_sn");
  EXPECT_EQ(m.value(2, "i_sele").toInt(), 1);
  // The name column maps to nothing: nothing is staged and nothing imports.
  EXPECT_EQ(importing::stageRows(db(), Target::Goods, sheet, goodsOptions(false)), 0);
  // With nothing staged, importRows throws kNoData instead of returning a summary of zeros.
  try {
    importing::importRows(db(), Target::Goods, sheet, goodsOptions(false));
    ADD_FAILURE();
  } catch (const UserError& e) {
    EXPECT_EQ(e.text(), importing::kNoData);
  }
  // Mapping it by hand stages the row.
  const qint64 first = db().scalar("select min(id) from qmx_importchk").toLongLong();
  // The lowest id belongs to the first column of the sheet, 名称.
  importing::setMapping(db(), first, true, "g_name");
  EXPECT_EQ(importing::stageRows(db(), Target::Goods, sheet, goodsOptions(false)), 1);
  // The staged text shows the code in brackets and then the name; with manual numbering the code
  // is the one from the sheet.
  EXPECT_EQ(db().scalar("select id_exceldata from qmx_importdata").toString(), "[A1]衬衫");
}

TEST_F(ImportEngineTest, ADamagedWorkbookIsRefused) {
  const QString path = folder->file("tmp/damaged.xlsx");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Starts with the signature of a zip file, as a real xlsx does, so looking at the first bytes is
  // not enough to refuse it.
  f.write("PK\x03\x04 this is no workbook");
  f.close();
  // A file that does not exist must give the same message as a damaged one.
  for (const QString& p : {path, folder->file("tmp/missing.xls")}) {
    try {
      importing::readWorkbook(p);
      ADD_FAILURE();
    } catch (const UserError& e) {
      EXPECT_EQ(e.text(), importing::kNotExcel);
    }
  }
}

// The shipped templates map every header onto a field of their target.
TEST_F(ImportEngineTest, TemplatesMatchTheCatalogue) {
  const QString dir = folder->file("模板文件");
  // Writes the templates into the test's own folder; the loop then reads them back through the
  // same reader that users' workbooks go through.
  importing::writeTemplates(dir);
  for (Target t : {Target::Goods, Target::Customers, Target::Suppliers}) {
    const auto s = importing::readWorkbook(dir + "/" + importing::templateFileName(t));
    EXPECT_EQ(s.table.columns, importing::templateColumns(t));
    for (const QString& header : s.table.columns)
      EXPECT_FALSE(importing::importFieldId(db(), header, importing::targetTable(t)).isEmpty()) << header.toStdString();
  }
}

}  // namespace

namespace {

// Two operators importing at once keep their own mapping and staged rows.
TEST_F(ImportEngineTest, OperatorsKeepTheirOwnWorkingRows) {
  // This also loads the mapping of kOperator, which the other operator's steps below must leave
  // untouched.
  const DataTable sheet = workbook(Target::Customers, {"客户名称"}, {{"甲客户"}, {"乙客户"}});
  importing::Options mine;
  mine.operatorName = kOperator;
  importing::stageRows(db(), Target::Customers, sheet, mine);
  importing::Options theirs;
  theirs.operatorName = "收银员";
  // Maps 联系人 alone. Without a name column this operator can stage nothing, even though the sheet
  // holds two customers.
  importing::loadMapping(db(), Target::Customers, {"联系人"}, theirs.operatorName);
  EXPECT_EQ(importing::stageRows(db(), Target::Customers, sheet, theirs), 0);
  // Takes the ticks off the other operator's rows; if it reached further, the import below would
  // bring in none instead of two.
  importing::selectAllRows(db(), false, theirs.operatorName);

  EXPECT_EQ(importing::fieldColumns(db(), kOperator).value("kh_name"), "客户名称");
  EXPECT_EQ(importing::importRows(db(), Target::Customers, sheet, mine).imported, 2);
  EXPECT_EQ(db().scalar("select count(*) from qmx_importdata where a_name=?", {kOperator}).toLongLong(), 2);
}

}  // namespace

namespace {

// Stopping between batches leaves every walked row whole and the rest
// pending; the summary still accounts for every staged row.
TEST_F(ImportEngineTest, AStoppedRunLeavesNoHalfRow) {
  const DataTable sheet =
      workbook(Target::Suppliers, {"供货商名称", "期初应付", "供货商类型"},
               {{"一厂", 10, "新类型"}, {"二厂", 20, "新类型"}, {"三厂", 30, "新类型"}, {"四厂", 40, "新类型"}});
  importing::Options o;
  o.operatorName = kOperator;
  // With no time allowed per batch, progress is asked after every row, so the stopping point is
  // exact.
  o.batchMilliseconds = 0;  // every row its own batch
  std::vector<std::pair<int, int>> told;
  // Called with the rows walked so far and the total; returning false ends the run. It answers
  // true after row 1 and false after row 2, so rows 3 and 4 are never walked.
  o.progress = [&](int walked, int total) {
    told.emplace_back(walked, total);
    return walked < 2;
  };
  importing::stageRows(db(), Target::Suppliers, sheet, o);
  const auto s = importing::importRows(db(), Target::Suppliers, sheet, o);

  EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}}));
  // The rows not reached are counted as cancelled: 2 + 0 + 2 = 4.
  EXPECT_EQ(s.message(), "导入完毕\r\n\r\n共4条记录\r\n\r\n成功导入2条\r\n\r\n失败0条\r\n\r\n取消导入2条");
  // An empty outcome marks a row that has not been walked yet, which lets the next run pick it up.
  EXPECT_EQ(statuses(), (QStringList{"导入成功", "导入成功", "", ""}));
  // Each imported supplier has its opening payable; the others nothing.
  EXPECT_EQ(count("select count(*) from qmx_ghsxx where ghs_name in ('一厂','二厂','三厂','四厂')"), 2);
  EXPECT_EQ(count("select count(*) from qmx_ysyfk where k_type='ghs'"), 2);
  EXPECT_EQ(count("select count(*) from qmx_ysyfk_dj where k_type='ghs'"), 2);
  EXPECT_EQ(count("select count(*) from qmx_ghstype where gt_name='新类型'"), 1);

  // Importing again goes on with the rows left and brings none in twice.
  o.progress = nullptr;
  // The total is 2 this time, because rows already done are no longer counted. The same staged
  // rows are used again without a new stageRows.
  EXPECT_EQ(importing::importRows(db(), Target::Suppliers, sheet, o).message(),
            "导入完毕\r\n\r\n共2条记录\r\n\r\n成功导入2条\r\n\r\n失败0条\r\n\r\n取消导入0条");
  EXPECT_EQ(count("select count(*) from qmx_ghsxx where ghs_name in ('一厂','二厂','三厂','四厂')"), 4);
  // Four payables for four suppliers: the second run added two and repeated none.
  EXPECT_EQ(count("select count(*) from qmx_ysyfk where k_type='ghs'"), 4);
}

}  // namespace

namespace {

// A goods list saved by a spreadsheet program, in both formats: the header
// below an empty row, codes that are numbers and texts, prices typed as
// text with a thousands separator, a blank row between the goods; and the
// same cells written by a Python script (openpyxl).
TEST_F(ImportEngineTest, ASpreadsheetProgramsWorkbookInBothFormats) {
  // All three files hold the same goods, so one set of expectations serves every format and every
  // writer.
  for (const char* file : {"import/goods.xls", "import/goods.xlsx", "openpyxl/goods.xlsx"}) {
    SCOPED_TRACE(file);
    // Undoes the round before. Otherwise the codes would be refused as taken, and the outcomes
    // would not report a new size group and unit.
    db().exec("delete from qmx_goods where g_name in ('纯棉衬衫','牛仔裤','羊毛衫')");
    db().exec("delete from qmx_cmz where cmz_name='男装尺码'");
    db().exec("delete from qmx_dw where dw_name='条'");
    const qlonglong sizeGroups = count("select count(*) from qmx_cmz");
    const auto s = importing::readWorkbook(testsupport::sourceDir() + "/tests/fixtures/" + file);
    importing::loadMapping(db(), Target::Goods, s.table.columns, kOperator);
    EXPECT_EQ(count("select count(*) from qmx_importchk where i_sele=0"), 1);  // 上架日期 feeds nothing
    // Four goods are staged; the blank row between them is skipped and does not end the reading.
    EXPECT_EQ(importing::stageRows(db(), Target::Goods, s.table, goodsOptions(false)), 4);
    const auto summary = importing::importRows(db(), Target::Goods, s.table, goodsOptions(false));

    // The last two rows show that a missing unit and an unreadable retail price are refused here
    // just as in the workbooks written by the tests.
    EXPECT_EQ(statuses(), (QStringList{"导入成功，新建尺码组“男装尺码”", "导入成功，新建单位“条”", "导入失败,单位不能为空!",
                                       "导入失败,零售价不是有效的数字!"}));
    EXPECT_EQ(summary.message(), "导入完毕\r\n\r\n共4条记录\r\n\r\n成功导入2条\r\n\r\n失败2条\r\n\r\n取消导入0条");
    // Sorted by purchase price, so the row with 35.5 comes first and the one with 1280 second.
    const auto g = db().query("select g_sn, g_jj, g_lsj, cmz_sn from qmx_goods where g_name in ('纯棉衬衫','牛仔裤') "
                              "order by g_jj");
    ASSERT_EQ(g.size(), 2);
    // Must read as 1001 in every format, with no decimals added to a code kept as a number.
    EXPECT_EQ(g.text(0, "g_sn"), "1001");
    EXPECT_DOUBLE_EQ(g.number(0, "g_jj"), 35.5);
    EXPECT_DOUBLE_EQ(g.number(0, "g_lsj"), 99);
    EXPECT_EQ(g.text(1, "g_sn"), "A-02");
    EXPECT_DOUBLE_EQ(g.number(1, "g_jj"), 1280);
    EXPECT_DOUBLE_EQ(g.number(1, "g_lsj"), 168.8);
    EXPECT_EQ(g.text(0, "cmz_sn"), g.text(1, "cmz_sn"));
    // Both goods name 男装尺码, but only the first creates it; the second shares its code.
    EXPECT_EQ(count("select count(*) from qmx_cmz"), sizeGroups + 1);
  }
}

}  // namespace
