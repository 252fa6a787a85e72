/*
 * Works out what a purchase line still has open per colour-and-size cell and turns it into
 * stock-in lines. One path runs from openPurchaseLines and openCells through addStockInScratch,
 * which fills the operator's scratch rows, to moveStockInScratch, which writes them into qmx_rksp
 * and qmx_rkspmx; receiveWholeOrder writes there directly. The purchase line's id2 ties the stages
 * together and is kept as id3 in the scratch row. A line's quantity is the sum of its cells above
 * 0, and only those cells are stored, so the two agree.
 */
#include "posting/stockin_lines.h"

#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "core/services/codes.h"
#include "core/services/oplog.h"
#include "platform/base/usererror.h"

namespace posting {

namespace {

// id2 0 is excluded, so asking for 0 finds nothing; if several rows share an id2, the lowest id
// wins.
constexpr auto kPurchaseLine = R"(SELECT p.id, p.j_sn, p.g_sn, p.jh_sl, p.jh_rksl FROM qmx_jhsp p
JOIN qmx_jhd h ON h.j_sn=p.j_sn AND h.j_status=1 WHERE p.id2=? AND p.id2<>0 ORDER BY p.id LIMIT 1)";
constexpr auto kOrdered = R"(SELECT m.color_sn, m.cm_sn, sum(m.t_sl) FROM qmx_jhspmx m
JOIN qmx_jhsp p ON p.id=m.tid WHERE p.id2=? AND p.id2<>0 GROUP BY m.color_sn, m.cm_sn ORDER BY m.color_sn, m.cm_sn)";
// Cells of every stock-in line of the purchase line, pending or audited.
constexpr auto kTakenIn = R"(SELECT m.color_sn, m.cm_sn, sum(m.t_sl) FROM qmx_rkspmx m
JOIN qmx_rksp s ON s.id=m.tid WHERE s.id2=? GROUP BY m.color_sn, m.cm_sn)";

// Reads by position, so a query passed in has to select colour, size and quantity in that order.
std::vector<CellQty> cellsOf(const db::ResultSet& rs) {
  std::vector<CellQty> out;
  for (const auto& r : rs.rows) out.push_back({r[0].toString(), r[1].toString(), r[2].toDouble()});
  return out;
}

// Size comes before colour here and in kLineCell, while cellsOf fills colour first. Both are
// codes, so the order of the arguments needs care.
constexpr auto kScratchCell =
    "INSERT INTO qmx_tempspxfmx (g_sn, cm_sn, color_sn, t_sl, a_name, tid) VALUES (?, ?, ?, ?, ?, ?)";
constexpr auto kLineCell =
    "INSERT INTO qmx_rkspmx (gl_djh, g_sn, cm_sn, color_sn, t_sl, a_name, tid) VALUES (?, ?, ?, ?, ?, ?, ?)";

// A cell at 0 or below is never stored.
bool kept(const CellQty& c) { return c.qty > 0; }

// Ends inside the WHERE clause so that openPurchaseLines can append its class filter and the
// order. A line is open while jh_sl exceeds jh_rksl plus jh_qxsl: 10 against 6 and 4 is closed, as
// 10 is not above 10.
constexpr auto kOpenLines = R"(SELECT p.id2, p.j_sn, p.g_sn, g.g_name, g.dw_name, g.gg_name, p.jh_sl, p.jh_rksl,
  g.g_jm, g.g_sptm, g.color_name FROM qmx_jhsp p JOIN qmx_jhd h ON h.j_sn=p.j_sn AND h.j_status=1
  JOIN qmx_goods g ON g.g_sn=p.g_sn
WHERE h.ck_sn=? AND h.ghs_sn=? AND coalesce(g.g_jy,0)=0 AND p.g_sn<>? AND p.id2<>0
  AND p.jh_sl>coalesce(p.jh_rksl,0)+coalesce(p.jh_qxsl,0))";

constexpr auto kNewLine = "INSERT INTO qmx_rksp (gl_djh, rk_sl, g_sn, a_name, j_sn, id2, t_jhrq) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id";

// Uses only the goods, receipt number and id2 of p, so callers may leave its quantities out. It
// opens no transaction itself; the callers hold one, which keeps a line and its cells together.
void writeLine(db::Database& db, const QString& docNo, const QString& operatorName, const PurchaseLine& p,
               const StockInLine& line) {
  const qint64 id =
      db.scalar(kNewLine, {docNo, line.quantity(), p.goodsSn, operatorName, p.receiptNo, p.id2, line.deliveryDate})
          .toLongLong();
  db.exec("UPDATE qmx_rksp SET tid=id WHERE id=?", {id});
  for (const CellQty& c : line.cells)
    if (c.qty > 0) db.exec(kLineCell, {docNo, p.goodsSn, c.sizeSn, c.colorSn, c.qty, operatorName, id});
}

// The entry's number, or the next one of the date when another operator's
// working rows hold it.
QString entryNumber(db::Database& db, const QString& operatorName, const QString& docNo, const QString& date) {
  // A NULL a_name counts as another operator. The operator's own rows under docNo do not force a
  // new number.
  const bool taken =
      db.scalar("SELECT count(*) FROM qmx_rksp WHERE gl_djh=? AND (a_name IS NULL OR a_name<>?)", {docNo, operatorName})
          .toInt() > 0;
  return taken ? newDocNoForDate(db, QStringLiteral("qmx_rksp"), QStringLiteral("gl_djh"), QStringLiteral("RK"), date)
               : docNo;
}

// Touches pending headers only; when the number has no header yet, nothing changes.
void refreshPendingTotal(db::Database& db, const QString& docNo) {
  db.exec("UPDATE qmx_rkd SET rk_zsl=(SELECT coalesce(sum(rk_sl),0) FROM qmx_rksp WHERE gl_djh=? AND g_sn<>?) "
          "WHERE gl_djh=? AND coalesce(rk_status,0)=0",
          {docNo, documents::kPlaceholderGoods, docNo});
}

}  // namespace

// Cells of 3, -2 and 4 give 7, not 5: the negative one is left out here just as it is when cells
// are stored.
double StockInLine::quantity() const {
  double sum = 0;
  for (const CellQty& c : cells)
    if (kept(c)) sum += c.qty;
  return sum;
}

// Gives nullopt when id2 is unknown or 0, or when the purchase document is not in status 1.
std::optional<PurchaseLine> purchaseLineOf(db::Database& db, qint64 id2) {
  const auto r = db.query(kPurchaseLine, {id2});
  if (r.empty()) return std::nullopt;
  return PurchaseLine{id2, r.text(0, "j_sn"), r.text(0, "g_sn"), r.number(0, "jh_sl"), r.number(0, "jh_rksl")};
}

std::vector<CellQty> orderedCells(db::Database& db, qint64 id2) { return cellsOf(db.query(kOrdered, {id2})); }

// Subtracts what stock-in lines hold from what was ordered, cell by cell. Ordered M 5 and L 2,
// with M 3 and L 4 taken in, leaves M 2; L at -2 is dropped and does not lower M. Cells taken in
// but not ordered are ignored, and scratch rows are not counted.
std::vector<CellQty> openCells(db::Database& db, qint64 id2) {
  std::vector<CellQty> open = orderedCells(db, id2);
  for (const CellQty& t : cellsOf(db.query(kTakenIn, {id2})))
    for (CellQty& o : open)
      if (o.colorSn == t.colorSn && o.sizeSn == t.sizeSn) o.qty -= t.qty;
  std::erase_if(open, [](const CellQty& c) { return !kept(c); });
  return open;
}

std::vector<CellQty> cellsOfStockInLine(db::Database& db, qint64 lineId) {
  return cellsOf(db.query("SELECT color_sn, cm_sn, t_sl FROM qmx_rkspmx WHERE tid=? ORDER BY id", {lineId}));
}
std::vector<CellQty> cellsOfStockInScratch(db::Database& db, qint64 scratchId) {
  return cellsOf(db.query("SELECT color_sn, cm_sn, t_sl FROM qmx_tempspxfmx WHERE tid=? ORDER BY id", {scratchId}));
}

// id3 keeps the purchase line's id2 and t_zp its receipt number; moveStockInScratch reads both
// back to build the stock-in line.
qint64 addStockInScratch(db::Database& db, const QString& operatorName, const PurchaseLine& p,
                         const StockInLine& line) {
  qint64 id = 0;
  db::inTransaction(db, [&] {
    id = db.scalar("INSERT INTO qmx_tempspxf (g_sn, ts_sl, a_name, id3, t_zp, t_ph, t_jhrq) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id",
                   {p.goodsSn, line.quantity(), operatorName, p.id2, p.receiptNo, p.receiptNo, line.deliveryDate})
             .toLongLong();
    for (const CellQty& c : line.cells)
      if (kept(c)) db.exec(kScratchCell, {p.goodsSn, c.sizeSn, c.colorSn, c.qty, operatorName, id});
  });
  return id;
}

void updateStockInScratch(db::Database& db, qint64 scratchId, const StockInLine& line) {
  db::inTransaction(db, [&] {
    const auto s = db.query("SELECT g_sn, a_name FROM qmx_tempspxf WHERE id=?", {scratchId});
    if (s.empty()) throw UserError(QStringLiteral("该商品已被删除，请重新选择！"));
    db.exec("UPDATE qmx_tempspxf SET ts_sl=?, t_jhrq=? WHERE id=?", {line.quantity(), line.deliveryDate, scratchId});
    // Cells are replaced as a whole, so one that is missing from line disappears.
    db.exec("DELETE FROM qmx_tempspxfmx WHERE tid=?", {scratchId});
    for (const CellQty& c : line.cells)
      if (kept(c)) db.exec(kScratchCell, {s.value(0, "g_sn"), c.sizeSn, c.colorSn, c.qty, s.value(0, "a_name"), scratchId});
  });
}

// Accepts working and pending lines alike; only a header with rk_status 1 refuses the change.
// Without takeOver the line keeps its owner. The cells get the same name as the line, because
// working rows are found by number and operator in both tables.
void updateStockInLine(db::Database& db, qint64 lineId, const QString& operatorName, const StockInLine& line,
                       bool takeOver) {
  db::inTransaction(db, [&] {
    const auto l = db.query("SELECT gl_djh, g_sn, a_name FROM qmx_rksp WHERE id=?", {lineId});
    if (l.empty()) throw UserError(QStringLiteral("该商品已被删除，请重新选择！"));
    const QString docNo = l.text(0, "gl_djh");
    if (db.scalar("SELECT count(*) FROM qmx_rkd WHERE gl_djh=? AND rk_status=1", {docNo}).toInt() > 0)
      throw UserError(QStringLiteral("单据") + docNo + QStringLiteral("已审核，不能修改！"));
    const QString owner = takeOver ? operatorName : l.text(0, "a_name");
    db::updateRow(db, "qmx_rksp",
                  {{"rk_sl", line.quantity()}, {"t_jhrq", line.deliveryDate}, {"a_name", owner}, {"tid", lineId}},
                  "id", lineId);
    db.exec("DELETE FROM qmx_rkspmx WHERE tid=?", {lineId});
    for (const CellQty& c : line.cells)
      if (kept(c)) db.exec(kLineCell, {docNo, l.value(0, "g_sn"), c.sizeSn, c.colorSn, c.qty, owner, lineId});
    // Runs after the line is updated, so the sum includes the new quantity.
    refreshPendingTotal(db, docNo);
  });
}

db::ResultSet openPurchaseLines(db::Database& db, const QString& warehouseSn, const QString& supplierSn,
                                const QString& classSn) {
  db::Statement s{QString::fromLatin1(kOpenLines), {warehouseSn, supplierSn, documents::kPlaceholderGoods}};
  if (!classSn.isEmpty()) s.add(QStringLiteral(" AND g.gc_sn=?"), {classSn});
  s.add(QStringLiteral(" ORDER BY p.j_sn, p.g_sn, p.id"));
  return db.query(s);
}

// The scratch is searched for this operator only, the document for lines of any operator.
bool stockInHolds(db::Database& db, const QString& operatorName, qint64 id2, const QString& docNo) {
  return db.scalar("SELECT count(*) FROM qmx_tempspxf WHERE a_name=? AND id3=?", {operatorName, id2}).toInt() > 0 ||
         db.scalar("SELECT count(*) FROM qmx_rksp WHERE gl_djh=? AND id2=?", {docNo, id2}).toInt() > 0;
}

db::ResultSet stockInScratchLines(db::Database& db, const QString& operatorName) {
  return db.query("SELECT t.id, t.g_sn, g.g_name, g.dw_name, t.ts_sl, t.id3, t.t_zp, t.t_jhrq FROM qmx_tempspxf t "
                  "LEFT JOIN qmx_goods g ON g.g_sn=t.g_sn WHERE t.a_name=? ORDER BY t.id",
                  {operatorName});
}

void deleteStockInScratch(db::Database& db, qint64 scratchId) {
  db::inTransaction(db, [&] {
    db.exec("DELETE FROM qmx_tempspxfmx WHERE tid=?", {scratchId});
    db.exec("DELETE FROM qmx_tempspxf WHERE id=?", {scratchId});
  });
}

QString moveStockInScratch(db::Database& db, const QString& operatorName, const QString& docNo, const QString& date,
                           qint64 headerId) {
  QString target;
  db::inTransaction(db, [&] {
    // With a headerId the lines join that saved document, and docNo and date are not used.
    if (headerId) {
      const auto h = db.query("SELECT gl_djh FROM qmx_rkd WHERE id=? AND coalesce(rk_status,0)=0", {headerId});
      if (h.empty()) throw UserError(QStringLiteral("单据不存在或已审核，不能修改！"));
      target = h.text(0, "gl_djh");
    } else {
      target = entryNumber(db, operatorName, docNo, date);
    }
    const auto scratch = stockInScratchLines(db, operatorName);
    for (int i = 0; i < scratch.size(); ++i) {
      const qint64 id2 = scratch.value(i, "id3").toLongLong();
      // Checked again for each row, after the earlier ones were written, so two scratch rows for
      // one purchase line give one stock-in line and the first wins.
      if (db.scalar("SELECT count(*) FROM qmx_rksp WHERE gl_djh=? AND id2=?", {target, id2}).toInt() > 0) continue;
      const PurchaseLine p{id2, scratch.text(i, "t_zp"), scratch.text(i, "g_sn")};
      writeLine(db, target, operatorName, p,
                {scratch.text(i, "t_jhrq"), cellsOfStockInScratch(db, scratch.value(i, "id").toLongLong())});
    }
    // Has to follow the loop, which still reads each line's cells from the scratch.
    clearTempLines(db, operatorName);
    if (headerId) refreshPendingTotal(db, target);
  });
  return target;
}

QString receiveWholeOrder(db::Database& db, const QString& operatorName, const QString& receiptNo,
                          const QString& docNo, const QString& date) {
  QString target;
  db::inTransaction(db, [&] {
    target = entryNumber(db, operatorName, docNo, date);
    // The operator's earlier lines go first because openCells counts them as taken in: filling the
    // same order a second time would otherwise find those cells closed.
    db.exec("DELETE FROM qmx_rkspmx WHERE gl_djh=? AND a_name=?", {target, operatorName});
    db.exec("DELETE FROM qmx_rksp WHERE gl_djh=? AND a_name=?", {target, operatorName});
    const auto lines = db.query(
        "SELECT p.id2, p.g_sn FROM qmx_jhsp p JOIN qmx_jhd h ON h.j_sn=p.j_sn AND h.j_status=1 WHERE p.j_sn=? "
        "AND p.g_sn<>? AND p.id2<>0 AND p.jh_sl>coalesce(p.jh_rksl,0)+coalesce(p.jh_qxsl,0) ORDER BY p.id",
        {receiptNo, documents::kPlaceholderGoods});
    for (const auto& l : lines.rows) {
      const StockInLine line{date, openCells(db, l[0].toLongLong())};
      // Other stock-in lines can hold every cell of a purchase line that still passes the quantity
      // test above; no empty line is written for it.
      if (line.quantity() <= 0) continue;
      writeLine(db, target, operatorName, {l[0].toLongLong(), receiptNo, l[1].toString()}, line);
    }
  });
  return target;
}

}  // namespace posting
