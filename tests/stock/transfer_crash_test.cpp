// The transfer's audit and cancel are whole or absent whichever statement
// fails and wherever the process dies.
#include <gtest/gtest.h>

#include "posting/audit/auditframe.h"
#include "posting/store/documentstore.h"
#include "stock/rules/transfer_rules.h"
#include "tests/stock/transfer_fixture.h"
#include "tests/posting/posting_crash.h"

namespace {

class TransferCrash : public TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    stocked("Q", 4, 6, {{kRed, kM, 4}});
    // Dated before the receipt's later rows would replay: a row of A after it.
    transfer(no, {{"P", 3, 10, {{kRed, kM, 2}, {kRed, kL, 1}}}, {"Q", 1, 6, {{kRed, kM, 1}}}});
  }
  const QString no = "DB2603050001";

  crash::Operation auditOp() {
    return [this](db::Database& d) { posting::checkTransfer(d, no, ctx); };
  }
  crash::Operation cancelOp() {
    return [this](db::Database& d) { posting::cancelDocument(d, kind("DB"), no, ctx); };
  }
  crash::Invariant whole(const crash::Operation& op) { return postingWholeOrAbsent(db(), op); }
};

TEST_F(TransferCrash, TheAuditIsWholeOrAbsentWhicheverStatementFails) {
  EXPECT_GT(crash::failEachStatement(db(), auditOp(), whole(auditOp())), 20);
}
TEST_F(TransferCrash, TheAuditIsWholeOrAbsentWhereverKilled) {
  crash::killAtRandom(db(), auditOp(), whole(auditOp()), 30);
}
TEST_F(TransferCrash, TheCancelIsWholeOrAbsentWhicheverStatementFails) {
  auditOp()(db());
  EXPECT_GT(crash::failEachStatement(db(), cancelOp(), whole(cancelOp())), 20);
}
TEST_F(TransferCrash, TheCancelIsWholeOrAbsentWhereverKilled) {
  auditOp()(db());
  crash::killAtRandom(db(), cancelOp(), whole(cancelOp()), 30);
}

// The save (lines moved to the number taken, the header) and the picker's
// OK (every picked line with its cells into the document) write several
// tables: whole or not at all.
class TransferSaveCrash : public TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    auto store = posting::DocumentStore::forPrefix(db(), "DB");
    for (const auto& [size, qty] : {std::pair{kM, 2.0}, std::pair{kL, 1.0}}) {
      posting::LineInput in;
      in.goodsSn = "P";
      in.amounts.price = in.amounts.taxedPrice = 10;
      in.amounts.qty = qty;
      in.amounts.total = qty * 10;
      in.cells = {{kRed, size, qty}};
      store.addScratch(in);
    }
    // Another operator's line holds the number: the OK and the save move on.
    db().exec("INSERT INTO qmx_dbsp (gl_djh, g_sn, db_sl, db_dj, db_zje, a_name) VALUES (?, 'P', 1, 10, 10, '小李')",
              {no});
  }
  const QString no = "DB2603050001";
  const crash::Operation pick = [this](db::Database& d) {
    posting::DocumentStore::forPrefix(d, "DB").moveScratchToWorking(no, "2026-03-05", false);
  };
  crash::Operation save(const QString& picked) {
    return [picked](db::Database& d) {
      posting::SaveInput in;
      in.proposedNo = picked;
      in.date = "2026-03-05";
      in.handlerSn = "200001";
      in.warehouseSn = kA;
      in.fields = {{"ck_in", kB}};
      in.after.push_back([](db::Database& db, const QString& n) { stock::checkLinesHoldCells(db, n, "小王"); });
      posting::DocumentStore::forPrefix(d, "DB").save(in);
    };
  }
};

// Lines and cells with their link as a fact (tid = id, a cell's line by
// position): on PostgreSQL a failed run still used up the ids it took.
crash::Snapshot linkedSnapshot(db::Database& d) {
  QStringList others = d.tables();
  others.removeAll("qmx_dbsp");
  others.removeAll("qmx_dbspmx");
  crash::Snapshot s = crash::snapshot(d, others);
  const auto lines = d.query("SELECT * FROM qmx_dbsp ORDER BY id");
  QStringList ids;
  for (int i = 0; i < lines.size(); ++i) {
    ids << lines.text(i, "id");
    s["qmx_dbsp"] << QStringList{lines.text(i, "gl_djh"), lines.text(i, "g_sn"), lines.text(i, "db_sl"),
                                 lines.text(i, "db_zje"), lines.text(i, "db_sj"),
                                 lines.text(i, "tid") == lines.text(i, "id") ? "tid=id" : "tid<>id"}
                         .join('|');
  }
  const auto cells = d.query("SELECT * FROM qmx_dbspmx ORDER BY id");
  for (int i = 0; i < cells.size(); ++i)
    s["qmx_dbspmx"] << QStringList{cells.text(i, "gl_djh"), cells.text(i, "cm_sn"), cells.text(i, "t_sl"),
                                   QString::number(ids.indexOf(cells.text(i, "tid")))}
                           .join('|');
  return s;
}

TEST_F(TransferSaveCrash, ThePickersOkIsWholeOrAbsentWhicheverStatementFails) {
  const crash::Snapshot before = linkedSnapshot(db());
  const crash::Operation op = pick;
  crash::Snapshot after;
  {
    db::ScopedTransaction tx(db());
    op(db());
    after = linkedSnapshot(db());
  }
  ASSERT_NE(before, after);
  EXPECT_GT(crash::failEachStatement(db(), op,
                                     [&](db::Database& d, const crash::Run& r) {
                                       crash::expectWholeOrAbsent(linkedSnapshot(d), before, after, r);
                                     }),
            5);
}
// Each from the picked lines not yet saved: a number saved once is not
// saved again.
TEST_F(TransferSaveCrash, TheSaveIsWholeOrAbsentWhicheverStatementFails) {
  const QString picked = posting::DocumentStore::forPrefix(db(), "DB").moveScratchToWorking(no, "2026-03-05", false);
  EXPECT_NE(picked, no);
  const crash::Operation op = save(picked);
  EXPECT_GT(crash::failEachStatement(db(), op, crash::wholeOrAbsent(db(), op)), 3);
}

TEST_F(TransferSaveCrash, TheSaveIsWholeOrAbsentWhereverKilled) {
  const QString picked = posting::DocumentStore::forPrefix(db(), "DB").moveScratchToWorking(no, "2026-03-05", false);
  const crash::Operation op = save(picked);
  crash::killAtRandom(db(), op, crash::wholeOrAbsent(db(), op), 20);
}

}  // namespace
