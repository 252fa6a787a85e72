// The store's writes are whole or absent whichever statement fails and
// wherever the program is killed: a line never without its cells or its
// tid, a save never a header without its moved lines.
#include <gtest/gtest.h>

#include "core/state/state.h"
#include "posting/store/documentstore.h"
#include "tests/support/crash.h"
#include "tests/support/fixture.h"

namespace {

using posting::DocumentStore;

posting::LineInput line(const QString& goods, double qty) {
  posting::LineInput l;
  l.goodsSn = goods;
  l.amounts.price = l.amounts.taxedPrice = 5;
  l.amounts = posting::withQuantity(l.amounts, qty, {2, 2});
  l.cells = {{"01", "M", qty - 1}, {"02", "L", 1}};
  return l;
}

// Every table as the harness sees it, but lines and cells with their link
// as a fact (tid = id, the cell's line by position): on PostgreSQL a run
// that failed still used up ids, so the ids themselves differ.
crash::Snapshot storeSnapshot(db::Database& d) {
  QStringList others = d.tables();
  others.removeAll("qmx_jhsp");
  others.removeAll("qmx_jhspmx");
  crash::Snapshot s = crash::snapshot(d, others);
  const auto lines = d.query("select * from qmx_jhsp order by id");
  QStringList ids;
  for (int i = 0; i < lines.size(); ++i) {
    ids << lines.text(i, "id");
    s["qmx_jhsp"] << QStringList{lines.text(i, "j_sn"), lines.text(i, "g_sn"), lines.text(i, "a_name"),
                                 lines.text(i, "jh_sl"), lines.text(i, "jh_zje"), lines.text(i, "jh_rksl"),
                                 lines.text(i, "tid") == lines.text(i, "id") ? "tid=id" : "tid≠id"}
                         .join('|');
  }
  const auto cells = d.query("select * from qmx_jhspmx order by id");
  for (int i = 0; i < cells.size(); ++i)
    s["qmx_jhspmx"] << QStringList{cells.text(i, "gl_djh"), cells.text(i, "g_sn"), cells.text(i, "color_sn"),
                                   cells.text(i, "cm_sn"), cells.text(i, "t_sl"), cells.text(i, "a_name"),
                                   QString::number(ids.indexOf(cells.text(i, "tid")))}
                           .join('|');
  return s;
}

class DocumentStoreCrash : public testsupport::ProgramFolderTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    kill_ = GetParam();
    state::curOperatorName = "张三";
    auto s = DocumentStore::forPrefix(db(), "CJ");
    // Another operator's rows under the number: every write renumbers.
    state::curOperatorName = "李四";
    s.addLine("CJ26121610001", "2026-12-16", line("G9", 2));
    state::curOperatorName = "张三";
    s.addLine("CJ26121610002", "2026-12-16", line("G1", 3));
    db().exec("insert into qmx_jhd (j_sn,j_jhrq,j_status,a_name) values ('CJ26121610002','2026-12-16',0,'王五')");
    for (int i = 0; i < 3; ++i) s.addScratch(line(QStringLiteral("G%1").arg(i + 2), 2 + i));
  }
  void TearDown() override {
    state::curOperatorName.clear();
    ProgramFolderTest::TearDown();
  }

  // Each way of dying from the same start.
  void expectWhole(const crash::Operation& op) {
    if (kill_) return expectWholeWhereverKilled(op);
    const auto before = storeSnapshot(db()), after = outcome(op);
    ASSERT_NE(before, after);
    const auto check = [&](db::Database& d, const crash::Run& r) {
      crash::expectWholeOrAbsent(storeSnapshot(d), before, after, r);
    };
    EXPECT_GT(crash::failEachStatement(db(), op, check), 3);
  }
  void expectWholeWhereverKilled(const crash::Operation& op) {
    const auto before = storeSnapshot(db()), after = outcome(op);
    crash::killAtRandom(db(), op, [&](db::Database& d, const crash::Run& r) {
      crash::expectWholeOrAbsent(storeSnapshot(d), before, after, r);
    }, 40);
  }
  // What the operation leaves, taken in a transaction rolled back after.
  crash::Snapshot outcome(const crash::Operation& op) {
    crash::Snapshot s;
    try {
      db::ScopedTransaction t(db());
      op(db());
      s = storeSnapshot(db());
    } catch (...) {
      throw;
    }
    return s;
  }
  bool kill_ = false;
};

TEST_P(DocumentStoreCrash, AddingALineIsWholeOrAbsent) {
  expectWhole([](db::Database& d) {
    DocumentStore::forPrefix(d, "CJ").addLine("CJ26121610001", "2026-12-16", line("G5", 4));
  });
}

TEST_P(DocumentStoreCrash, MovingThePickedLinesIsWholeOrAbsent) {
  expectWhole([](db::Database& d) {
    DocumentStore::forPrefix(d, "CJ").moveScratchToWorking("CJ26121610001", "2026-12-16", true);
  });
}

TEST_P(DocumentStoreCrash, ImportingTheCheckedRowsIsWholeOrAbsent) {
  // The scratch rows as a workbook's check leaves them: G2 and G3 by their
  // barcodes, G4's barcode gone since.
  db().exec("update qmx_tempspxf set ts_dzl=0, t_ph=g_sn");
  db().exec("insert into qmx_tm (tm_tm,g_sn,color_sn,cm_sn) values ('G2','G2','01','M'),('G3','G3','02','L')");
  expectWhole([](db::Database& d) {
    DocumentStore::forPrefix(d, "CJ").moveCheckedToWorking("CJ26121610001", "2026-12-16", false);
  });
}

TEST_P(DocumentStoreCrash, TheSaveIsWholeOrAbsent) {
  expectWhole([](db::Database& d) {
    posting::SaveInput in;
    in.proposedNo = "CJ26121610002";
    in.date = "2026-12-16";
    in.partnerText = "供货商";
    in.partnerSn = in.handlerSn = in.warehouseSn = "100001";
    in.fields = {{"j_yfje", 15.0}};
    in.after.push_back([](db::Database& db, const QString& no) {
      db.exec("update qmx_jhsp set jh_rksl=jh_sl where j_sn=?", {no});
    });
    DocumentStore::forPrefix(d, "CJ").save(in);
  });
}

INSTANTIATE_TEST_SUITE_P(Each, DocumentStoreCrash, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Killed" : "FailingStatement"; });

}  // namespace
