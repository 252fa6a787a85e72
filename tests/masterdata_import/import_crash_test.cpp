// The Excel import commits row by row: whichever statement fails and
// wherever the program is killed, every committed row is whole (the
// product with its unit, brand and groups, and its row marked imported)
// and no row is there in half.
#include <gtest/gtest.h>

#include "masterdata/import/engine/importengine.h"
#include "tests/masterdata_import/workbooks.h"
#include "tests/support/crash.h"
#include "tests/support/fixture.h"
#include "tests/support/ledger_check.h"

namespace {

using importing::Target;

struct Row {
  QString code, name, unit, brand, colours, sizes;
  double cost, price;
};

class ImportCrash : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    // Side records shared between rows, so that one made by an earlier row
    // is found by a later one.
    for (int i = 1; i <= 6; ++i)
      rows.push_back({QStringLiteral("K%1").arg(100 + i), QStringLiteral("新款衬衫%1").arg(i),
                      QStringLiteral("单位%1").arg(i % 3), QStringLiteral("品牌%1").arg(i % 4),
                      QStringLiteral("颜色组%1").arg(i % 2), QStringLiteral("尺码组%1").arg(i % 5), 10.0 + i,
                      20.5 + i});
    std::vector<QVariantList> cells;
    for (const Row& r : rows) cells.push_back({r.code, r.name, r.unit, r.cost, r.price, r.colours, r.sizes, r.brand});
    const QString path = writeImportWorkbook(folder->file("tmp/import.xlsx"),
                                             {"商品编号", "商品名称", "单位", "预设进价", "预设售价", "颜色组",
                                              "尺码组", "品牌厂商"},
                                             cells);
    sheet = importing::readWorkbook(path).table;
    options.autoNumber = false;
    options.classCid = "2";
    options.classSn = "1000";
    options.operatorName = "管理员";
    options.today = "2026-12-16";
    options.batchMilliseconds = 0;  // every row its own commit
    importing::loadMapping(db(), Target::Goods, sheet.columns, options.operatorName);
    ASSERT_EQ(importing::stageRows(db(), Target::Goods, sheet, options), int(rows.size()));
  }

  crash::Operation import() {
    return [this](db::Database& d) { importing::importRows(d, Target::Goods, sheet, options); };
  }

  // Each row imported whole with its outcome, or not at all and pending;
  // a side record only where an imported product uses it.
  void check(db::Database& d, const crash::Run& run) {
    const auto statuses = d.query("select id_image from qmx_importdata order by id");
    ASSERT_EQ(statuses.size(), int(rows.size()));
    int imported = 0;
    for (int i = 0; i < int(rows.size()); ++i) {
      const Row& r = rows[size_t(i)];
      SCOPED_TRACE(r.code.toStdString());
      const auto g = d.query(
          "select g.g_name, g.dw_name, g.g_jj, g.g_sj, g.g_sccs, c.colorz_name, s.cmz_name from qmx_goods g "
          "left join qmx_colorz c on c.colorz_sn=g.colorz_sn left join qmx_cmz s on s.cmz_sn=g.cmz_sn "
          "where g.g_sn=?",
          {r.code});
      const int state = statuses.value(i, 0).toInt();
      if (g.size() == 0) {
        EXPECT_EQ(state, importing::Pending);
        continue;
      }
      ++imported;
      EXPECT_EQ(state, importing::Done);
      EXPECT_EQ(g.text(0, "g_name"), r.name);
      EXPECT_EQ(g.text(0, "dw_name"), r.unit);
      EXPECT_DOUBLE_EQ(g.number(0, "g_jj"), r.cost);
      EXPECT_DOUBLE_EQ(g.number(0, "g_sj"), r.price);
      EXPECT_EQ(g.text(0, "g_sccs"), r.brand);
      EXPECT_EQ(g.text(0, "colorz_name"), r.colours);
      EXPECT_EQ(g.text(0, "cmz_name"), r.sizes);
    }
    if (run.finished) {
      EXPECT_EQ(imported, int(rows.size()));
    }
    const struct {
      const char* side;
      const char* used;
    } sides[] = {{"select dw_name from qmx_dw", "select count(*) from qmx_goods where dw_name=?"},
                 {"select pp_name from qmx_ppcs", "select count(*) from qmx_goods where g_sccs=?"},
                 {"select colorz_name from qmx_colorz where colorz_sn<>'100001'",
                  "select count(*) from qmx_goods g join qmx_colorz c on c.colorz_sn=g.colorz_sn where c.colorz_name=?"},
                 {"select cmz_name from qmx_cmz where cmz_sn<>'100001'",
                  "select count(*) from qmx_goods g join qmx_cmz c on c.cmz_sn=g.cmz_sn where c.cmz_name=?"}};
    for (const auto& s : sides)
      for (const auto& row : d.query(s.side).rows) {
        const QString name = row[0].toString();
        if (!name.startsWith(QStringLiteral("单位")) && !name.startsWith(QStringLiteral("品牌")) &&
            !name.contains(QStringLiteral("组")))
          continue;  // the database's own defaults
        EXPECT_GT(d.scalar(s.used, {name}).toInt(), 0) << "no product uses " << name.toStdString();
      }
    testsupport::expectLedgersAgree(d);
  }

  std::vector<Row> rows;
  DataTable sheet;
  importing::Options options;
};

TEST_F(ImportCrash, EveryCommittedRowWholeWhicheverStatementFails) {
  const auto invariant = [this](db::Database& d, const crash::Run& r) { check(d, r); };
  EXPECT_GT(crash::failEachStatement(db(), import(), invariant, crash::Restart::FromStart), 60);
}

TEST_F(ImportCrash, EveryCommittedRowWholeWhereverKilled) {
  crash::killAtRandom(db(), import(), [this](db::Database& d, const crash::Run& r) { check(d, r); });
}

}  // namespace
