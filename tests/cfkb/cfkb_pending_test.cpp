// The pending and query lists of splits and bundles and the edits of a
// pending document: search by goods, line deletion, the bundle's cost,
// date change and deletion.
#include <gtest/gtest.h>

#include "platform/base/usererror.h"
#include "tests/cfkb/cfkb_fixture.h"

namespace {

// Saves splits and bundles as pending documents, then searches, shortens, moves or deletes them
// and reads the lists and tables back. SetUp gives S its stock and adds X and Y as goods to split
// into. Lines are entered under a number first and the save then builds the document on them, so
// header, lines and cells share that number and the checks follow it from table to table.
class CfkbPending : public CfkbTest {
 protected:
  void SetUp() override {
    CfkbTest::SetUp();
    stocked("S", 5, 10, {{kRed, kM, 5}});
    shirt("X");
    shirt("Y");
    db().exec("UPDATE qmx_goods SET g_name='羊毛围巾' WHERE g_sn='S'");
  }
  QString pendingSplit(const QString& no, const std::vector<PLine>& ls) {
    lines("CF", no, ls);
    // Three pieces of S at 10 give the header a value of 30. The lines must be entered before this
    // save, which refuses a document without any.
    return stock::saveCfkb(db(), header("CF", no, "S", 3, 10), ctx).docNo;
  }
  qint64 lineId(const QString& table, const QString& no, const QString& goods) {
    // The table name cannot be a bound value, so it is put into the text. The goods must occur
    // once in the document for the id to be unambiguous.
    return db().scalar(QString("SELECT id FROM %1 WHERE gl_djh=? AND g_sn=?").arg(table), {no, goods}).toLongLong();
  }
};

TEST_F(CfkbPending, TheSearchMatchesTheHeaderGoodsNotTheNumber) {
  const QString no = pendingSplit("CF26030510001", {{"X", 3, 10, kA}});
  struct Case {
    const char* key;
    int found;
  };
  // The name and the code in lower case both find S, and an empty key does not filter. A part of
  // the document number finds nothing, and "%" counts as a plain character, not as a wildcard that
  // would match every row.
  for (const Case& c : {Case{"围巾", 1}, Case{"s", 1}, Case{"", 1}, Case{"CF2603", 0}, Case{"%", 0}}) {
    stock::CfkbFilter f;
    f.key = c.key;
    EXPECT_EQ(stock::cfkbHeaders(db(), "CF", false, f).size(), c.found) << c.key;
  }
  EXPECT_DOUBLE_EQ(stock::cfkbHeaders(db(), "CF", false, {}).number(0, "zje"), 30);
  EXPECT_EQ(stock::cfkbHeaders(db(), "CF", true, {}).size(), 0);
  EXPECT_EQ(stock::cfkbLines(db(), no).text(0, "ck_name"), "主仓库");
}

TEST_F(CfkbPending, ABoundOperatorListsOnlyWarehousesNamingHimAsAWholeItem) {
  pendingSplit("CF26030510001", {{"X", 3, 10, kA}});
  stock::CfkbFilter f;
  f.boundOperatorSn = "10";
  struct Case {
    const char* list;
    int found;
  };
  // The operator is 10. "110" contains those digits but is another item, "1,0" would only match if
  // the commas were dropped, and a trailing comma does no harm.
  for (const Case& c : {Case{"110", 0}, Case{"110,10", 1}, Case{"10,", 1}, Case{"1,0", 0}}) {
    db().exec("UPDATE qmx_ckxx SET ck_asn=?", {QString::fromLatin1(c.list)});
    EXPECT_EQ(stock::cfkbHeaders(db(), "CF", false, f).size(), c.found) << c.list;
  }
}

TEST_F(CfkbPending, DeletingTheLastLineTakesTheDocumentAndItsHeaderCell) {
  const QString no = pendingSplit("CF26030510001", {{"X", 1, 10, kA}, {"Y", 2, 10, kB}});
  // False means that the document still stands because Y's line remains; the next deletion returns
  // true as it removes the last one.
  EXPECT_FALSE(stock::deletePendingCfkbLine(db(), no, lineId("qmx_cfsp", no, "X")));
  EXPECT_EQ(count("SELECT count(*) FROM qmx_cfspmx WHERE gl_djh=?", {no}), 2);  // Y's cell and the header's
  EXPECT_TRUE(stock::deletePendingCfkbLine(db(), no, lineId("qmx_cfsp", no, "Y")));
  for (const char* t : {"qmx_cfd", "qmx_cfsp", "qmx_cfspmx"})
    EXPECT_EQ(count(QString("SELECT count(*) FROM %1 WHERE gl_djh=?").arg(t), {no}), 0) << t;
}

TEST_F(CfkbPending, APendingBundleCostFollowsItsRemainingComponents) {
  stocked("C1", 4, 10, {{kRed, kM, 4}});
  stocked("C2", 2, 5, {{kRed, kM, 2}});
  stocked("C3", 2, 5, {{kRed, kM, 2}});
  shirt("K");
  const QString no = "KB26030510001";
  lines("KB", no, {{"C1", 2, 10, kA}, {"C2", 1, 5, kA}, {"C3", 2, 5, kA}});
  stock::saveCfkb(db(), header("KB", no, "K", 5, 7, kB), ctx);
  // Before this the components cost 20 + 5 + 10 = 35, or 7 for each of five bundles. Without C3
  // they cost 25, so the stored cost must fall to 5.
  stock::deletePendingCfkbLine(db(), no, lineId("qmx_kbsp", no, "C3"));
  EXPECT_DOUBLE_EQ(number("SELECT kb_cbj FROM qmx_kbd WHERE gl_djh=?", {no}), 5);
}

TEST_F(CfkbPending, ADateChangeMovesHeaderLinesAndCellsToAFreeNumber) {
  const QString no = pendingSplit("CF26030510001", {{"X", 3, 10, kA}});
  // Another operator's working line holds the proposed number.
  db().exec("INSERT INTO qmx_cfsp (gl_djh, g_sn, cf_sl, cf_dj, cf_zje, a_name, ck_sn) "
            "VALUES ('CF26030810001', 'Y', 1, 1, 1, '小李', '100001')");
  // The proposed number has a line but no header, so a search for a free number in the headers
  // alone would take it and mix the two documents.
  const QString moved = stock::changePendingCfkbDate(db(), no, "CF26030810001", "2026-03-08");
  EXPECT_EQ(moved, "CF26030810002");
  EXPECT_EQ(text("SELECT cf_cfrq FROM qmx_cfd WHERE gl_djh=?", {moved}), "2026-03-08");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_cfsp WHERE gl_djh=?", {moved}), 1);
  // X's cell and the header's own cell both move.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_cfspmx WHERE gl_djh=?", {moved}), 2);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_cfspmx WHERE gl_djh=?", {no}), 0);
}

TEST_F(CfkbPending, DeletingAPendingDocumentLogsItAndAnAuditedOneIsKept) {
  const QString no = pendingSplit("CF26030510001", {{"X", 3, 10, kA}});
  const QString audited = pendingSplit("CF26030510002", {{"Y", 1, 10, kA}});
  // S has 5 pieces, so this audit of 3 fits; the other split stays pending and takes nothing.
  ASSERT_TRUE(stock::checkCfkb(db(), audited, ctx));
  stock::deletePendingCfkb(db(), no, "小王");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_cfspmx WHERE gl_djh=?", {no}), 0);
  EXPECT_EQ(text("SELECT log_note FROM qmx_log ORDER BY id DESC LIMIT 1"), "删除商品拆分单：" + no);
  EXPECT_THROW(stock::deletePendingCfkb(db(), audited, "小王"), UserError);
  EXPECT_THROW(stock::deletePendingCfkbLine(db(), audited, lineId("qmx_cfsp", audited, "Y")), UserError);
  // The query list: period, warehouse and handler of the advanced search.
  struct Case {
    const char* from;
    const char* wh;
    const char* handler;
    int found;
  };
  // An empty field sets no condition. The one audited split is found from 1 March but not from 6
  // March, and only under its own warehouse and handler.
  for (const Case& c : {Case{"2026-03-01", "", "", 1}, Case{"2026-03-06", "", "", 0}, Case{"", kB, "", 0},
                        Case{"", kA, "200001", 1}, Case{"", "", "100001", 0}}) {
    stock::CfkbFilter f;
    f.from = c.from;
    f.to = "2026-03-31";
    f.warehouseSn = c.wh;
    f.handlerSn = c.handler;
    EXPECT_EQ(stock::cfkbHeaders(db(), "CF", true, f).size(), c.found) << c.from << c.wh << c.handler;
  }
}

}  // namespace
