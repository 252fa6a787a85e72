/*
 * Loads query results into the grids of a two-tab screen and prints or exports the one on view.
 * Each load also keeps a copy of the rows, which listReport() later feeds to the template, so a
 * print matches the last load without a new query.
 */
#include "finance/journal/tabbedlists.h"

#include <QDateEdit>
#include <QRadioButton>
#include <QTabWidget>

#include "core/datamodule/datamodule.h"
#include "core/state/dates.h"
#include "coreui/exportpath.h"
#include "platform/base/paths.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/report/expression.h"

namespace finance {

void TabbedLists::load(grid::GridView* g, const db::Statement& s) {
  db::ResultSet r = dm().db().query(s);
  // Copied before the move below, which takes the rows out of r.
  shown_[g] = r;
  g->model()->setTable(r.columns, std::move(r.rows));
  if (selectFirstRow && g->recordCount() > 0) g->setCurrentRow(0);
}

db::ResultSet TabbedLists::rowsOf(const grid::GridView* g) const {
  const auto it = shown_.find(g);
  // A grid not loaded yet yields an empty set; find() leaves the map unchanged.
  return it == shown_.end() ? db::ResultSet{} : it->second;
}

grid::GridView* TabbedLists::shownGrid() const {
  if (pages->currentIndex() == 0) return pending.grid;
  return detailMode->isChecked() ? detail.grid : summary.grid;
}

report::Report TabbedLists::listReport() const {
  grid::GridView* g = shownGrid();
  // Template, data set and period all come from this one choice, so they stay in step.
  const List& l = g == pending.grid ? pending : g == detail.grid ? detail : summary;
  report::Report r;
  r.load(paths::inProgram("report/" + l.report + ".fr3"));
  r.setDataSet(l.report, rowsOf(g));
  r.setVariable(QStringLiteral("date1"), report::quoted(dates::dateText(l.from->date())));
  r.setVariable(QStringLiteral("date2"), report::quoted(dates::dateText(l.to->date())));
  return r;
}

void TabbedLists::print(QWidget* owner) const {
  if (shownGrid()->recordCount() > 0) listReport().showPreview(owner);
}

void TabbedLists::exportShown(QWidget* owner, const std::function<QString()>& askPath) const {
  grid::GridView* g = shownGrid();
  if (g->recordCount() == 0) return;
  const QString path = askPath ? askPath() : coreui::askExportPath(owner);
  // An empty path writes no file.
  if (!path.isEmpty()) coreui::exportGridTo(*g, path);
}

}  // namespace finance
