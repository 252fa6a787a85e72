/*
 * Carries a stocktake from an operator's scratch rows to document lines and last to a header. The
 * count is kept first in qmx_tempspxf with its cells, insertLines turns it into qmx_kcpdsp lines
 * with qmx_kcpdspmx cells, and saveStocktake adds the qmx_kcpd header from their sums. Lines can
 * therefore stand under a number before it has a header, told apart by a_name. The helpers in the
 * unnamed namespace open no transaction, so their callers wrap them in one.
 */
#include "stock/rules/stocktake_lines.h"

#include "core/db/statement.h"
#include "core/services/codes.h"
#include "core/services/oplog.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "posting/kinds/stocktake_posting.h"

namespace stock {

namespace {

// Takes the row with the lowest id when several match. The values are bound in the order goods,
// warehouse, colour, size.
constexpr auto kOldQty = "SELECT t_sl FROM qmx_tkc WHERE g_sn=? AND ck_sn=? AND color_sn=? AND cm_sn=? ORDER BY id LIMIT 1";

void writeScratchCells(db::Database& db, qint64 id, const QString& goodsSn, const std::vector<posting::CellQty>& cells,
                       const QString& operatorName) {
  // Clearing first lets the same helper serve a new line and an edit: the cells passed in replace
  // the old set, and an empty vector leaves none.
  db.exec("DELETE FROM qmx_tempspxfmx WHERE tid=?", {id});
  // Negative quantities are kept, only 0 is dropped. Cells without a colour or size are stored
  // here too and fall out later in writeLineCells.
  for (const posting::CellQty& c : cells)
    if (c.qty != 0)
      db::insertRow(db, "qmx_tempspxfmx",
                    {{"g_sn", goodsSn}, {"cm_sn", c.sizeSn}, {"color_sn", c.colorSn}, {"t_sl", c.qty},
                     {"a_name", operatorName}, {"tid", id}});
}

// A counted 0 writes no cell; a cell keeps the stock of its colour and size.
void writeLineCells(db::Database& db, qint64 lineId, const QString& docNo, const QString& goodsSn,
                    const std::vector<posting::CellQty>& cells, const QString& warehouseSn,
                    const QString& operatorName) {
  // The line id in the condition spares the cells of another operator's line for the same goods
  // under the same number.
  db.exec("DELETE FROM qmx_kcpdspmx WHERE gl_djh=? AND g_sn=? AND tid=?", {docNo, goodsSn, lineId});
  for (const posting::CellQty& c : cells) {
    if (c.qty == 0 || c.colorSn.isEmpty() || c.sizeSn.isEmpty()) continue;
    // The old quantity is read when the cell is written, so editing a line later refreshes t_oldsl
    // while the line's own kc_sl keeps its first value.
    const auto old = db.query(kOldQty, {goodsSn, warehouseSn, c.colorSn, c.sizeSn});
    db::insertRow(db, "qmx_kcpdspmx",
                  {{"gl_djh", docNo}, {"g_sn", goodsSn}, {"cm_sn", c.sizeSn}, {"color_sn", c.colorSn},
                   {"t_sl", c.qty}, {"t_oldsl", old.empty() ? 0.0 : old.number(0, "t_sl")},
                   {"a_name", operatorName}, {"tid", lineId}});
  }
}

std::vector<posting::CellQty> scratchCells(db::Database& db, qint64 scratchId) {
  const auto r = db.query("SELECT color_sn, cm_sn, t_sl FROM qmx_tempspxfmx WHERE tid=? ORDER BY id", {scratchId});
  std::vector<posting::CellQty> out;
  for (int i = 0; i < r.size(); ++i) out.push_back({r.text(i, "color_sn"), r.text(i, "cm_sn"), r.number(i, "t_sl")});
  return out;
}

// Must run inside the caller's transaction. Scratch rows are taken in id order, so if one goods
// appears twice the first row makes the line and the check below then skips the second.
void insertLines(db::Database& db, const QString& docNo, const QString& warehouseSn, const QString& operatorName) {
  const auto s = db.query("SELECT * FROM qmx_tempspxf WHERE a_name=? AND coalesce(g_sn,'')<>'' ORDER BY id",
                          {operatorName});
  for (int i = 0; i < s.size(); ++i) {
    const QString goods = s.text(i, "g_sn");
    // A goods this operator already counted on the number keeps its line.
    if (!db.query("SELECT id FROM qmx_kcpdsp WHERE gl_djh=? AND g_sn=? AND a_name=? LIMIT 1",
                  {docNo, goods, operatorName})
             .empty())
      continue;
    // The figures are copied, not worked out again: ts_dj becomes kc_sl, ts_taxdj becomes pd_dj
    // and ts_je becomes kc_zsl. The line thus keeps the book figures of the moment the goods was
    // counted.
    const double book = s.number(i, "ts_dj"), counted = s.number(i, "ts_sl"), cost = s.number(i, "ts_taxdj");
    const qint64 id = db::insertRow(db, "qmx_kcpdsp",
                                    {{"gl_djh", docNo}, {"g_sn", goods}, {"pd_sl", counted}, {"kc_sl", book},
                                     {"kc_zsl", s.number(i, "ts_je")}, {"pd_dj", cost},
                                     {"pd_zje", s.number(i, "ts_zje")}, {"a_name", operatorName}});
    // The id exists only after the insert, so the line's own tid needs this second statement.
    db.exec("UPDATE qmx_kcpdsp SET tid=id WHERE id=?", {id});
    // The cells are looked up by the scratch row's id but written under the new line's id.
    writeLineCells(db, id, docNo, goods, scratchCells(db, s.value(i, "id").toLongLong()), warehouseSn, operatorName);
  }
  clearTempLines(db, operatorName);
}

}  // namespace

// Goods with no row in the warehouse give zeros, so whatever is counted for them has a difference
// value of 0, the cost being 0.
BookStock bookStock(db::Database& db, const QString& goodsSn, const QString& warehouseSn) {
  const auto k = db.query("SELECT kc_sl, kc_zsl, kc_cbj FROM qmx_kcsp WHERE g_sn=? AND ck_sn=? ORDER BY id LIMIT 1",
                          {goodsSn, warehouseSn});
  if (k.empty()) return {};
  return {k.number(0, "kc_sl"), k.number(0, "kc_zsl"), k.number(0, "kc_cbj")};
}

// A shortage comes out negative: cost 2.5, counted 8, book 10 gives -5. Without decimals the
// product stays as it is; with 2, a cost of 3.333 and a surplus of 2 gives 6.67 instead of 6.666.
double countDifference(double cost, double counted, double book, std::optional<int> totalDecimals) {
  const double v = cost * (counted - book);
  return totalDecimals ? roundTo(v, *totalDecimals) : v;
}

qint64 addCountScratch(db::Database& db, const QString& goodsSn, const QString& warehouseSn, double bookShown,
                       double counted, const std::vector<posting::CellQty>& cells, const QString& operatorName,
                       std::optional<int> totalDecimals) {
  qint64 id = 0;
  db::inTransaction(db, [&] {
    // Only cost and total are used from this read. The quantity stored is bookShown, so the
    // difference agrees with what the operator had on screen.
    const BookStock b = bookStock(db, goodsSn, warehouseSn);
    id = db::insertRow(db, "qmx_tempspxf",
                       {{"g_sn", goodsSn}, {"ts_dj", bookShown}, {"ts_sl", counted}, {"ts_dzl", 1}, {"ts_taxdj", b.cost},
                        {"ts_zje", countDifference(b.cost, counted, bookShown, totalDecimals)},
                        {"ts_je", b.total}, {"a_name", operatorName}});
    writeScratchCells(db, id, goodsSn, cells, operatorName);
  });
  return id;
}

void updateCountScratch(db::Database& db, qint64 scratchId, double counted, const std::vector<posting::CellQty>& cells,
                        const QString& operatorName, std::optional<int> totalDecimals) {
  db::inTransaction(db, [&] {
    // The row must belong to the operator. One that is gone and one owned by somebody else end in
    // the same error, before anything is written.
    const auto r = db.query("SELECT g_sn, ts_dj, ts_taxdj FROM qmx_tempspxf WHERE id=? AND a_name=?",
                            {scratchId, operatorName});
    if (r.empty()) throw UserError(QStringLiteral("该商品已被删除，请刷新后重试！"));
    // Uses the cost and book quantity stored on the row, not current stock, so correcting a count
    // does not shift what it is compared with.
    db.exec("UPDATE qmx_tempspxf SET ts_sl=?, ts_zje=? WHERE id=?",
            {counted, countDifference(r.number(0, "ts_taxdj"), counted, r.number(0, "ts_dj"), totalDecimals),
             scratchId});
    writeScratchCells(db, scratchId, r.text(0, "g_sn"), cells, operatorName);
  });
}

void updateCountLine(db::Database& db, qint64 lineId, double counted, const std::vector<posting::CellQty>& cells,
                     const QString& warehouseSn, const QString& operatorName, bool takeOver,
                     std::optional<int> totalDecimals) {
  db::inTransaction(db, [&] {
    const auto r = db.query("SELECT gl_djh, g_sn, kc_sl, pd_dj, a_name FROM qmx_kcpdsp WHERE id=?", {lineId});
    if (r.empty()) throw UserError(QStringLiteral("该商品已被删除，请刷新后重试！"));
    const QString docNo = r.text(0, "gl_djh"), goods = r.text(0, "g_sn");
    // One owner goes to both the line and its cells. Renumbering selects both tables by a_name, so
    // differing names would part the cells from their line.
    const QString owner = takeOver ? operatorName : r.text(0, "a_name");
    db.exec("UPDATE qmx_kcpdsp SET pd_sl=?, pd_zje=?, a_name=? WHERE id=?",
            {counted, countDifference(r.number(0, "pd_dj"), counted, r.number(0, "kc_sl"), totalDecimals), owner,
             lineId});
    writeLineCells(db, lineId, docNo, goods, cells, warehouseSn, owner);
    // Does nothing for an entered count that has no header yet, as the update then matches no row.
    updateCountTotals(db, docNo);
  });
}

// The number returned can differ from docNo, and the caller must go on with the returned one. No
// totals are written, since saveStocktake sums the lines when it creates the header.
QString moveCountScratch(db::Database& db, const QString& docNo, const QString& date, const QString& warehouseSn,
                         const QString& operatorName) {
  QString number = docNo;
  db::inTransaction(db, [&] {
    // Another operator's lines hold the number: this operator's go to a fresh one.
    if (docNoTaken(db, "qmx_kcpdsp", "gl_djh", number)) {
      number = newDocNoForDate(db, "qmx_kcpdsp", "gl_djh", "PD", date);
      // Lines already entered move to the new number before insertLines runs, because its check
      // for goods already counted looks under that number.
      db.exec("UPDATE qmx_kcpdsp SET gl_djh=? WHERE gl_djh=? AND a_name=?", {number, docNo, operatorName});
      db.exec("UPDATE qmx_kcpdspmx SET gl_djh=? WHERE gl_djh=? AND a_name=?", {number, docNo, operatorName});
    }
    insertLines(db, number, warehouseSn, operatorName);
  });
  return number;
}

// Stays on the given number even when other operators have lines there, and refreshes the totals
// of the header after the lines are in.
void moveCountScratchToPending(db::Database& db, const QString& docNo, const QString& warehouseSn,
                               const QString& operatorName) {
  db::inTransaction(db, [&] {
    insertLines(db, docNo, warehouseSn, operatorName);
    updateCountTotals(db, docNo);
  });
}

void updateCountTotals(db::Database& db, const QString& docNo) {
  const CountTotals t = countTotals(db, docNo);
  // The status condition leaves an audited header (status 1) unchanged; a null status counts as 0.
  db.exec("UPDATE qmx_kcpd SET pd_sl=?, kc_sl=? WHERE gl_djh=? AND coalesce(pd_status,0)=0", {t.counted, t.book, docNo});
}

// Header totals are not touched here; updateCountTotals works them out from the lines that remain.
void deleteCountGoods(db::Database& db, const QString& docNo, const QString& goodsSn) {
  db::inTransaction(db, [&] {
    db.exec("DELETE FROM qmx_kcpdspmx WHERE gl_djh=? AND g_sn=?", {docNo, goodsSn});
    db.exec("DELETE FROM qmx_kcpdsp WHERE gl_djh=? AND g_sn=?", {docNo, goodsSn});
  });
}

db::ResultSet countLines(db::Database& db, const QString& docNo, const QString& operatorName) {
  return db.query("SELECT b.*, b.pd_sl-b.kc_sl AS cysl, a.g_name, a.g_jm, a.dw_name, a.gg_name, a.color_name "
                  "FROM qmx_kcpdsp b JOIN qmx_goods a ON a.g_sn=b.g_sn WHERE b.gl_djh=? AND b.a_name=? ORDER BY b.id",
                  {docNo, operatorName});
}

// Sums the lines of every operator under the number, and gives 0 and 0 when there are none.
CountTotals countTotals(db::Database& db, const QString& docNo) {
  const auto r = db.query("SELECT coalesce(sum(pd_sl),0) AS c, coalesce(sum(kc_sl),0) AS b FROM qmx_kcpdsp WHERE gl_djh=?",
                          {docNo});
  return {r.number(0, "c"), r.number(0, "b")};
}

QString saveStocktake(db::Database& db, const StocktakeSave& in) {
  QString number = in.proposedNo;
  db::inTransaction(db, [&] {
    posting::refuseStocktakeSave(db, number, in.date, in.warehouseSn);
    // A header alone is enough to make the number used, even if no line holds it.
    if (docNoTaken(db, "qmx_kcpdsp", "gl_djh", number) ||
        db.scalar("SELECT count(*) FROM qmx_kcpd WHERE gl_djh=?", {number}).toInt() > 0) {
      const QString fresh = newDocNoForDate(db, "qmx_kcpdsp", "gl_djh", "PD", in.date);
      db.exec("UPDATE qmx_kcpdsp SET gl_djh=? WHERE gl_djh=? AND a_name=?", {fresh, number, in.operatorName});
      db.exec("UPDATE qmx_kcpdspmx SET gl_djh=? WHERE gl_djh=? AND a_name=?", {fresh, number, in.operatorName});
      number = fresh;
    }
    // Must follow the renumbering, so that the sums cover the lines under the final number and not
    // those left on the old one.
    const CountTotals t = countTotals(db, number);
    // Status 0 makes the count pending: updateCountTotals can still change it, and stocktakeQuery
    // does not list it.
    db::insertRow(db, "qmx_kcpd",
                  {{"gl_djh", number}, {"pd_sl", t.counted}, {"kc_sl", t.book}, {"pd_status", 0}, {"pd_rq", in.date},
                   {"pd_note", in.note}, {"pd_checker", QString()}, {"pd_chkrq", QString()},
                   {"ck_sn", in.warehouseSn}, {"u_sn", in.handlerSn}, {"a_name", in.operatorName}});
  });
  return number;
}

}  // namespace stock
