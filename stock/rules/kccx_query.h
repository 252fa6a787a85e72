#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "core/db/database.h"

// The statements of the current-stock query: per goods in one warehouse or
// summed over the operator's warehouses, with the footer's one aggregate.
namespace kccx {

struct StockFilter {
  QString warehouseSn = QStringLiteral("-1");  // "-1": all
  QStringList boundWarehouses{};  // for "-1" under the binding: only these
  QString classCode{};            // the class and its subclasses; empty: every class
  QString key{};                  // trimmed, normalised text
  bool hideZero = false;          // 不显示库存为零的商品
  bool showDisabled = false;      // 显示禁用商品
  // The search dialog's conditions, for one run.
  QString supplierSn{};
  QString comparison{};  // one of comparisons(); anything else: none
  double threshold = 0;
  // Header sort: a result column of the list; anything else sorts by code.
  QString sortColumn{};
  bool descending = false;
  int amountDecimals = 2, qtyDecimals = 0, valueDecimals = 2;
};

// Conditions the stock windows share, added as " AND …" with bound values.
bool allWarehouses(const QString& warehouseSn);  // "-1"
// The warehouse, or under "-1" the bound ones (none: no condition).
void addWarehouse(db::Statement& s, const QString& column, const QString& warehouseSn, const QStringList& bound);
// The text in any of the columns, matched literally whatever the case.
void addKey(db::Statement& s, const db::Database& db, const QString& key, const QStringList& columns);
// The goods class (alias g) and its subclasses.
void addClass(db::Statement& s, const QString& classCode);

// The search dialog's stock comparisons after its empty first item.
QStringList comparisons();

// One row per goods: g_sn, g_name, gc_name, kcsl, kczsl, xssl, g_scjj, cbjj,
// g_sj, xszje, kczje, dw_name, gg_name, color_name, g_sccs, g_jy, g_bz,
// fzkc, g_zdkc.
db::Statement currentStock(const db::Database& db, const StockFilter& f);

// Σkc_sl, Σkc_xssl, Σkc_sl×g_sj, Σkc_sl×kc_cbj, Σkc_zsl over the stock rows
// of the warehouse (every warehouse for "-1"), the class, text, disabled
// and zero conditions; not the search dialog's.
db::Statement currentStockFooter(const db::Database& db, const StockFilter& f);

// Per goods of one warehouse, its ledger balance at the end of `day`
// ("yyyy-MM-dd"), through the operator's scratch rows of qmx_qmxhz, which
// are written first (in their own transaction).
db::ResultSet stockAtDay(db::Database& db, const QString& operatorName, const QString& warehouseSn,
                         const QString& day, const QString& classCode, const QString& key);
// Its two steps: the scratch rows, then the statement over them.
void markStockAtDay(db::Database& db, const QString& operatorName, const QString& warehouseSn, const QString& day);
db::Statement stockAtDayRows(const db::Database& db, const QString& operatorName, const QString& classCode,
                             const QString& key);

// The colour-and-size rows: t_sl with goods, colour, size and warehouse.
struct CellFilter {
  QString warehouseSn = QStringLiteral("-1");
  QStringList boundWarehouses{};
  QString colourSn{}, sizeSn{};  // empty: all
  QString classCode{}, key{};
  bool hideZero = false;
};
db::Statement cellStock(const db::Database& db, const CellFilter& f);

// The product browser: every goods with its class name, disabled ones
// only when asked, by code.
db::Statement goodsBrowser(bool showDisabled);
// The rows of the browser's list that stay in place under a class (its
// code and subclasses; empty: all) and a text (contained in the short
// code, name, code or model (规格型号), whatever the case; empty: all).
std::vector<int> browsedRows(const db::ResultSet& goods, const QString& classCode, const QString& text);

}  // namespace kccx
