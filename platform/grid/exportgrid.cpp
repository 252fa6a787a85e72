#include "platform/grid/exportgrid.h"

#include "platform/grid/gridview.h"
#include "platform/sheet/sheet.h"

namespace grid {

void exportGrid(const GridView& grid, const QString& path, const QString& sheetName) {
  const ResultModel* m = grid.model();
  QList<int> cols;
  sheet::SheetData data;
  data.name = sheetName;
  for (const QString& name : grid.visibleColumns()) {
    const int c = m->columnIndex(name);
    cols << c;
    data.columns << m->caption(c);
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
    if (!any) data.footer.clear();
  }
  sheet::writeTable(path, data);
}

}  // namespace grid
