/*
 * Reads and writes the lines of a stock-in, or of a stock-out when given its kind, each tied to
 * one source line by id2. Names turns the kind into checked table and column names, from which the
 * statements are put together, while values are bound. Picked lines wait in the operator's scratch
 * rows until moveStockInScratch writes them into the document; receiveWholeOrder goes around the
 * scratch and writes what openCells finds still open. On both ways a line's quantity is the sum of
 * its positive cells, and the cells find their line by tid.
 */
#include "posting/store/stockin_lines.h"

#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "core/services/codes.h"
#include "core/services/oplog.h"
#include "platform/base/usererror.h"
#include "posting/kinds/stockin_posting.h"
#include "posting/kinds/stockout_posting.h"

namespace posting {

namespace {

// A prefix without a document kind throws std::logic_error, not the UserError that carries a
// message for the window.
const documents::TDocKind& kindOf(const QString& prefix) {
  const documents::TDocKind* k = documents::kindByPrefix(prefix);
  if (!k) throw std::logic_error("no document kind " + prefix.toStdString());
  return *k;
}

// The follower's tables and columns (its header h, lines s, cells m) and
// those of its source (header and lines p), each checked once.
struct Names {
  QString prefix, head, status, total, lines, qty, sourceNo, cells;
  QString srcHead, srcHeadNo, srcStatus, srcPartner, srcLines, srcNumber, srcQty, done, writtenOff, srcCells;
  explicit Names(const followup::Kind& k) : prefix(k.prefix) {
    const documents::TDocKind& d = kindOf(k.prefix);
    const documents::TDocKind& src = kindOf(k.sourcePrefix);
    // Table and column names can't be bound as values, so each passes db::checkedName before a
    // statement is built with it. A member added above has to be listed here too, or it stays
    // empty.
    for (auto [to, from] : std::initializer_list<std::pair<QString*, QString>>{
             {&head, d.header.table},         {&status, d.header.status},       {&total, d.header.quantityTotal},
             {&lines, d.lines.table},         {&qty, d.lines.quantity},         {&sourceNo, d.follows.lineColumn},
             {&cells, d.sizes.table},         {&srcHead, src.header.table},     {&srcHeadNo, src.header.number},
             {&srcStatus, src.header.status}, {&srcPartner, src.header.partner}, {&srcLines, src.lines.table},
             {&srcNumber, src.lines.number},  {&srcQty, src.lines.quantity},    {&done, k.done},
             {&writtenOff, k.writtenOff},     {&srcCells, src.sizes.table}})
      *to = db::checkedName(from);
  }
  // The source line p joined to its audited header h.
  QString auditedSource() const {
    return QStringLiteral("%1 p JOIN %2 h ON h.%3=p.%4 AND h.%5=1").arg(srcLines, srcHead, srcHeadNo, srcNumber, srcStatus);
  }
  // Null counts as 0 for both subtracted columns. With 10 ordered and 6 done, 4 written off closes
  // the line (10>10 fails), while 3 leaves it open (10>9). The alias p is the one auditedSource
  // gives the line.
  QString stillOpen() const {
    return QStringLiteral("p.%1>coalesce(p.%2,0)+coalesce(p.%3,0)").arg(srcQty, done, writtenOff);
  }
};

// Both sets are built on the first call and kept for the rest of the run, so the returned
// reference stays valid. Every prefix but the stock-out's gets the stock-in's names, so a third
// kind needs a set of its own here.
const Names& names(const followup::Kind& k) {
  static const Names in(stockInKind()), out(stockout::stockOutKind());
  return k.prefix == out.prefix ? out : in;
}

// Reads the columns by position: a query handed in must select colour, size and quantity in that
// order.
std::vector<CellQty> cellsOf(const db::ResultSet& rs) {
  std::vector<CellQty> out;
  for (const auto& r : rs.rows) out.push_back({r[0].toString(), r[1].toString(), r[2].toDouble()});
  return out;
}

// Size stands before colour here and in lineCellSql, the reverse of the order cellsOf reads.
// Whoever binds the values has to pass sizeSn first, or the two codes change places in the stored
// cell.
constexpr auto kScratchCell =
    "INSERT INTO qmx_tempspxfmx (g_sn, cm_sn, color_sn, t_sl, a_name, tid) VALUES (?, ?, ?, ?, ?, ?)";
QString lineCellSql(const Names& n) {
  return QStringLiteral("INSERT INTO %1 (gl_djh, g_sn, cm_sn, color_sn, t_sl, a_name, tid) VALUES (?, ?, ?, ?, ?, ?, ?)")
      .arg(n.cells);
}

// A cell at 0 or below is never stored.
bool kept(const CellQty& c) { return c.qty > 0; }

// Runs inside the caller's transaction, so a failure in a cell takes the line back with it. Of the
// purchase line only goodsSn, receiptNo and id2 are read; the ordered and received quantities may
// be left at 0.
void writeLine(db::Database& db, const Names& n, const QString& docNo, const QString& operatorName,
               const PurchaseLine& p, const StockInLine& line) {
  const qint64 id = db.scalar(QStringLiteral("INSERT INTO %1 (gl_djh, %2, g_sn, a_name, %3, id2, t_jhrq) "
                                             "VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id")
                                  .arg(n.lines, n.qty, n.sourceNo),
                              {docNo, line.quantity(), p.goodsSn, operatorName, p.receiptNo, p.id2, line.deliveryDate})
                        .toLongLong();
  // The id is known only after the insert, so tid follows in a second statement. The cells below
  // carry the same id in their own tid.
  db.exec(QStringLiteral("UPDATE %1 SET tid=id WHERE id=?").arg(n.lines), {id});
  for (const CellQty& c : line.cells)
    if (kept(c)) db.exec(lineCellSql(n), {docNo, p.goodsSn, c.sizeSn, c.colorSn, c.qty, operatorName, id});
}

// The entry's number, or the next one of the date when another operator's
// working rows hold it.
QString entryNumber(db::Database& db, const Names& n, const QString& operatorName, const QString& docNo,
                    const QString& date) {
  // Rows without an owner count as another operator's. The null test is needed because a_name<>?
  // is not true for null. The operator's own rows don't make the number taken, so further lines go
  // under the same one.
  const bool taken =
      db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE gl_djh=? AND (a_name IS NULL OR a_name<>?)").arg(n.lines),
                {docNo, operatorName})
          .toInt() > 0;
  return taken ? newDocNoForDate(db, n.lines, QStringLiteral("gl_djh"), n.prefix, date) : docNo;
}

// Sums the lines afresh instead of adding a difference, so it must run after the lines are
// written. An audited header is left as it is, and working lines that have no header yet update
// nothing.
void refreshPendingTotal(db::Database& db, const Names& n, const QString& docNo) {
  db.exec(QStringLiteral("UPDATE %1 SET %2=(SELECT coalesce(sum(%3),0) FROM %4 WHERE gl_djh=? AND g_sn<>?) "
                         "WHERE gl_djh=? AND coalesce(%5,0)=0")
              .arg(n.head, n.total, n.qty, n.lines, n.status),
          {docNo, documents::kPlaceholderGoods, docNo});
}

}  // namespace

// Cells of 3, 0 and -2 give 3: the sum skips the cells the writers don't store, so the line's
// quantity agrees with its stored cells.
double StockInLine::quantity() const {
  double sum = 0;
  for (const CellQty& c : cells)
    if (kept(c)) sum += c.qty;
  return sum;
}

// An id2 of 0 finds nothing, and where several rows share an id2 the one with the lowest id is
// taken.
std::optional<PurchaseLine> purchaseLineOf(db::Database& db, qint64 id2, const followup::Kind& k) {
  const Names& n = names(k);
  const auto r = db.query(QStringLiteral("SELECT p.%1 AS src_no, p.g_sn, p.%2 AS qty, p.%3 AS done FROM %4 "
                                         "WHERE p.id2=? AND p.id2<>0 ORDER BY p.id LIMIT 1")
                              .arg(n.srcNumber, n.srcQty, n.done, n.auditedSource()),
                          {id2});
  if (r.empty()) return std::nullopt;
  return PurchaseLine{id2, r.text(0, "src_no"), r.text(0, "g_sn"), r.number(0, "qty"), r.number(0, "done")};
}

// Cells stored more than once for a colour and size are added up into one. The source header is
// not joined, so an unaudited source gives its cells as well.
std::vector<CellQty> orderedCells(db::Database& db, qint64 id2, const followup::Kind& k) {
  const Names& n = names(k);
  return cellsOf(db.query(QStringLiteral("SELECT m.color_sn, m.cm_sn, sum(m.t_sl) FROM %1 m JOIN %2 p ON p.id=m.tid "
                                         "WHERE p.id2=? AND p.id2<>0 GROUP BY m.color_sn, m.cm_sn "
                                         "ORDER BY m.color_sn, m.cm_sn")
                              .arg(n.srcCells, n.srcLines),
                          {id2}));
}

// With 5 of one size and 2 of another ordered, and 3 and 2 of them held by lines of this id2, the
// first stays with 2 and the second drops out. A line being edited is among those holding cells,
// so its own quantity is already taken off. A held cell that was never ordered changes nothing.
std::vector<CellQty> openCells(db::Database& db, qint64 id2, const followup::Kind& k) {
  const Names& n = names(k);
  std::vector<CellQty> open = orderedCells(db, id2, k);
  // Matched by the source line, never by goods: a goods on two lines keeps its cells apart.
  const auto taken = db.query(QStringLiteral("SELECT m.color_sn, m.cm_sn, sum(m.t_sl) FROM %1 m JOIN %2 s ON s.id=m.tid "
                                             "WHERE s.id2=? GROUP BY m.color_sn, m.cm_sn")
                                  .arg(n.cells, n.lines),
                              {id2});
  for (const CellQty& t : cellsOf(taken))
    for (CellQty& o : open)
      if (o.colorSn == t.colorSn && o.sizeSn == t.sizeSn) o.qty -= t.qty;
  std::erase_if(open, [](const CellQty& c) { return !kept(c); });
  return open;
}

std::vector<CellQty> cellsOfStockInLine(db::Database& db, qint64 lineId, const followup::Kind& k) {
  return cellsOf(db.query(
      QStringLiteral("SELECT color_sn, cm_sn, t_sl FROM %1 WHERE tid=? ORDER BY id").arg(names(k).cells), {lineId}));
}
std::vector<CellQty> cellsOfStockInScratch(db::Database& db, qint64 scratchId) {
  return cellsOf(db.query("SELECT color_sn, cm_sn, t_sl FROM qmx_tempspxfmx WHERE tid=? ORDER BY id", {scratchId}));
}

// Line and cells go in together, so no scratch line is left with a quantity its cells don't
// account for. moveStockInScratch reads id3 back as the id2 and t_zp as the receipt number, so
// both have to be filled here.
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
    // Goods and owner are read first because the new cells repeat them. A scratch line that is
    // gone throws before anything is written.
    const auto s = db.query("SELECT g_sn, a_name FROM qmx_tempspxf WHERE id=?", {scratchId});
    if (s.empty()) throw UserError(QStringLiteral("该商品已被删除，请重新选择！"));
    db.exec("UPDATE qmx_tempspxf SET ts_sl=?, t_jhrq=? WHERE id=?", {line.quantity(), line.deliveryDate, scratchId});
    db.exec("DELETE FROM qmx_tempspxfmx WHERE tid=?", {scratchId});
    for (const CellQty& c : line.cells)
      if (kept(c)) db.exec(kScratchCell, {s.value(0, "g_sn"), c.sizeSn, c.colorSn, c.qty, s.value(0, "a_name"), scratchId});
  });
}

void updateStockInLine(db::Database& db, qint64 lineId, const QString& operatorName, const StockInLine& line,
                       bool takeOver, const followup::Kind& k) {
  const Names& n = names(k);
  db::inTransaction(db, [&] {
    const auto l = db.query(QStringLiteral("SELECT gl_djh, g_sn, a_name FROM %1 WHERE id=?").arg(n.lines), {lineId});
    if (l.empty()) throw UserError(QStringLiteral("该商品已被删除，请重新选择！"));
    const QString docNo = l.text(0, "gl_djh");
    // A working line has no header yet, so the count is 0 and the change goes through; so does
    // that of a pending document. Only a header with status 1 stops it.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE gl_djh=? AND %2=1").arg(n.head, n.status), {docNo})
            .toInt() > 0)
      throw UserError(QStringLiteral("单据") + docNo + QStringLiteral("已审核，不能修改！"));
    // Line and cells get the same owner. receiveWholeOrder deletes both by number and a_name, so
    // differing owners would leave cells behind without their line.
    const QString owner = takeOver ? operatorName : l.text(0, "a_name");
    db::updateRow(db, n.lines,
                  {{n.qty, line.quantity()}, {"t_jhrq", line.deliveryDate}, {"a_name", owner}, {"tid", lineId}}, "id",
                  lineId);
    db.exec(QStringLiteral("DELETE FROM %1 WHERE tid=?").arg(n.cells), {lineId});
    for (const CellQty& c : line.cells)
      if (kept(c)) db.exec(lineCellSql(n), {docNo, l.value(0, "g_sn"), c.sizeSn, c.colorSn, c.qty, owner, lineId});
    refreshPendingTotal(db, n, docNo);
  });
}

db::ResultSet openPurchaseLines(db::Database& db, const QString& warehouseSn, const QString& supplierSn,
                                const QString& classSn, const followup::Kind& k) {
  const Names& n = names(k);
  // The inner join drops a line whose goods row is missing. A null g_jy counts as active, and
  // lines with an id2 of 0 are left out because a stock-in line could not refer back to them.
  db::Statement s{QStringLiteral("SELECT p.id2, p.%1 AS j_sn, p.g_sn, g.g_name, g.dw_name, g.gg_name, p.%2 AS jh_sl, "
                                 "p.%3 AS jh_rksl, g.g_jm, g.g_sptm, g.color_name FROM %4 "
                                 "JOIN qmx_goods g ON g.g_sn=p.g_sn WHERE h.ck_sn=? AND h.%5=? "
                                 "AND coalesce(g.g_jy,0)=0 AND p.g_sn<>? AND p.id2<>0 AND %6")
                      .arg(n.srcNumber, n.srcQty, n.done, n.auditedSource(), n.srcPartner, n.stillOpen()),
                  {warehouseSn, supplierSn, documents::kPlaceholderGoods}};
  // The class filter has to be added before the ORDER BY that follows it.
  if (!classSn.isEmpty()) s.add(QStringLiteral(" AND g.gc_sn=?"), {classSn});
  s.add(QStringLiteral(" ORDER BY p.%1, p.g_sn, p.id").arg(n.srcNumber));
  return db.query(s);
}

// The scratch keeps the purchase line's id2 in id3, the document in id2, hence two different
// conditions. The scratch is searched for this operator only, the document for anyone's lines
// under the number.
bool stockInHolds(db::Database& db, const QString& operatorName, qint64 id2, const QString& docNo,
                  const followup::Kind& k) {
  return db.scalar("SELECT count(*) FROM qmx_tempspxf WHERE a_name=? AND id3=?", {operatorName, id2}).toInt() > 0 ||
         db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE gl_djh=? AND id2=?").arg(names(k).lines), {docNo, id2})
                 .toInt() > 0;
}

// The left join keeps a scratch line whose goods row is gone, with empty name and unit.
// moveStockInScratch works from this list, so an inner join would make it pass over such a line.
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
                           qint64 headerId, const followup::Kind& k) {
  const Names& n = names(k);
  QString target;
  db::inTransaction(db, [&] {
    // A given header must still be pending, which is tested within the transaction that writes the
    // lines. Without one the number may change in entryNumber, so the caller has to go on with the
    // returned number.
    if (headerId) {
      const auto h = db.query(
          QStringLiteral("SELECT gl_djh FROM %1 WHERE id=? AND coalesce(%2,0)=0").arg(n.head, n.status), {headerId});
      if (h.empty()) throw UserError(QStringLiteral("单据不存在或已审核，不能修改！"));
      target = h.text(0, "gl_djh");
    } else {
      target = entryNumber(db, n, operatorName, docNo, date);
    }
    const auto scratch = stockInScratchLines(db, operatorName);
    for (int i = 0; i < scratch.size(); ++i) {
      const qint64 id2 = scratch.value(i, "id3").toLongLong();
      // Asked anew for each scratch line, after the earlier ones are written. Two scratch lines of
      // the same purchase line therefore give one document line: the second finds the first and is
      // passed over.
      if (db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE gl_djh=? AND id2=?").arg(n.lines), {target, id2})
              .toInt() > 0)
        continue;
      const PurchaseLine p{id2, scratch.text(i, "t_zp"), scratch.text(i, "g_sn")};
      writeLine(db, n, target, operatorName, p,
                {scratch.text(i, "t_jhrq"), cellsOfStockInScratch(db, scratch.value(i, "id").toLongLong())});
    }
    // Has to stay behind the loop, which still reads the cells of each scratch line.
    clearTempLines(db, operatorName);
    if (headerId) refreshPendingTotal(db, n, target);
  });
  return target;
}

QString receiveWholeOrder(db::Database& db, const QString& operatorName, const QString& receiptNo,
                          const QString& docNo, const QString& date, const followup::Kind& k) {
  const Names& n = names(k);
  QString target;
  db::inTransaction(db, [&] {
    target = entryNumber(db, n, operatorName, docNo, date);
    // The operator's earlier rows must go before openCells runs, since it takes off what every
    // line holds. With 5 open and 5 already in the working lines, a second run would otherwise
    // find 0 and leave the line out.
    db.exec(QStringLiteral("DELETE FROM %1 WHERE gl_djh=? AND a_name=?").arg(n.cells), {target, operatorName});
    db.exec(QStringLiteral("DELETE FROM %1 WHERE gl_djh=? AND a_name=?").arg(n.lines), {target, operatorName});
    const auto lines = db.query(QStringLiteral("SELECT p.id2, p.g_sn FROM %1 WHERE p.%2=? AND p.g_sn<>? AND p.id2<>0 "
                                               "AND %3 ORDER BY p.id")
                                    .arg(n.auditedSource(), n.srcNumber, n.stillOpen()),
                                {receiptNo, documents::kPlaceholderGoods});
    for (const auto& l : lines.rows) {
      // Each line is what is still open of its own cells; one left at 0 is dropped.
      const StockInLine line{date, openCells(db, l[0].toLongLong(), k)};
      // The query above judges by the counters on the source line, openCells by the cells that
      // lines hold. A line can pass the first and still have nothing left, for instance when
      // pending documents hold all of it.
      if (line.quantity() <= 0) continue;
      writeLine(db, n, target, operatorName, {l[0].toLongLong(), receiptNo, l[1].toString()}, line);
    }
  });
  return target;
}

}  // namespace posting
