/*
 * Fills a report with a stored document's variables and lends it the shared dataset Q_GoodsPrin
 * while it is shown. showDocument builds the line query, loads the template and sets the variables
 * before showWithLines opens the data and calls `show`.
 */
#include "posting/print/documentprint.h"

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "platform/base/paths.h"
#include "platform/report/report.h"
#include "posting/store/printdata.h"

namespace posting {

void printDocument(report::Report& report, const QString& docNo, const QString& kind) {
  const DocumentVariables v = documentVariables(dm().db(), docNo, kind);
  if (!v.known) return;
  // Clearing has to come before the loop, or it would drop the values just set.
  if (v.clearTemplate) report.clearVariables();
  for (auto it = v.values.cbegin(); it != v.values.cend(); ++it) report.setVariable(it.key(), it.value());
}

void showDocument(const QString& templateFile, const QString& docNo, const QString& kind,
                  const std::function<void(report::Report&)>& show) {
  const PrintStatement s = buildPrintSql(dm().db(), docNo, printPrefixOfKind(kind), state::curOperatorName);
  report::Report r;
  r.load(paths::inProgram(QStringLiteral("report/") + templateFile));
  printDocument(r, docNo, kind);
  showWithLines(r, s, show);
}

void showWithLines(report::Report& report, const db::Statement& lines,
                   const std::function<void(report::Report&)>& show) {
  db::Dataset& ds = dm().dataset(QStringLiteral("Q_GoodsPrin"));
  // The destructor closes the dataset on each way out, including an exception from openQuery or
  // `show`; `show` must therefore finish with the data before it returns.
  struct Closer {
    db::Dataset& ds;
    ~Closer() { ds.close(); }
  } closer{ds};
  if (!lines.sql.isEmpty()) {
    dm().openQuery(ds, lines.sql, lines.params);
    report.setDataSet(QStringLiteral("frxDBDataset1"), ds.result());
  }
  show(report);
}

}  // namespace posting
