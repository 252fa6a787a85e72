/*
 * Keeps colour-and-size stock in the cells of qmx_tkc, one quantity per goods, warehouse, size and
 * colour, and derives the totals g_kc and kc_sl from them. Adding, subtracting, stocktaking and
 * restoring follow one path: the document's rows are read, the cells are written, then the totals
 * are summed again from the cells, inside one transaction. The order matters, because the sums
 * read what the cell step has just written. The cells are the shared state: the shortage check
 * weighs a document against them, while the ledger copy works from document and goods-ledger rows
 * alone.
 */
#include "posting/ledgers/tempstock.h"

#include <QHash>
#include <algorithm>
#include <QStringList>
#include <set>
#include <stdexcept>
#include <vector>

#include "core/db/batchwrite.h"
#include "core/db/prepared.h"
#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "posting/store/valuelist.h"

namespace posting {

namespace {

// A table name cannot be bound as a parameter, so it is spliced into the text, and only after
// checkedSizeTable has accepted it. One call fills every %1 in the text; a %2 is left for a second
// arg().
QString sql(const char* text, const QString& sizeTable) {
  return QString::fromUtf8(text).arg(documents::checkedSizeTable(sizeTable));
}

// The coalesce lets a cell with a null quantity count as 0; null plus a number would stay null and
// lose the movement.
constexpr auto kCellAdd =
    "UPDATE qmx_tkc SET t_sl=coalesce(t_sl,0)+? WHERE g_sn=? AND ck_sn=? AND cm_sn=? AND color_sn=?";
constexpr auto kCellSet = "UPDATE qmx_tkc SET t_sl=? WHERE g_sn=? AND ck_sn=? AND cm_sn=? AND color_sn=?";
// The parameters run goods, size, colour, quantity, warehouse here, unlike the two updates, so the
// argument lists cannot be swapped.
constexpr auto kCellNew = "INSERT INTO qmx_tkc (g_sn, cm_sn, color_sn, t_sl, ck_sn) VALUES (?,?,?,?,?)";

// Update the cell in place, insert it when absent.
void moveCell(db::Database& db, bool set, double qty, const QVariant& goods, const QVariant& warehouse,
              const QVariant& size, const QVariant& colour) {
  // An update that touches 0 rows means the cell does not exist yet. The inserted quantity is then
  // the whole quantity, which is right for adding as well as for setting.
  if (db::Prepared(db, set ? kCellSet : kCellAdd).exec({qty, goods, warehouse, size, colour}) == 0)
    db::Prepared(db, kCellNew).exec({goods, size, colour, qty, warehouse});
}

double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// The fifth column is filled in by moveDocument, since ck_sn exists only in tables whose rows
// carry a warehouse.
constexpr auto kDocRows = "SELECT g_sn, cm_sn, color_sn, t_sl, %2 FROM %1 WHERE gl_djh=? ORDER BY id";

// Names the cells it moved, so that the missing ones are inserted without a
// second look.
constexpr auto kCellsAdd =
    "UPDATE qmx_tkc SET t_sl=coalesce(t_sl,0)+v.column5 FROM %1 WHERE qmx_tkc.g_sn=v.column1 AND "
    "qmx_tkc.ck_sn=v.column2 AND qmx_tkc.cm_sn=v.column3 AND qmx_tkc.color_sn=v.column4 "
    "RETURNING qmx_tkc.g_sn, qmx_tkc.ck_sn, qmx_tkc.cm_sn, qmx_tkc.color_sn";

// sign +1 adds, -1 subtracts; perLine takes each row's own warehouse.
// A document whose cells differ from each other moves them all in a few
// statements; one that names a cell twice moves its cells one by one, each
// building on the one before.
void moveDocument(db::Database& db, const QString& sizeTable, const QString& docNo, const QString& warehouseSn,
                  double sign, bool perLine) {
  // Selecting a literal NULL for the other tables keeps the column count the same in both modes.
  const QString select = sql(kDocRows, sizeTable).arg(perLine ? QStringLiteral("ck_sn") : QStringLiteral("NULL"));
  struct Cell {
    double qty;
    QVariant goods, warehouse, size, colour;
  };
  std::vector<Cell> cells;
  std::set<QStringList> keys;
  bool repeated = false;
  for (const auto& r : db::Prepared(db, select).query({docNo}).rows) {
    Cell c{sign * num(r[3]), r[0], perLine ? r[4] : QVariant(warehouseSn), r[1], r[2]};
    const QStringList key{c.goods.toString(), c.warehouse.toString(), c.size.toString(), c.colour.toString()};
    // The insert reports false for a cell already named, and once set the flag stays set.
    repeated = !keys.insert(key).second || repeated;
    cells.push_back(std::move(c));
  }
  // An UPDATE ... FROM changes a target row only once, however many source rows match it: rows of
  // 2 and 3 for one cell would not add up to 5. Moved singly, the first row updates or creates the
  // cell and the second finds it and adds to it.
  if (repeated) {
    for (const Cell& c : cells) moveCell(db, false, c.qty, c.goods, c.warehouse, c.size, c.colour);
    return;
  }
  // The order must match kCellsAdd: column1 goods, column2 warehouse, column3 size, column4
  // colour, column5 the signed quantity.
  ValueList moves({ValueType::Text, ValueType::Text, ValueType::Text, ValueType::Text, ValueType::Number});
  for (const Cell& c : cells) moves.add({c.goods, c.warehouse, c.size, c.colour, c.qty});
  std::set<QStringList> moved;
  // Keys returned by each chunk are gathered into one set, so the search for missing cells runs
  // once, after the last chunk.
  moves.forChunks([&](const QString& table, const db::Params& params, bool full) {
    for (const auto& r : chunkQuery(db, QString::fromLatin1(kCellsAdd).arg(table), params, full).rows)
      moved.insert({r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString()});
  });
  // The signed quantity becomes the new cell's stock, so subtracting 3 from a cell that does not
  // exist creates it at -3.
  for (const Cell& c : cells)
    if (!moved.count({c.goods.toString(), c.warehouse.toString(), c.size.toString(), c.colour.toString()}))
      db::Prepared(db, kCellNew).exec({c.goods, c.size, c.colour, c.qty, c.warehouse});
}

// Rows already holding the sum are left alone: on the server a rewrite of
// an unchanged row still leaves a dead version that every later scan of
// the warehouse's stock rows reads past.
constexpr auto kSyncGoods =
    "UPDATE qmx_goods SET g_kc=coalesce((SELECT sum(t.t_sl) FROM qmx_tkc t WHERE t.g_sn=qmx_goods.g_sn),0) "
    "WHERE g_sn IN (SELECT s.g_sn FROM %1 s WHERE s.gl_djh=?) "
    "AND (g_kc IS NULL OR g_kc<>coalesce((SELECT sum(t.t_sl) FROM qmx_tkc t WHERE t.g_sn=qmx_goods.g_sn),0))";
// Binds the warehouse first, then the document. The separate null test is needed because null <> 5
// is not true in SQL, so a null kc_sl would otherwise never be filled.
constexpr auto kSyncWarehouse =
    "UPDATE qmx_kcsp SET kc_sl=coalesce((SELECT sum(t.t_sl) FROM qmx_tkc t "
    "WHERE t.g_sn=qmx_kcsp.g_sn AND t.ck_sn=qmx_kcsp.ck_sn),0) "
    "WHERE ck_sn=? AND g_sn IN (SELECT s.g_sn FROM %1 s WHERE s.gl_djh=?) "
    "AND (kc_sl IS NULL OR kc_sl<>coalesce((SELECT sum(t.t_sl) FROM qmx_tkc t "
    "WHERE t.g_sn=qmx_kcsp.g_sn AND t.ck_sn=qmx_kcsp.ck_sn),0))";
// The EXISTS ties goods and warehouse to the same document row: with G1 in warehouse A and G2 in
// B, the stock row of G1 in B is left alone. The document number is bound twice.
constexpr auto kSyncPerLine =
    "UPDATE qmx_kcsp SET kc_sl=coalesce((SELECT sum(t.t_sl) FROM qmx_tkc t "
    "WHERE t.g_sn=qmx_kcsp.g_sn AND t.ck_sn=qmx_kcsp.ck_sn),0) "
    "WHERE g_sn IN (SELECT s.g_sn FROM %1 s WHERE s.gl_djh=?) "
    "AND EXISTS (SELECT 1 FROM %1 s WHERE s.gl_djh=? AND s.g_sn=qmx_kcsp.g_sn AND s.ck_sn=qmx_kcsp.ck_sn)";

// Shared by both sync routines, as g_kc sums over all warehouses whichever of them the document
// moved.
void syncGoods(db::Database& db, const QString& sizeTable, const QString& docNo) {
  db::Prepared(db, sql(kSyncGoods, sizeTable)).exec({docNo});
}

}  // namespace

// The totals are recomputed from the cells, not adjusted by the document's quantities, so running
// this twice gives the same result. The document only selects which goods are refreshed; its cells
// must have been moved before.
void syncStockFromTempStock(db::Database& db, const QString& sizeTable, const QString& docNo,
                            const QString& warehouseSn) {
  db::inTransaction(db, [&] {
    syncGoods(db, sizeTable, docNo);
    db::Prepared(db, sql(kSyncWarehouse, sizeTable)).exec({warehouseSn, docNo});
  });
}

// Movement and sync share one transaction, so a failure while summing also takes back the cells.
void tempStockAdd(db::Database& db, const QString& sizeTable, const QString& docNo, const QString& warehouseSn) {
  db::inTransaction(db, [&] {
    moveDocument(db, sizeTable, docNo, warehouseSn, +1, false);
    syncStockFromTempStock(db, sizeTable, docNo, warehouseSn);
  });
}

// The mirror of tempStockAdd: after an add of the same rows it brings the cells back to their
// quantities, though a cell created by the add remains, at 0.
void tempStockSub(db::Database& db, const QString& sizeTable, const QString& docNo, const QString& warehouseSn) {
  db::inTransaction(db, [&] {
    moveDocument(db, sizeTable, docNo, warehouseSn, -1, false);
    syncStockFromTempStock(db, sizeTable, docNo, warehouseSn);
  });
}

namespace {

// Split and bundle rows name their own warehouse; no other table has ck_sn.
void requireWarehouseRows(const QString& sizeTable) {
  // Refuses names that are no size table at all; the loop then looks for a document kind that uses
  // the table with a warehouse on its rows.
  documents::checkedSizeTable(sizeTable);
  for (const auto& k : documents::docKinds())
    if (k.sizes.table == sizeTable && k.sizes.carryWarehouse) return;
  throw std::invalid_argument("rows of this table carry no warehouse: " + sizeTable.toStdString());
}

}  // namespace

void syncStockPerLine(db::Database& db, const QString& sizeTable, const QString& docNo) {
  // Checked before the transaction opens, because the statement below reads s.ck_sn, which other
  // tables lack.
  requireWarehouseRows(sizeTable);
  db::inTransaction(db, [&] {
    syncGoods(db, sizeTable, docNo);
    db::Prepared(db, sql(kSyncPerLine, sizeTable)).exec({docNo, docNo});
  });
}

void tempStockAddPerLine(db::Database& db, const QString& sizeTable, const QString& docNo) {
  requireWarehouseRows(sizeTable);
  db::inTransaction(db, [&] {
    // The empty warehouse is not used: with perLine set, each cell takes the ck_sn of its own row.
    moveDocument(db, sizeTable, docNo, {}, +1, true);
    syncStockPerLine(db, sizeTable, docNo);
  });
}

void tempStockSubPerLine(db::Database& db, const QString& sizeTable, const QString& docNo) {
  requireWarehouseRows(sizeTable);
  db::inTransaction(db, [&] {
    moveDocument(db, sizeTable, docNo, {}, -1, true);
    syncStockPerLine(db, sizeTable, docNo);
  });
}

namespace {

// The counted rows, and the warehouse's cells of their goods as they stand;
// matched in memory, so that only the cells whose quantity changes are
// written, by id.
constexpr auto kCountedCells =
    "SELECT g_sn, cm_sn, color_sn, t_sl, tid FROM %1 WHERE gl_djh=? AND tid>0 ORDER BY id";
// Fetches the warehouse's cells of the counted goods whether or not the cell itself was counted,
// as the uncounted ones have to be found to be set to 0.
constexpr auto kCellsOfCounted =
    "SELECT t.id, t.g_sn, t.cm_sn, t.color_sn, t.t_sl FROM qmx_tkc t WHERE t.ck_sn=? "
    "AND t.g_sn IN (SELECT s.g_sn FROM %1 s WHERE s.gl_djh=? AND s.tid>0) ORDER BY t.id";
// Ordered by id so that, in restoreCounted, the later of two rows for a cell is written last.
constexpr auto kCountedRows =
    "SELECT g_sn, cm_sn, color_sn, t_oldsl FROM %1 WHERE gl_djh=? AND tid>0 ORDER BY id";

// Each counted cell back to the stock it held, row by row: a cell counted
// on two rows takes the later one's.
void restoreCounted(db::Database& db, const QString& sizeTable, const QString& docNo, const QString& warehouseSn) {
  // The quantity is set, not added: rows with t_oldsl 4 and then 7 for one cell leave 7. A null
  // t_oldsl restores 0.
  for (const auto& r : db::Prepared(db, sql(kCountedRows, sizeTable)).query({docNo}).rows)
    moveCell(db, true, num(r[3]), r[0], warehouseSn, r[1], r[2]);
}

// Both stocktake routines overwrite quantities instead of moving them, so they accept only the
// size table of the PD kind.
void requireStocktakeTable(const QString& sizeTable) {
  const auto* k = documents::kindByPrefix("PD");
  if (!k || documents::checkedSizeTable(sizeTable) != k->sizes.table)
    throw std::invalid_argument("not a stocktake table: " + sizeTable.toStdString());
}

}  // namespace

// Sums the counts per cell, compares them with the stored cells, writes the differences and
// creates what is missing. The returned list holds only cells that existed beforehand; cells
// created here are not in it.
std::vector<StockCell> applyStocktake(db::Database& db, const QString& sizeTable, const QString& docNo,
                                      const QString& warehouseSn) {
  requireStocktakeTable(sizeTable);
  std::vector<StockCell> before;
  db::inTransaction(db, [&] {
    // A cell counted on two rows (one barcode scanned twice) holds their
    // sum; missing cells are made in the order the rows first name them.
    struct Count {
      QVariant goods, size, colour;
      double qty = 0;
      bool exists = false;
      std::vector<qint64> lines;
    };
    std::vector<Count> counts;
    // Holds positions in counts rather than pointers, which would dangle when the vector grows.
    QHash<QString, size_t> countAt;
    const auto key = [](const QVariant& goods, const QVariant& size, const QVariant& colour) {
      // The separator keeps neighbouring codes apart: without it, "A1" with "2" and "A" with "12"
      // would give the same key.
      return db::valueText(goods) + QLatin1Char('\x1f') + db::valueText(size) + QLatin1Char('\x1f') +
             db::valueText(colour);
    };
    for (const auto& r : db::Prepared(db, sql(kCountedCells, sizeTable)).query({docNo}).rows) {
      const QString k = key(r[0], r[1], r[2]);
      auto it = countAt.constFind(k);
      if (it == countAt.cend()) {
        it = countAt.insert(k, counts.size());
        counts.push_back({r[0], r[1], r[2], 0, false, {}});
      }
      Count& c = counts[*it];
      c.qty += num(r[3]);
      if (std::find(c.lines.begin(), c.lines.end(), r[4].toLongLong()) == c.lines.end())
        c.lines.push_back(r[4].toLongLong());
    }
    // Every other cell of a counted goods becomes 0.
    std::vector<db::RowValues> changed;
    for (const auto& r : db::Prepared(db, sql(kCellsOfCounted, sizeTable)).query({warehouseSn, docNo}).rows) {
      // Takes the quantity as read, before the update below; countedOn stays empty for a cell
      // nobody counted.
      before.push_back({r[0].toLongLong(), r[1], r[2], r[3], r[4], {}});
      double target = 0;
      if (const auto it = countAt.constFind(key(r[1], r[2], r[3])); it != countAt.cend()) {
        counts[*it].exists = true;
        target = counts[*it].qty;
        before.back().countedOn = counts[*it].lines;
      }
      // Null is tested on its own because it converts to 0, and a null cell with target 0 would
      // otherwise be skipped and stay null.
      if (r[4].isNull() || r[4].toDouble() != target) changed.push_back({r[0].toLongLong(), {target}});
    }
    db::updateById(db, QStringLiteral("qmx_tkc"), {QStringLiteral("t_sl")}, changed);
    // A counted cell without stock row is created even when its count is 0.
    for (const Count& c : counts)
      if (!c.exists) db::Prepared(db, kCellNew).exec({c.goods, c.size, c.colour, c.qty, warehouseSn});
    syncStockFromTempStock(db, sizeTable, docNo, warehouseSn);
  });
  return before;
}

void restoreStocktakeQty(db::Database& db, const QString& sizeTable, const QString& docNo,
                         const QString& warehouseSn) {
  requireStocktakeTable(sizeTable);
  db::inTransaction(db, [&] {
    restoreCounted(db, sizeTable, docNo, warehouseSn);
    syncStockFromTempStock(db, sizeTable, docNo, warehouseSn);
  });
}

namespace {
// The document's cells and ledger rows are read once each and joined in
// memory: joined in place, every cell would walk all the document's rows.
constexpr auto kCopyDetail =
    "INSERT INTO qmx_goodslistmx (gl_flag, gl_djh, gl_kdrq, g_sn, gl_dj, gl_sl, cm_sn, color_sn, ck_sn, ghs_sn, "
    "u_name, a_name, tid) "
    "WITH s AS MATERIALIZED (SELECT id, g_sn, t_sl, cm_sn, color_sn, tid FROM %1 WHERE gl_djh=?), "
    "l AS MATERIALIZED (SELECT id, gl_flag, gl_djh, gl_kdrq, g_sn, gl_dj, ck_sn, ghs_sn, u_name, a_name, tid "
    "FROM qmx_goodslist WHERE gl_djh=?) "
    "SELECT l.gl_flag, l.gl_djh, l.gl_kdrq, l.g_sn, l.gl_dj, s.t_sl, s.cm_sn, s.color_sn, l.ck_sn, l.ghs_sn, "
    "l.u_name, l.a_name, s.tid FROM s JOIN l ON l.g_sn=s.g_sn AND l.tid=s.tid ORDER BY s.id, l.id";
}  // namespace

// The number is bound once for the size rows and once for the goods ledger. A cell is copied only
// if a ledger row with its goods and tid exists, so the document's goods-ledger rows must be
// written first.
void copyLedgerDetail(db::Database& db, const QString& sizeTable, const QString& docNo) {
  const QString statement = sql(kCopyDetail, sizeTable);
  db::inTransaction(db, [&] { db::Prepared(db, statement).exec({docNo, docNo}); });
}

namespace {
// Rows of one cell are summed before the comparison: with 5 in stock, rows of 3 and 4 give 5 - 7 =
// -2, although each alone would fit. The warehouse is bound before the document number.
constexpr auto kShortage =
    "SELECT c.g_sn, (SELECT g.g_name FROM qmx_goods g WHERE g.g_sn=c.g_sn LIMIT 1), "
    "(SELECT k.color_name FROM qmx_color k WHERE k.color_sn=c.color_sn LIMIT 1), "
    "(SELECT m.cm_name FROM qmx_cm m WHERE m.cm_sn=c.cm_sn LIMIT 1), "
    "coalesce((SELECT sum(t.t_sl) FROM qmx_tkc t WHERE t.g_sn=c.g_sn AND t.ck_sn=? AND t.cm_sn=c.cm_sn "
    "AND t.color_sn=c.color_sn),0) - c.qty "
    "FROM (SELECT s.g_sn, s.color_sn, s.cm_sn, sum(coalesce(s.t_sl,0)) AS qty, min(s.id) AS first_id "
    "FROM %1 s WHERE s.gl_djh=? GROUP BY s.g_sn, s.color_sn, s.cm_sn) c ORDER BY c.first_id";
}  // namespace

QString negativeStockReport(db::Database& db, const QString& sizeTable, const QString& warehouseSn,
                            const QString& docNo, const QString& verb, const LedgerSettings& settings) {
  // Built ahead of the settings test, so a wrong table name is refused even when negative stock is
  // allowed.
  const QString statement = sql(kShortage, sizeTable);
  if (settings.negativeStockAllowed) return {};
  QString text;
  for (const auto& r : db::Prepared(db, statement).query({warehouseSn, docNo}).rows) {
    // Stored quantities carry at most six places; below that is noise.
    if (!(roundTo(num(r[4]), 6) < 0)) continue;
    text += r[0].toString() + " " + r[1].toString() + QStringLiteral(" 颜色：") + r[2].toString() +
            QStringLiteral(" 尺码：") + r[3].toString() + "\r\n";
  }
  // Added only after at least one shortage line, since shortageCheck takes an empty text to mean
  // that nothing is short.
  if (!text.isEmpty()) text += QStringLiteral("\r\n库存出现负数，不能") + verb;
  return text;
}

// A kind lacking a size table, warehouse column or verb fails here, when the check is built, and
// not later during a posting.
PostingFn shortageCheck(const QString& prefix) {
  const documents::TDocKind* k = documents::kindByPrefix(prefix);
  if (!k || k->sizes.table.isEmpty() || k->header.warehouse.isEmpty() || k->texts.shortageVerb.isEmpty())
    throw std::logic_error("no shortage check for " + prefix.toStdString());
  const QString warehouseSql = QStringLiteral("select %1 from %2 where %3=? and coalesce(%4,0)=0 order by id limit 1")
                                   .arg(db::checkedName(k->header.warehouse), db::checkedName(k->header.table),
                                        db::checkedName(k->header.number), db::checkedName(k->header.status));
  const QString sizes = k->sizes.table, verb = k->texts.shortageVerb;
  // The strings are captured by value because the returned function outlives this call.
  return [warehouseSql, sizes, verb](db::Database& db, const QString& docNo, const PostingContext& ctx) {
    const QString warehouse = db::valueText(db::Prepared(db, warehouseSql).scalar({docNo}));
    // An unknown warehouse holds no stock to be short of: the posting
    // refuses it by name.
    const db::Prepared known(db, QStringLiteral("select count(*) from qmx_ckxx where ck_sn=?"));
    if (known.scalar({warehouse}).toInt() == 0) return;
    // Passes the context's settings, so the default, the values loaded at login, is not consulted.
    const QString report = negativeStockReport(db, sizes, warehouse, docNo, verb, ctx.settings);
    if (!report.isEmpty()) throw UserError(report);
  };
}

}  // namespace posting
