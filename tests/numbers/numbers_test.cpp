/*
 * Runs a table of amounts through rounding, a database column, a grid cell, a report field and a
 * PDF, and expects the same text from all of them. The rounded amounts are inserted in table
 * order, read back by id and matched to their cases by index. The values read back feed both the
 * grid check and the PDFs, so a storage error shows up further along too. The unrounded amount is
 * formatted as well, which ties the formatter's rounding to roundTo.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "core/db/database.h"
#include "platform/base/numberformat.h"
#include "platform/base/rounding.h"
#include "platform/grid/resultmodel.h"
#include "platform/report/listreport.h"
#include "tests/report/pdftools.h"
#include "tests/support/fixture.h"
#include "tests/support/pg.h"

namespace {

// The same amount must read the same wherever it goes: rounded into the
// database, shown in a grid, printed in a list report.
struct Case {
  double entered;
  int decimals;
  const char* pattern;
  double stored;
  const char* shown;
};

// Halves go away from zero, and a value a hair below a half counts as one: 12.3449999996 gives
// 12.35, and 2.675, which binary holds slightly low, gives 2.68. A zero result drops its sign, so
// -0.004 shows as 0.00.
const Case kCases[] = {
    {12.3449999996, 2, "#,0.00;-#,0.00", 12.35, "12.35"},
    {1234.5, 2, "#,0.00;-#,0.00", 1234.5, "1,234.50"},
    {-1234.5, 2, "#,0.00;-#,0.00", -1234.5, "-1,234.50"},
    {2.675, 2, "#,0.00;-#,0.00", 2.68, "2.68"},
    {-2.675, 2, "#,0.00;-#,0.00", -2.68, "-2.68"},  // a return rounds like its sale
    {1.005, 2, "0.00", 1.01, "1.01"},
    {-0.004, 2, "#,0.00;-#,0.00", 0, "0.00"},
    {1234567.125, 2, "¥,0.00;-¥,0.00", 1234567.13, "¥1,234,567.13"},
    {2.5, 0, "#,0;-#,0", 3, "3"},
    {-2.5, 0, "#,0;-#,0", -3, "-3"},
    {0.1 + 0.2, 1, "0.0", 0.3, "0.3"},
};

TEST(Numbers, StoreGridAndPrintoutAgree) {
  // Declaration order matters: db is destroyed first, then its server, then the folder, even when
  // the assertion below returns early.
  QTemporaryDir dir;
  std::unique_ptr<testsupport::PgDatabase> server;
  db::Database db;
  testsupport::openOnTestEngine(db, dir.filePath("n.db"), server);
  const bool file = db.engine() == db::Engine::Sqlite;
  db.exec("create table t (" + testsupport::idColumn(db) + (file ? ", v REAL)" : ", v double precision)"));
  for (const Case& c : kCases) db.exec("insert into t (v) values (?)", {roundTo(c.entered, c.decimals)});
  // SQLite types values rather than columns, so typeof proves the amount was kept as a real; the
  // other engine's column type is fixed and gets a constant.
  const db::ResultSet rs =
      db.query(file ? "select v, typeof(v) as kind from t order by id" : "select v, 'real' as kind from t order by id");
  ASSERT_EQ(rs.size(), int(std::size(kCases)));

  report::DataSet printed;
  printed.columns = {"n", "v"};
  for (int i = 0; i < rs.size(); ++i) {
    const Case& c = kCases[i];
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(rs.text(i, "kind"), "real");
    EXPECT_DOUBLE_EQ(rs.number(i, "v"), c.stored);

    grid::ResultModel model;
    model.setFormat("v", c.pattern);
    model.setTable({"v"}, {{rs.value(i, "v")}});
    EXPECT_EQ(model.displayText(0, 0), c.shown) << "grid";
    // The grid shows the entered value the same way before it is stored.
    EXPECT_EQ(num::formatNumber(c.entered, c.pattern), c.shown) << "entered";
    EXPECT_EQ(report::formatValue(rs.value(i, "v"), report::FormatKind::Number, c.pattern), c.shown)
        << "report field";
    printed.rows.push_back({i + 1, rs.value(i, "v")});
  }

  // One real printout per pattern: each printed line carries its row number.
  for (int i = 0; i < rs.size(); ++i) {
    const Case& c = kCases[i];
    report::DataSet one;
    one.columns = printed.columns;
    one.rows = {printed.rows[size_t(i)]};
    const QString pdf = dir.filePath(QStringLiteral("n%1.pdf").arg(i));
    report::makeListReport("金额", {{"行", "n"}, {"金额", "v", 1, report::HAlign::Right, c.pattern}}, one)
        .exportPdf(pdf);
    const QString text = pdftools::text(pdf, 1);
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.shown))) << c.shown << " in " << text.toStdString();
  }
  db.close();
}

}  // namespace
