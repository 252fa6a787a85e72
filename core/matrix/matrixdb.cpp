/*
 * Fills a ColorSizeMatrix from the database in two steps: a layout routine sets the colours and
 * sizes, then a fill routine places quantities by code. The layout must come first, since
 * setLayout drops quantities and place() skips rows whose colour or size is not laid out. The
 * routines that take a table name check it before it is joined into the SQL; codes and ids travel
 * as parameters.
 */
#include "core/matrix/matrixdb.h"

#include <stdexcept>

#include "core/documents/documents.h"

namespace matrix {
namespace {

std::vector<Axis> axes(const db::ResultSet& rs) {
  std::vector<Axis> out;
  for (int i = 0; i < rs.size(); ++i)
    out.push_back({db::valueText(rs.value(i, 0)), db::valueText(rs.value(i, 1))});
  return out;
}

void place(const db::ResultSet& rows, ColorSizeMatrix& m, bool quantities, bool limits) {
  for (int i = 0; i < rows.size(); ++i) {
    const int r = m.colorIndex(rows.text(i, "color_sn"));
    const int c = m.sizeIndex(rows.text(i, "cm_sn"));
    if (r < 0 || c < 0) continue;
    const double qty = rows.number(i, "t_sl");
    if (quantities) m.setQuantity(r, c, qty);
    if (limits) m.setLimit(r, c, qty);
  }
}

}  // namespace

bool isLineDetailTable(const QString& table) { return documents::isSizeTable(table); }

void requireLineDetailTable(const QString& table) {
  if (!isLineDetailTable(table))
    throw std::invalid_argument("not a colour-and-size table of document lines: " + table.toStdString());
}

void layoutFromLine(db::Database& db, const QString& detailTable, qint64 lineId, ColorSizeMatrix& m) {
  requireLineDetailTable(detailTable);
  const db::Params line{lineId};
  // A line repeats a colour for each of its sizes; testing with "in" still yields each qmx_color
  // row once. A colour code missing from qmx_color gets no row here, so fillFromLine later skips
  // its quantities.
  const auto colors = db.query("select color_sn,color_name from qmx_color where color_sn in (select color_sn from " +
                                   detailTable + " where tid=?) order by id",
                               line);
  const auto sizes = db.query(
      "select cm_sn,cm_name from qmx_cm where cm_sn in (select cm_sn from " + detailTable + " where tid=?) order by id",
      line);
  m.setLayout(axes(colors), axes(sizes));
}

void layoutFromGroups(db::Database& db, const QString& colorGroupSn, const QString& sizeGroupSn,
                      ColorSizeMatrix& m) {
  const auto colors = db.query(
      "select a.color_sn,a.color_name from qmx_color a where a.color_sn in "
      "(select color_sn from qmx_colorz2 where colorz_sn=?) order by a.id",
      {colorGroupSn});
  const auto sizes = db.query(
      "select a.cm_sn,a.cm_name from qmx_cm a where a.cm_sn in (select cm_sn from qmx_cmz2 where cmz_sn=?) "
      "order by a.id",
      {sizeGroupSn});
  m.setLayout(axes(colors), axes(sizes));
}

void fillFromLine(db::Database& db, const QString& detailTable, qint64 lineId, ColorSizeMatrix& m) {
  requireLineDetailTable(detailTable);
  m.clearQuantities();
  const auto rows =
      db.query("select t_sl,color_sn,cm_sn from " + detailTable + " where tid=? order by id", {lineId});
  place(rows, m, true, false);
}

void fillFromStock(db::Database& db, const QString& goodsSn, const QString& warehouseSn, ColorSizeMatrix& m,
                   bool asLimits) {
  m.clearQuantities();
  // Without asLimits the limits already in the matrix stay. With it, a cell that has no stock row
  // ends with an empty limit, which firstBreach reports as NoStock once the cell is filled.
  if (asLimits) m.clearLimits();
  // Rows for the same cell are not added up: 3 followed by 5 leaves 5, the row with the higher id.
  const auto rows =
      db.query("select t_sl,color_sn,cm_sn from qmx_tkc where g_sn=? and ck_sn=? order by id", {goodsSn, warehouseSn});
  place(rows, m, true, asLimits);
}

}  // namespace matrix
