/*
 * Builds a report in a local object and hands it to the screen's showReport, which must be
 * finished with it on return. Both functions do nothing when there is nothing to show.
 */
#include "reports/till/tillprint.h"

#include "platform/base/paths.h"
#include "platform/report/expression.h"
#include "platform/report/report.h"
#include "posting/print/posreceipt.h"

namespace tillreports {

void showTillDocument(stats::StatsScreen& screen, const QString& docNo) {
  if (docNo.isEmpty()) return;
  report::Report r;
  posting::printPosReceipt(r, docNo, screen.showReport);
}

void printRows(stats::StatsScreen& screen, const QString& file, const QString& dataSet, const db::ResultSet& rows,
               bool period) {
  if (rows.empty()) return;
  report::Report r;
  r.load(paths::inProgram(QStringLiteral("report/") + file));
  if (period) {
    // Texts go in as quoted literals: a template evaluates its variables.
    const stats::Filters f = screen.filters();
    r.setVariable(QStringLiteral("date1"), report::quoted(f.fromText()));
    r.setVariable(QStringLiteral("date2"), report::quoted(f.toText()));
  }
  // A copy is moved into the report, so the caller's rows, often those behind a grid, stay intact.
  DataTable table = rows;
  r.setDataSet(dataSet, std::move(table));
  screen.showReport(r);
}

}  // namespace tillreports
