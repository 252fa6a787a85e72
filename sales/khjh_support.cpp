/*
 * Moves result sets into and out of the loan windows' grids and passes a chosen date on as text to
 * the shared date question.
 */
#include "sales/khjh_support.h"

#include "coreui/documents/documentdate.h"
#include "platform/grid/gridview.h"

namespace khjh {

void fillGrid(grid::GridView* g, const db::ResultSet& rs, const Captions& captions) {
  g->model()->setTable(rs.columns, rs.rows);
  QStringList shown;
  for (const auto& [column, caption] : captions) {
    const QString c = QString::fromLatin1(column);
    g->setCaption(c, QString::fromUtf8(caption));
    shown << c;
  }
  g->showColumns(shown);
}

// The columns come from the model, so fields that fillGrid loaded but did not show are in the copy
// as well.
db::ResultSet shownRows(const grid::GridView& g) {
  db::ResultSet rows{g.model()->columnNames(), {}};
  for (int i : g.rowsInViewOrder()) {
    QVariantList row;
    for (int c = 0; c < g.model()->columnCount(); ++c) row << g.model()->value(i, c);
    rows.rows.push_back(row);
  }
  return rows;
}

bool futureDateAllowed(const QDate& date) { return futureDateConfirmed(date.toString(QStringLiteral("yyyy-MM-dd"))); }

}  // namespace khjh
