// The split's and the bundle's save and audit, and an opening entry, each
// write several tables: whole or absent whichever statement fails and
// wherever the process dies.
#include <gtest/gtest.h>

#include "platform/base/usererror.h"
#include "stock/rules/qckc_opening.h"
#include "tests/cfkb/cfkb_fixture.h"
#include "tests/posting/posting_crash.h"

namespace {

class CfkbCrash : public CfkbTest {
 protected:
  void SetUp() override {
    CfkbTest::SetUp();
    stocked("S", 5, 10, {{kRed, kM, 5}});
    stocked("C1", 4, 10, {{kRed, kM, 4}});
    shirt("X");
    shirt("Y");
    shirt("K");
    lines("CF", split, {{"X", 2, 12, kA}, {"Y", 4, 2, kB}});
    lines("KB", bundle, {{"C1", 2, 10, kA}, {"S", 1, 10, kA}});
  }
  const QString split = "CF26030510001";
  const QString bundle = "KB26030510001";

  crash::Operation save(const QString& no, bool audit) {
    return [this, no, audit](db::Database& d) {
      auto in = no.startsWith("CF") ? header("CF", no, "S", 3, 10) : header("KB", no, "K", 3, 10, kB);
      in.auditAtOnce = audit;
      const auto saved = stock::saveCfkb(d, in, ctx);
      if (!saved.refusal.isEmpty()) throw UserError(saved.refusal);
    };
  }
  crash::Operation check(const QString& no) {
    return [this, no](db::Database& d) { stock::checkCfkb(d, no, ctx); };
  }
};

// Each from the lines not yet saved: a number saved once is not saved again.
TEST_F(CfkbCrash, BothSavesAreWholeOrAbsentWhicheverStatementFails) {
  for (const QString& no : {split, bundle}) {
    SCOPED_TRACE(no.toStdString());
    const crash::Operation op = save(no, false);
    EXPECT_GT(crash::failEachStatement(db(), op, postingWholeOrAbsent(db(), op)), 3);
  }
}
TEST_F(CfkbCrash, BothSavesAreWholeOrAbsentWhereverKilled) {
  for (const QString& no : {split, bundle}) {
    SCOPED_TRACE(no.toStdString());
    const crash::Operation op = save(no, false);
    crash::killAtRandom(db(), op, postingWholeOrAbsent(db(), op), 15);
  }
}

// Each run starts where the one before left the database, so the audits'
// failures and kills run on documents of their own.
TEST_F(CfkbCrash, BothAuditsAreWholeOrAbsentWhicheverStatementFails) {
  for (const QString& no : {split, bundle}) {
    SCOPED_TRACE(no.toStdString());
    save(no, false)(db());
    const crash::Operation op = check(no);
    EXPECT_GT(crash::failEachStatement(db(), op, postingWholeOrAbsent(db(), op)), 20);
  }
}
TEST_F(CfkbCrash, BothAuditsAreWholeOrAbsentWhereverKilled) {
  for (const QString& no : {split, bundle}) {
    SCOPED_TRACE(no.toStdString());
    save(no, false)(db());
    const crash::Operation op = check(no);
    crash::killAtRandom(db(), op, postingWholeOrAbsent(db(), op), 20);
  }
}

TEST_F(CfkbCrash, AnOpeningEntryIsWholeOrAbsent) {
  db().exec("INSERT INTO qmx_colorz2 (colorz_sn, color_sn) VALUES ('C1', ?)", {kRed});
  for (const char* size : {kM, kL}) db().exec("INSERT INTO qmx_cmz2 (cmz_sn, cm_sn) VALUES ('G1', ?)", {size});
  for (const char* g : {"N1", "N2"}) {
    shirt(g);
    db().exec("UPDATE qmx_goods SET colorz_sn='C1', cmz_sn='G1' WHERE g_sn=?", {g});
  }
  const auto grid = std::make_shared<matrix::ColorSizeMatrix>();
  stock::openingGrid(db(), "N1", *grid);
  grid->setQuantity(0, 0, 3);
  const auto entry = [this, grid](const char* goods) -> crash::Operation {
    return [this, grid, goods](db::Database& d) {
      stock::OpeningEntry e{.goodsSn = goods, .warehouseSn = kB, .grid = grid.get(), .cost = 2.5,
                            .today = "2026-03-10", .operatorName = "小王", .defaultUserName = "张三"};
      stock::saveOpening(d, e, settings);
    };
  };
  // The colour-and-size ledger names its cells by id, which a failed run
  // on PostgreSQL used up: it is compared by what the ids point at.
  QStringList tables = db().tables();
  tables.removeAll("qmx_goodslistmx");
  const auto linked = [&](const crash::Operation& op) -> crash::Invariant {
    const crash::Invariant whole = postingWholeOrAbsent(db(), op, tables, 0);
    return [whole](db::Database& d, const crash::Run& run) {
      whole(d, run);
      EXPECT_EQ(d.scalar("SELECT count(*) FROM qmx_goodslistmx m LEFT JOIN qmx_tkc t ON t.id=m.tid AND "
                         "t.g_sn=m.g_sn AND t.ck_sn=m.ck_sn AND t.cm_sn=m.cm_sn AND t.color_sn=m.color_sn "
                         "WHERE t.id IS NULL AND m.g_sn LIKE 'N%'").toInt(), 0) << run.number;
      EXPECT_EQ(d.scalar("SELECT count(*) FROM qmx_goodslistmx WHERE g_sn LIKE 'N%'").toInt(),
                2 * d.scalar("SELECT count(*) FROM qmx_kcsp WHERE g_sn LIKE 'N%'").toInt()) << run.number;
    };
  };
  EXPECT_GT(crash::failEachStatement(db(), entry("N1"), linked(entry("N1"))), 5);
  crash::killAtRandom(db(), entry("N2"), linked(entry("N2")), 15);
}

}  // namespace
