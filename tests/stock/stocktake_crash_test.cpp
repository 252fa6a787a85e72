// The stocktake and loss audits and the count import are whole or absent
// whichever statement fails and wherever the process dies; the cancel of
// everything after a count leaves each document whole.
#include <gtest/gtest.h>
#include <memory>

#include "posting/store/documentstore.h"
#include "stock/rules/stocktake_import.h"
#include "tests/posting/posting_crash.h"
#include "tests/stock/stocktake_fixture.h"

namespace {

// Interrupts audits, cancels, pending edits and the count import, and checks the tables after each
// interruption. An operation is a closure over a database; failEachStatement makes its statements
// fail in turn and killAtRandom kills it at random points. After a run an invariant decides
// whether the state is allowed, and a finished run must show the complete result. Documents have
// to be entered before the operation and its invariant are built, since both work from stored
// rows. The number failEachStatement returns is held above a floor, so a table that hardly ran
// does not pass.
class StockControlCrash : public StockControlTest {
 protected:
  void SetUp() override {
    StockControlTest::SetUp();
    stocked("S", 10, 2.5, {{kRed, kM, 5}, {kRed, kL, 5}});
  }
  crash::Operation auditOp(const QString& docNo) {
    // The number is captured by value because the closure outlives the argument. Its first two
    // letters choose the document kind, PD for PD2603060001.
    return [this, docNo](db::Database& d) {
      posting::auditDocument(d, kind(docNo.left(2).toLatin1().constData()), docNo, ctx);
    };
  }
  // A stocktake of three goods: one counted down with a cell left out, one
  // equal, one moved between sizes; and a loss of two lines.
  void enterDocuments() {
    stocked("Q", 4, 1, {{kRed, kM, 4}});
    // S has 5 M and 5 L in stock and is counted as 6 L, so 6 against 10 pieces. Q is counted at
    // exactly its 4.
    stocktake("PD2603060001", {{"S", {{kRed, kL, 6}}}, {"Q", {{kRed, kM, 4}}}, {"P", {{kRed, kM, 5}, {kRed, kL, 2}}}});
    correction("BS2603060001", {{"S", 3, 2.5, {{kRed, kM, 2}, {kRed, kL, 1}}}, {"P", 1, 10, {{kRed, kM, 1}}}});
  }
};

TEST_F(StockControlCrash, EachAuditIsWholeOrAbsentWhicheverStatementFails) {
  enterDocuments();
  for (const char* no : {"PD2603060001", "BS2603060001"}) {
    SCOPED_TRACE(no);
    EXPECT_GT(crash::failEachStatement(db(), auditOp(no), postingWholeOrAbsent(db(), auditOp(no))), 10);
  }
}

TEST_F(StockControlCrash, EachAuditIsWholeOrAbsentWhereverKilled) {
  enterDocuments();
  for (const char* no : {"PD2603060001", "BS2603060001"}) {
    SCOPED_TRACE(no);
    crash::killAtRandom(db(), auditOp(no), postingWholeOrAbsent(db(), auditOp(no)), 20);
  }
}

TEST_F(StockControlCrash, TheCascadeLeavesEachDocumentWholeWhereverItStops) {
  // The order matters: the count is audited first, and the transfer and the loss carry later
  // dates, which makes them the documents the cascade has to cancel.
  stocktake("PD2603060001", {{"S", {{kRed, kM, 5}, {kRed, kL, 4}}}});
  auditAny("PD2603060001");
  transfer("DB2603070001", {{"P", 1, 10, {{kRed, kM, 1}}}}, kA, kB, "2026-03-07");
  ASSERT_TRUE(checkDj("DB2603070001"));
  correction("BS2603080001", {{"P", 2, 10, {{kRed, kL, 2}}}}, kA, "2026-03-08");
  auditAny("BS2603080001");

  const crash::Operation op = [this](db::Database& d) {
    posting::CancelOptions o;
    o.checkRights = false;
    // The last stocktake is looked up inside the operation, on the database passed in, so each run
    // finds it anew.
    posting::cancelAfterStocktake(d, posting::lastStocktake(d, kA), kA, ctx, o, {});
  };
  // Each document's rows as its audit left them, or none of them.
  const crash::Invariant each = [](db::Database& d, const crash::Run& run) {
    // The rows field is the number of ledger rows of the audited document: two for the transfer's
    // single line, one for the loss.
    struct Doc {
      const char* no;
      const char* status;
      int rows;
    };
    for (const Doc& doc : {Doc{"DB2603070001", "SELECT db_status FROM qmx_kcdbd WHERE gl_djh=?", 2},
                           Doc{"BS2603080001", "SELECT bs_status FROM qmx_bsd WHERE gl_djh=?", 1}}) {
      const int status = d.scalar(doc.status, {doc.no}).toInt();
      const int rows = d.scalar("SELECT count(*) FROM qmx_goodslist WHERE gl_djh=?", {doc.no}).toInt();
      // The cascade may stop between documents, so one may be cancelled and the other still
      // audited. What may not happen is a half document, such as status 1 with one of the
      // transfer's two rows.
      EXPECT_EQ(rows, status ? doc.rows : 0) << doc.no << " run " << run.number;
      if (run.finished) {
        EXPECT_EQ(status, 0) << doc.no;
      }
    }
    testsupport::expectLedgersAgree(d);
  };
  // A stopped cascade may already have cancelled a document, which would leave the next run less
  // to do; hence the restart from the beginning.
  EXPECT_GT(crash::failEachStatement(db(), op, each, crash::Restart::FromStart), 10);
  crash::killAtRandom(db(), op, each, 20);
}

// The pending tab's writes on a count: a cell retyped, two cells deleted, a
// line deleted with the header totals following; each on its own document.
class PendingCountCrash : public StockControlCrash {
 protected:
  void SetUp() override {
    StockControlCrash::SetUp();
    // Each count holds S with 4 + 5 = 9 and P with 5 + 2 = 7, 16 in all. The header ids are kept
    // because deletePendingLine needs them.
    for (const char* no : {"PD2603060001", "PD2603060002", "PD2603060003"})
      header[no] = stocktake(no, {{"S", {{kRed, kM, 4}, {kRed, kL, 5}}}, {"P", {{kRed, kM, 5}, {kRed, kL, 2}}}});
  }
  qint64 id(const char* sql, const QString& no) { return db().scalar(sql, {no}).toLongLong(); }
  std::vector<crash::Operation> operations() {
    // The ids are read before any operation runs and captured by value, since a deletion would
    // change what min and max return. For the second document they pick the first and the last of
    // its four cells.
    const qint64 cell = id("SELECT min(id) FROM qmx_kcpdspmx WHERE gl_djh=?", "PD2603060001");
    const qint64 a = id("SELECT min(id) FROM qmx_kcpdspmx WHERE gl_djh=?", "PD2603060002");
    const qint64 b = id("SELECT max(id) FROM qmx_kcpdspmx WHERE gl_djh=?", "PD2603060002");
    const qint64 line = id("SELECT min(id) FROM qmx_kcpdsp WHERE gl_djh=?", "PD2603060003");
    const qint64 h = header["PD2603060003"];
    // The store is built on the database the harness passes in, not on the fixture's own db().
    const auto store = [](db::Database& d) { return posting::DocumentStore(d, *documents::kindByPrefix("PD")); };
    return {[=](db::Database& d) { store(d).setPendingCellQty(cell, "7"); },
            [=](db::Database& d) { EXPECT_EQ(store(d).deletePendingCells({a, b}), 2); },
            [=](db::Database& d) { store(d).deletePendingLine(h, line); }};
  }
  // Whole or absent over the count's tables, which are all these writes touch.
  crash::Invariant whole(const crash::Operation& op) {
    const QStringList tables{"qmx_kcpd", "qmx_kcpdsp", "qmx_kcpdspmx", "qmx_log"};
    // The state before must be taken ahead of the trial run that yields the state after. If the
    // two were equal, whole and absent could not be told apart and the check would prove nothing.
    // The snapshots are shared pointers because the returned closure outlives this method.
    const auto before = std::make_shared<const crash::Snapshot>(crash::snapshot(db(), tables));
    const auto after = std::make_shared<const crash::Snapshot>(crash::outcomeOf(db(), op, tables));
    EXPECT_NE(*before, *after);
    return [=](db::Database& d, const crash::Run& run) {
      crash::expectWholeOrAbsent(crash::snapshot(d, tables), *before, *after, run);
    };
  }
  std::map<QString, qint64> header;
};

TEST_F(PendingCountCrash, EachWriteIsWholeOrAbsentWhicheverStatementFails) {
  for (const crash::Operation& op : operations()) EXPECT_GT(crash::failEachStatement(db(), op, whole(op)), 0);
  // The deleted line is S with 9 pieces, so the header total falls from 16 to the 7 of P.
  EXPECT_EQ(db().scalar("SELECT pd_sl FROM qmx_kcpd WHERE gl_djh='PD2603060003'").toDouble(), 7);
}

TEST_F(PendingCountCrash, EachWriteIsWholeOrAbsentWhereverKilled) {
  for (const crash::Operation& op : operations()) crash::killAtRandom(db(), op, whole(op), 6);
}

TEST_F(StockControlCrash, TheCountImportReplacesTheLinesWholeOrNotAtAll) {
  const QString no = "PD2603060001";
  db().exec("INSERT INTO qmx_tm (g_sn, color_sn, cm_sn, tm_tm) VALUES ('S', ?, ?, 'S-M'), ('S', ?, ?, 'S-L')",
            {kRed, kM, kRed, kL});
  DataTable sheet;
  sheet.columns = {"数量", "商品条形码"};
  sheet.rows = {{3, "S-M"}, {4, "S-L"}};
  stock::CountRead read;
  // An earlier count of P under the number; the staged sheet counts S.
  const auto prepare = [&] {
    // Clears what an earlier round left before writing P's count again. The header goes after
    // stocktake has run, so the import finds P's lines under a number without a header. Staging
    // comes last and refreshes read, which the operation below captures by reference.
    db().exec("DELETE FROM qmx_kcpdspmx WHERE gl_djh=?", {no});
    db().exec("DELETE FROM qmx_kcpdsp WHERE gl_djh=?", {no});
    stocktake(no, {{"P", {{kRed, kM, 5}}}});
    db().exec("DELETE FROM qmx_kcpd WHERE gl_djh=?", {no});
    read = stock::stageCounts(db(), sheet, kA, "小王");
  };
  const crash::Operation op = [&](db::Database& d) { stock::importCounts(d, read, no, "2026-03-06", kA, "小王"); };
  const crash::Invariant whole = [&](db::Database& d, const crash::Run& run) {
    const int p = d.scalar("SELECT count(*) FROM qmx_kcpdsp WHERE gl_djh=? AND g_sn='P'", {no}).toInt();
    // The sheet's 3 M and 4 L must end up as one line of 7, with tid equal to its own id.
    const int s = d.scalar("SELECT count(*) FROM qmx_kcpdsp WHERE gl_djh=? AND g_sn='S' AND pd_sl=7 AND tid=id", {no})
                      .toInt();
    const int cells = d.scalar("SELECT count(*) FROM qmx_kcpdspmx m JOIN qmx_kcpdsp b ON b.id=m.tid WHERE "
                               "m.gl_djh=? AND m.g_sn='S' AND m.t_oldsl=5",
                               {no})
                          .toInt();
    const int staged = d.scalar("SELECT count(*) FROM qmx_tempspxf WHERE a_name='小王'").toInt();
    // Both states are spelled out in all four counts, so a mixture fails: with P's line deleted
    // and S not yet written, p and s are both 0 and neither state matches.
    const bool before = p == 1 && s == 0 && cells == 0 && staged == 2;
    const bool after = p == 0 && s == 1 && cells == 2 && staged == 0;
    EXPECT_TRUE(run.finished ? after : before || after)
        << "run " << run.number << ": P " << p << ", S " << s << ", cells " << cells << ", staged " << staged;
    // Needs its own query, as the count of cells above joins on the line's id and would pass over
    // such rows.
    EXPECT_EQ(d.scalar("SELECT count(*) FROM qmx_kcpdspmx WHERE tid=-9").toInt(), 0);
  };
  prepare();
  EXPECT_GT(crash::failEachStatement(db(), op, whole), 5);
  // The finished run has replaced P's line and used up the staged rows, so the starting state has
  // to be rebuilt.
  prepare();
  crash::killAtRandom(db(), op, whole, 20);

  // Reading a second sheet replaces the staged rows whole (on the server
  // one COPY).
  DataTable second = sheet;
  // A barcode that matches no product is staged too and marked 2 in ghs_sn, where the known ones
  // have 0.
  second.rows = {{1, "S-L"}, {2, "NOPE"}, {5, "S-M"}};
  const crash::Operation restage = [&](db::Database& d) { stock::stageCounts(d, second, kA, "小王"); };
  const crash::Invariant staged = [&](db::Database& d, const crash::Run& run) {
    QStringList rows;
    // Each row is written as barcode=quantity:ghs_sn in id order, so 3 pieces of S-M read S-M=3:0.
    // The comparison therefore covers the order of the rows as well.
    for (const auto& r : d.query("SELECT t_ph, ts_sl, ghs_sn FROM qmx_tempspxf WHERE a_name='小王' ORDER BY id").rows)
      rows << db::valueText(r[0]) + "=" + db::valueText(r[1]) + ":" + db::valueText(r[2]);
    const QString now = rows.join(" ");
    const QString before = "S-M=3:0 S-L=4:0", after = "S-L=1:0 NOPE=2:2 S-M=5:0";
    EXPECT_TRUE(run.finished ? now == after : now == before || now == after) << "run " << run.number << ": " << now.toStdString();
  };
  read = stock::stageCounts(db(), sheet, kA, "小王");
  EXPECT_GT(crash::failEachStatement(db(), restage, staged), 3);
  // Puts the first sheet back, because the finished run above left the second one staged and the
  // invariant expects the first as its state before.
  stock::stageCounts(db(), sheet, kA, "小王");
  crash::killAtRandom(db(), restage, staged, 6);
}

}  // namespace
