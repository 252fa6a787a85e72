/*
 * Collects a grid's content into one sheet and writes it. The visible columns are resolved to
 * model indexes once, and that list then drives captions, formats, rows and footer, which keeps
 * them aligned.
 */
#include "platform/grid/exportgrid.h"

#include "platform/base/numberformat.h"
#include "platform/grid/gridview.h"
#include "platform/sheet/sheet.h"

namespace grid {
namespace {

QString cellFormat(const QString& pattern) {
  // The sections stand for positive, negative and zero numbers: the first two show the quoted
  // tick, the empty third shows nothing.
  if (pattern == kTickFormat) return '"' + kTick + "\";\"" + kTick + "\";";
  return num::spreadsheetFormat(pattern);
}

}  // namespace

void exportGrid(const GridView& grid, const QString& path, const QString& sheetName) {
  const ResultModel* m = grid.model();
  QList<int> cols;
  sheet::SheetData data;
  data.name = sheetName;
  for (const QString& name : grid.visibleColumns()) {
    const int c = m->columnIndex(name);
    cols << c;
    data.columns << m->caption(c);
    data.numberFormats << cellFormat(m->format(name));
    data.footerFormats << cellFormat(grid.summaryFormat(name));
  }
  for (int row : grid.rowsInViewOrder()) {
    QVariantList out;
    for (int c : cols) out << m->value(row, c);
    data.rows.push_back(std::move(out));
  }
  if (grid.footerVisible()) {
    bool any = false;
    for (int c : cols) {
      const QVariant v = grid.summaryValue(m->columnName(c));
      any = any || !v.isNull();
      data.footer << v;
    }
    // When no column has a summary value the footer is emptied, so it does not become a row of
    // blanks.
    if (!any) data.footer.clear();
  }
  sheet::writeTable(path, data);
}

}  // namespace grid
