// The stock-in's entry without its window: a scanned piece lands on the
// purchase line that still awaits its colour and size, the save appends
// the header and audits or logs it, and a pending document or line is
// deleted by its own header.
#include <gtest/gtest.h>

#include "platform/base/usererror.h"
#include "posting/store/stockin_entry.h"
#include "tests/posting/posting_crash.h"
#include "tests/posting/stockin_fixture.h"

namespace {

// The messages are compared whole, line breaks included. This one is for a barcode no goods has;
// the next is for a known barcode that no purchase line still awaits, and the third for a cell the
// entry already holds.
const QString kNotFound = "没有找到与该条码匹配的商品，请检查！";
const QString kNoOpenLine = "没有找到与该条码匹配的商品，\r\n\r\n或收货已完成。请检查！";
const QString kAdded = "该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！";

class StockInEntry : public StockInTest {
 protected:
  void SetUp() override {
    StockInTest::SetUp();
    // The same name that scan() passes and stockIn() writes, so that the entry, its save and its
    // audit belong to one operator.
    ctx.operatorName = "小王";  // who enters, saves and audits
    // G1 twice on one receipt: first red M 2, then red M 1 and red L 3.
    openReceipt("CJ2603050001", {{"G1", 2, 5, {{"01", "M", 2}}}, {"G1", 4, 5, {{"01", "M", 1}, {"01", "L", 3}}}});
    first = lineOf("CJ2603050001", 0);
    second = lineOf("CJ2603050001", 1);
    // The tuples run barcode, colour, size, while the insert binds size before colour. BM is a
    // real barcode whose colour neither line orders, which sets it apart from an unknown one.
    for (const auto& [tm, colour, size] : std::vector<std::tuple<QString, QString, QString>>{
             {"RM", "01", "M"}, {"RL", "01", "L"}, {"BM", "02", "M"}})
      db().exec("INSERT INTO qmx_tm (g_sn, cm_sn, color_sn, tm_tm) VALUES ('G1', ?, ?, ?)", {size, colour, tm});
  }
  void TearDown() override {
    // Has to run before the parent's TearDown, while the test's data can still be read.
    testsupport::expectLedgersAgree(db());
    StockInTest::TearDown();
  }
  // Gives one text either way: the document number and the id2 of the purchase line the piece went
  // to, or the refusal's message. The number is the one the store returned, which may differ from
  // the one passed in.
  QString scan(const QString& barcode, const QString& docNo = "RK26031100001") {
    try {
      const auto s = posting::scanStockIn(db(), "小王", barcode, "100001", docNo, "2026-03-11", "2026-03-11");
      return s.docNo + " " + text("SELECT id2 FROM qmx_rksp WHERE id=?", {s.lineId});
    } catch (const UserError& e) {
      return e.text();
    }
  }
  // The number is the one scan() uses by default, so a save picks up what was scanned before it.
  // The blanks around the note are there to be trimmed: the save test expects it without them.
  posting::StockInSave entry(bool audit) {
    return {"RK26031100001", "2026-03-11", "100001", "100001", "100001", " 到货 ", audit};
  }
  QString id(qint64 v) { return QString::number(v); }
  qint64 first = 0, second = 0;
};

TEST_F(StockInEntry, AScannedPieceGoesToTheFirstLineThatStillAwaitsItsCell) {
  EXPECT_EQ(scan("XX"), kNotFound);
  EXPECT_EQ(scan("BM"), kNoOpenLine);  // blue was never ordered
  EXPECT_EQ(scan("RL"), "RK26031100001 " + id(second));  // the first line orders no red L
  EXPECT_EQ(scan("RL"), kAdded);
  // Both lines order red M; the earlier one wins as long as it has pieces open.
  EXPECT_EQ(scan("RM"), "RK26031100001 " + id(first));
  EXPECT_EQ(text("SELECT color_sn || cm_sn FROM qmx_rkspmx WHERE tid=(SELECT id FROM qmx_rksp WHERE id2=?)", {second}),
            "01L");
  // With the first line's red M all taken in elsewhere, red M goes to the second.
  stockIn("RK26031100009", {{first, {{"01", "M", 2}}}});
  // RK26031100009 is still pending, so a purchase line's open quantity already counts what
  // unaudited stock-ins hold. Of the first line's 2 red M nothing is left, and the second line's
  // single one is taken.
  EXPECT_EQ(scan("RM", "RK26031100002"), "RK26031100002 " + id(second));
  // Another operator's rows under the number send the scan to a fresh one.
  db().exec("INSERT INTO qmx_rksp (gl_djh, g_sn, a_name, id2) VALUES ('RK26031100003', 'G2', '小李', 0)");
  // The first 13 characters are the whole document number; the id2 behind it is left out of the
  // comparison.
  EXPECT_NE(scan("RM", "RK26031100003").left(13), "RK26031100003");
}

TEST_F(StockInEntry, TheSaveChecksInOrderThenAuditsOrLogsThePendingDocument) {
  auto in = entry(false);
  // Handler and warehouse are blank as well, yet the missing lines are reported: the save looks
  // for lines first, then for the handler, then for the warehouse.
  in.handlerSn.clear();
  in.warehouseSn.clear();
  // The inner try checks the message and throws again, so that the outer check still sees the
  // exception and its type.
  EXPECT_THROW(
      try { posting::saveStockIn(db(), in, ctx); } catch (const UserError& e) {
        EXPECT_EQ(e.text(), "单据中没有业务发生，不能保存！");
        throw;
      },
      UserError);
  scan("RL");
  scan("RM");
  for (const auto& [handler, warehouse, message] : std::vector<std::tuple<QString, QString, QString>>{
           {"", "", "请选择经办人！"}, {"100001", "", "请选择仓库！"}}) {
    in.handlerSn = handler;
    in.warehouseSn = warehouse;
    try {
      posting::saveStockIn(db(), in, ctx);
      // Without this a save that went through would pass unnoticed, as the message is compared
      // only in the catch.
      ADD_FAILURE() << message.toStdString();
    } catch (const UserError& e) {
      EXPECT_EQ(e.text(), message);
    }
  }
  EXPECT_EQ(count("SELECT count(*) FROM qmx_rkd"), 0);

  const auto saved = posting::saveStockIn(db(), entry(false), ctx);
  EXPECT_EQ(saved.docNo, "RK26031100001");
  EXPECT_EQ(status("RK26031100001"), 0);
  // Two scans of one piece each.
  EXPECT_EQ(number("SELECT rk_zsl FROM qmx_rkd WHERE gl_djh='RK26031100001'"), 2);
  EXPECT_EQ(text("SELECT rk_note FROM qmx_rkd WHERE gl_djh='RK26031100001'"), "到货");
  // Both lines are of G1, so the number in the log counts lines and not different goods.
  EXPECT_EQ(lastLog(), "增加未审核入库单RK26031100001，共2种商品");

  // An entry whose number another operator's header took meanwhile goes to
  // the next one, and audits.
  db().exec("INSERT INTO qmx_rkd (gl_djh, rk_rq, ck_sn, a_name, rk_status) "
            "VALUES ('RK26031100002', '2026-03-11', '100001', '小李', 0)");
  // The scan keeps the number although another operator's header has it, since that header has no
  // lines; the clash is settled only at the save.
  EXPECT_EQ(scan("RL", "RK26031100002"), "RK26031100002 " + id(second));
  auto next = entry(true);
  next.docNo = "RK26031100002";
  const auto audited = posting::saveStockIn(db(), next, ctx);
  // The entry moves as a whole to a new number, and the other operator's header under the old one
  // stays pending, as checked below.
  EXPECT_EQ(audited.docNo, "RK26031110001");
  EXPECT_EQ(audited.auditRefusal, "");
  EXPECT_EQ(status(audited.docNo), 1);
  EXPECT_EQ(status("RK26031100002"), 0);
  // Two red L were scanned for this line, but the one in RK26031100001 is still pending; only
  // audited pieces count as received.
  EXPECT_EQ(number("SELECT jh_rksl FROM qmx_jhsp WHERE id2=?", {second}), 1);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_rksp WHERE gl_djh='RK26031100001'"), 2);
}

TEST_F(StockInEntry, ARefusedAuditOnSaveLeavesTheDocumentSavedAndPending) {
  scan("RM");
  // Cell and line are raised together so that they still agree and the refusal can only come from
  // the purchase line, which orders 2. The entry's rows are the only ones in both tables, so no
  // condition is needed.
  db().exec("UPDATE qmx_rkspmx SET t_sl=3");
  db().exec("UPDATE qmx_rksp SET rk_sl=3");
  // A refused audit does not throw out of the save; its message comes back in the result, and the
  // header remains with status 0.
  const auto saved = posting::saveStockIn(db(), entry(true), ctx);
  EXPECT_EQ(saved.auditRefusal,
            "采购进货单【CJ2603050001】的商品【G1】\r\n\r\n已经完成入库或入库数量大于采购数量或已经取消入库，\r\n\r\n"
            "不能重复入库，请检查！");
  EXPECT_EQ(status("RK26031100001"), 0);
  EXPECT_EQ(number("SELECT jh_rksl FROM qmx_jhsp WHERE id2=?", {first}), 0);
}

TEST_F(StockInEntry, APendingDocumentOrLineIsDeletedByItsOwnHeaderOnly) {
  stockIn("RK26031100001", {{first, {{"01", "M", 1}}}, {second, {{"01", "L", 2}}}});
  stockIn("RK26031100002", {{first, {{"01", "M", 1}}}});
  ASSERT_TRUE(checkDj("RK26031100002"));
  // The count() helper serves here to read a single id, not to count rows.
  const qint64 pending = count("SELECT id FROM qmx_rkd WHERE gl_djh='RK26031100001'");
  const qint64 audited = count("SELECT id FROM qmx_rkd WHERE gl_djh='RK26031100002'");
  EXPECT_THROW(posting::deletePendingStockIn(db(), audited), UserError);
  EXPECT_THROW(posting::deletePendingStockInLine(db(), audited, count("SELECT id FROM qmx_rksp WHERE gl_djh='RK26031100002'")),
               UserError);
  EXPECT_EQ(status("RK26031100002"), 1);

  const qint64 line1 = count("SELECT id FROM qmx_rksp WHERE gl_djh='RK26031100001' AND id2=?", {first});
  const qint64 line2 = count("SELECT id FROM qmx_rksp WHERE gl_djh='RK26031100001' AND id2=?", {second});
  // A line of another document is not this header's to delete.
  EXPECT_FALSE(posting::deletePendingStockInLine(db(), pending,
                                                 count("SELECT id FROM qmx_rksp WHERE gl_djh='RK26031100002'")));
  EXPECT_EQ(count("SELECT count(*) FROM qmx_rksp WHERE gl_djh='RK26031100002'"), 1);
  // False means that the document still has lines. Its total falls from 1 + 2 to 2, and the line's
  // cells go with it.
  EXPECT_FALSE(posting::deletePendingStockInLine(db(), pending, line1));
  EXPECT_EQ(number("SELECT rk_zsl FROM qmx_rkd WHERE id=?", {pending}), 2);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_rkspmx WHERE gl_djh='RK26031100001'"), 1);
  // Deleting the last line returns true and takes the header along, so no empty document is left
  // behind.
  EXPECT_TRUE(posting::deletePendingStockInLine(db(), pending, line2));
  EXPECT_EQ(count("SELECT count(*) FROM qmx_rkd WHERE gl_djh='RK26031100001'"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_rkspmx WHERE gl_djh='RK26031100001'"), 0);

  // A pending copy of a number goes alone; the last header takes the lines.
  stockIn("RK26031100003", {{second, {{"01", "L", 1}}}});
  db().exec("INSERT INTO qmx_rkd (gl_djh, rk_rq, ck_sn, a_name, rk_status) VALUES ('RK26031100003', '2026-03-11', "
            "'100001', '小李', 0)");
  // The copy was inserted after the stock-in's own header, so it has the highest id.
  const qint64 copy = count("SELECT max(id) FROM qmx_rkd WHERE gl_djh='RK26031100003'");
  posting::deletePendingStockIn(db(), copy);
  // Lines belong to the number and not to one header, so they must stay while another header of
  // that number exists.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_rksp WHERE gl_djh='RK26031100003'"), 1);
  posting::deletePendingStockIn(db(), count("SELECT id FROM qmx_rkd WHERE gl_djh='RK26031100003'"));
  EXPECT_EQ(count("SELECT count(*) FROM qmx_rksp WHERE gl_djh='RK26031100003'"), 0);
}

TEST_F(StockInEntry, TheSaveWithItsAuditIsWholeOrAbsentWhicheverStatementFails) {
  // The scans stay outside the operation, so every run starts from a complete entry and only the
  // save with its audit is broken off.
  scan("RL");
  scan("RM");
  const crash::Operation op = [this](db::Database& d) { posting::saveStockIn(d, entry(true), ctx); };
  EXPECT_GT(crash::failEachStatement(db(), op, postingWholeOrAbsent(db(), op, {}, 1)), 10);
}

}  // namespace
