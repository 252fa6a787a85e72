/*
 * Fills a colour-by-size matrix with the stock of one goods, and answers which cells may be sold
 * and which rows and columns are blank. The layout is set before the stock is filled in.
 */
#include "till/rules/picker.h"

#include "core/db/database.h"
#include "core/matrix/matrixdb.h"

namespace till {

PickerGoods loadPickerMatrix(db::Database& db, const QString& goodsSn, const QString& warehouseSn,
                             matrix::ColorSizeMatrix& m) {
  const auto goods =
      db.query(QStringLiteral("select g_sn,g_name,cmz_sn,colorz_sn from qmx_goods where g_sn=? order by id limit 1"),
               {goodsSn});
  // An unknown goods empties the layout, so the matrix does not go on showing the goods before it.
  if (goods.empty()) {
    m.setLayout({}, {});
    return {};
  }
  matrix::layoutFromGroups(db, goods.text(0, "colorz_sn"), goods.text(0, "cmz_sn"), m);
  matrix::fillFromStock(db, goodsSn, warehouseSn, m);
  return {goods.text(0, "g_sn"), goods.text(0, "g_name")};
}

QString pickRefusal(const QString& cellText, const QString& csKc) {
  const bool noStockSales = csKc == QLatin1String("0") || csKc == QLatin1String("False");
  if (noStockSales && (cellText.isEmpty() || cellText == QLatin1String("0")))
    return QStringLiteral("库存为0不允许销售，重新输入！");
  return {};
}

namespace {
bool nothing(std::optional<double> q) { return !q || *q == 0; }
}  // namespace

ZeroLines zeroLines(const matrix::ColorSizeMatrix& m) {
  ZeroLines z;
  for (int r = 0; r < m.colorCount(); ++r) {
    // A total of 0 is not enough, since 2 and -2 also add up to 0; the cells are then checked one
    // by one. A total other than 0 skips that loop.
    bool empty = m.rowTotal(r) == 0;
    for (int c = 0; empty && c < m.sizeCount(); ++c) empty = nothing(m.quantity(r, c));
    if (empty) z.colors.push_back(r);
  }
  for (int c = 0; c < m.sizeCount(); ++c) {
    bool empty = m.columnTotal(c) == 0;
    for (int r = 0; empty && r < m.colorCount(); ++r) empty = nothing(m.quantity(r, c));
    if (empty) z.sizes.push_back(c);
  }
  return z;
}

}  // namespace till
