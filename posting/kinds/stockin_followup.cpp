/*
 * Scans, saves, audits and cancels documents that fulfil the lines of a source document, in either
 * stock direction, with a Kind supplying the tables, wording and switches. Scanning collects
 * working lines and cells under the operator's name, and saving puts a pending header on them.
 * Posting and cancelling are lists of steps run in one transaction over a header that must have
 * status 1. Both turn on the source line's done quantity, which the audit raises and the cancel
 * lowers, and which decides whether a source is open or closed. A document line finds its source
 * line by id2, goods and source number together.
 */
#include "posting/kinds/stockin_followup.h"

#include <functional>
#include <vector>

#include "core/db/statement.h"
#include "core/services/codes.h"
#include "core/documents/documents.h"
#include "core/services/oplog.h"
#include "core/services/rights.h"
#include "platform/base/usererror.h"
#include "posting/audit/auditframe.h"
#include "posting/store/documentstore.h"
#include "posting/ledgers/ledgerwriter.h"
#include "posting/ledgers/tempstock.h"

namespace posting::followup {

namespace {

// An unknown prefix is a programming error, hence a logic_error and not the UserError used for
// refusals.
const documents::TDocKind& kindOf(const QString& prefix) {
  const documents::TDocKind* k = documents::kindByPrefix(prefix);
  if (!k) throw std::logic_error("no document kind " + prefix.toStdString());
  return *k;
}

// The names every statement is built from, checked once: the document's
// header h, its lines s and cells m, the source's header and lines p.
struct Names {
  // Table and column names cannot be bound as parameters, so they are put into the SQL text and
  // must pass checkedName first.
  QString head, number, date, status, checker, checkDate, warehouse;
  QString lines, lineNumber, qty, sourceNo;
  QString cells, cellLine;
  QString srcHead, srcHeadNo, srcStatus, srcLines, srcNumber, srcQty, srcCells, srcCellLine;
  QString done, writtenOff, closed, remainder;
  // Each field is filled through the pair list below; a field added to the struct but not to the
  // list stays empty and breaks the statements that use it.
  explicit Names(const Kind& k) {
    const documents::TDocKind& d = kindOf(k.prefix);
    const documents::TDocKind& src = kindOf(k.sourcePrefix);
    for (auto [to, from] : std::initializer_list<std::pair<QString*, QString>>{
             {&head, d.header.table},         {&number, d.header.number},     {&date, d.header.date},
             {&status, d.header.status},      {&checker, d.header.checker},   {&checkDate, d.header.checkDate},
             {&warehouse, d.header.warehouse}, {&lines, d.lines.table},       {&lineNumber, d.lines.number},
             {&qty, d.lines.quantity},        {&sourceNo, d.follows.lineColumn}, {&cells, d.sizes.table},
             {&cellLine, d.sizes.line},       {&srcHead, src.header.table},   {&srcHeadNo, src.header.number},
             {&srcStatus, src.header.status}, {&srcLines, src.lines.table},   {&srcNumber, src.lines.number},
             {&srcQty, src.lines.quantity},   {&srcCells, src.sizes.table},   {&srcCellLine, src.sizes.line},
             {&done, k.done},                 {&writtenOff, k.writtenOff},    {&closed, k.closed},
             {&remainder, k.remainderLines}})
      *to = db::checkedName(from);
  }
};

// The audited document as its posting reads it once.
struct Doc {
  // A reference, so a Doc must not outlive the Kind it was read for; run keeps it within one call.
  const Kind& kind;
  Names n;
  QString docNo;
  PostingContext ctx;
  QString warehouse;
  QString date;
};

// Where several audited headers share the number, the callers use the first row, the one with the
// lowest id.
QString auditedHeader(const Names& n) {
  return QStringLiteral("SELECT id, %1, %2, %3 FROM %4 WHERE %5=? AND %6=1 ORDER BY id")
      .arg(n.warehouse, n.date, n.checker, n.head, n.number, n.status);
}

// Throws unless the header has status 1. An audit therefore has to mark the header before posting,
// and a cancel may clear the mark only afterwards.
Doc readDoc(db::Database& db, const Kind& k, const QString& docNo, const PostingContext& ctx) {
  Names n(k);
  const auto h = db.query(auditedHeader(n), {docNo});
  if (h.empty()) throw UserError(QStringLiteral("单据") + docNo + QStringLiteral("不存在或尚未审核，不能记账！"));
  const QString warehouse = h.text(0, n.warehouse), date = h.text(0, n.date).left(10);
  // Warehouse and date were taken out of the result first because their lookup needs n, which is
  // moved away here.
  return {k, std::move(n), docNo, ctx, warehouse, date};
}

// Quantities are compared with a margin below any quantity format, so that
// sums of fractions do not refuse what adds up exactly.
constexpr double kMargin = 1e-7;

// The first line whose source line is gone, not audited, or would end
// above its quantity.
QString overLine(const Names& n) {
  // With 10 ordered, 6 done and 1 written off, a line of 3 passes (10 >= 10) and a line of 4 is
  // reported. The done quantity must not include this document yet. The first arg call fills %1 to
  // %9 and the second %10 to %12, so the order of the names matters.
  return QStringLiteral(
             "SELECT s.%1 AS src_no, s.g_sn FROM %2 s WHERE s.%3=? AND s.g_sn<>? AND NOT EXISTS (SELECT 1 FROM %4 p "
             "JOIN %5 h ON h.%6=p.%7 AND h.%8=1 WHERE p.id2=s.id2 AND p.id2<>0 AND p.g_sn=s.g_sn AND p.%7=s.%1 "
             "AND p.%9+?>=coalesce(p.%10,0)+coalesce(p.%11,0)+coalesce(s.%12,0)) ORDER BY s.id LIMIT 1")
      .arg(n.sourceNo, n.lines, n.lineNumber, n.srcLines, n.srcHead, n.srcHeadNo, n.srcNumber, n.srcStatus, n.srcQty)
      .arg(n.done, n.writtenOff, n.qty);
}

// The first colour x size cell that would end above the cell of its source
// line, counting what audited documents of the kind took before.
QString overCell(const Names& n) {
  // The document's own number is left out of the quantity already taken, because its header is
  // marked audited by now and would count twice. If the source cell holds 5 and other audited
  // documents took 3, 2 may still go and 3 is refused. A missing source cell counts as 0.
  return QStringLiteral(
             "SELECT s.%1 AS src_no, s.g_sn FROM %2 m JOIN %3 s ON s.id=m.%4 AND s.%5=m.%5 "
             "JOIN %6 p ON p.id2=s.id2 AND p.id2<>0 AND p.g_sn=s.g_sn AND p.%7=s.%1 "
             "WHERE m.%5=? AND s.g_sn<>? GROUP BY s.id, s.%1, s.g_sn, p.id, p.id2, p.g_sn, m.color_sn, m.cm_sn "
             "HAVING sum(m.t_sl) > ? + coalesce((SELECT sum(o.t_sl) FROM %8 o WHERE o.%9=p.id "
             "AND o.color_sn=m.color_sn AND o.cm_sn=m.cm_sn),0) ")
             .arg(n.sourceNo, n.cells, n.lines, n.cellLine, n.lineNumber, n.srcLines, n.srcNumber, n.srcCells,
                  n.srcCellLine) +
         QStringLiteral(
             "- coalesce((SELECT sum(r.t_sl) FROM %1 r JOIN %2 rs ON rs.id=r.%3 JOIN %4 rh ON rh.%5=rs.%6 AND "
             "rh.%7=1 WHERE rs.id2=p.id2 AND rs.g_sn=p.g_sn AND rs.%6<>? AND r.color_sn=m.color_sn "
             "AND r.cm_sn=m.cm_sn),0) ORDER BY s.id LIMIT 1")
             .arg(n.cells, n.lines, n.cellLine, n.head, n.number, n.lineNumber, n.status);
}

QString overText(const Kind& k, const QString& sourceNo, const QString& goods) {
  return k.sourceName + QStringLiteral("【") + sourceNo + QStringLiteral("】的商品【") + goods +
         QStringLiteral("】\r\n\r\n已经完成") + k.verb + QStringLiteral("或") + k.verb + QStringLiteral("数量大于") +
         k.orderWord + QStringLiteral("数量或已经取消") + k.verb + QStringLiteral("，\r\n\r\n不能重复") + k.verb +
         QStringLiteral("，请检查！");
}

// The cell test runs only when all lines pass, and the first hit of either is reported. The cell
// statement needs the document number twice, first to select the cells and last to exclude the
// document from what was taken before.
void overStep(db::Database& db, const Doc& d) {
  auto over = db.query(overLine(d.n), {d.docNo, documents::kPlaceholderGoods, kMargin});
  if (over.empty()) over = db.query(overCell(d.n), {d.docNo, documents::kPlaceholderGoods, kMargin, d.docNo});
  if (!over.empty()) throw UserError(overText(d.kind, over.text(0, "src_no"), over.text(0, "g_sn")));
}

// The document's lines with their source line's price, in line order.
QString linesSql(const Names& n) {
  // A line without a matching source line drops out of this join; on an audit overStep has already
  // refused such a document. Columns g_sn and id2 appear on both sides, but the join makes them
  // equal.
  return QStringLiteral("SELECT s.g_sn, s.%1, s.%2, s.id2, p.* FROM %3 s "
                        "JOIN %4 p ON p.id2=s.id2 AND p.id2<>0 AND p.g_sn=s.g_sn AND p.%5=s.%2 "
                        "WHERE s.%6=? AND s.g_sn<>? ORDER BY s.id")
      .arg(n.qty, n.sourceNo, n.lines, n.srcLines, n.srcNumber, n.lineNumber);
}
constexpr auto kCurrentStock = "UPDATE qmx_kcsp SET kc_sl=coalesce(kc_sl,0)+? WHERE g_sn=? AND ck_sn=?";
// A goods received into a warehouse it has no stock row in gets one, as the
// receipt's posting makes it, so that g_kc stays the sum of kc_sl.
constexpr auto kNewStock =
    "INSERT INTO qmx_kcsp (g_sn, ck_sn, kc_sl, kc_cbj, kc_xssl, kc_zsl) VALUES (?, ?, ?, ?, 0, 0)";
constexpr auto kGoodsTotal = "UPDATE qmx_goods SET g_kc=coalesce(g_kc,0)+? WHERE g_sn=?";

// Parameters are quantity, id2, source number and goods; the last three together pick the source
// line.
QString doneSql(const Names& n) {
  return QStringLiteral("UPDATE %1 SET %2=coalesce(%2,0)+? WHERE id2=? AND %3=? AND g_sn=?")
      .arg(n.srcLines, n.done, n.srcNumber);
}
// The done quantity stops at zero: 5 less 5 gives 0, and 2 less 3 gives 0 too, not -1. The
// quantity is bound twice, once for the test and once for the result.
QString undoneSql(const Names& n) {
  return QStringLiteral("UPDATE %1 SET %2=CASE WHEN coalesce(%2,0)-?<0 THEN 0 ELSE coalesce(%2,0)-? END "
                        "WHERE id2=? AND %3=? AND g_sn=?")
      .arg(n.srcLines, n.done, n.srcNumber);
}

// Stock moves by the signed quantity, but the done quantity grows by the plain one in both
// directions. With direction -1 and a line of 4, kc_sl and g_kc fall by 4 while the source line's
// done rises by 4.
void moveStep(db::Database& db, const Doc& d) {
  const auto lines = db.query(linesSql(d.n), {d.docNo, documents::kPlaceholderGoods});
  // This name only looks up a result column and never enters SQL, so it is not part of Names.
  const QString price = kindOf(d.kind.sourcePrefix).lines.price;
  for (int i = 0; i < lines.size(); ++i) {
    const QVariant goods = lines.value(i, "g_sn");
    const double qty = lines.number(i, d.n.qty);
    const double moved = d.kind.direction * qty;
    // A result of 0 means no row was updated, so the goods has no stock row here. A kind that
    // creates one opens it with the moved quantity and the source line's price as kc_cbj.
    if (db.exec(kCurrentStock, {moved, goods, d.warehouse}) == 0 && d.kind.createsStockRow)
      db.exec(kNewStock, {goods, d.warehouse, moved, lines.value(i, price)});
    db.exec(kGoodsTotal, {moved, goods});
    db.exec(doneSql(d.n), {qty, lines.value(i, "id2"), lines.value(i, d.n.sourceNo), goods});
  }
  writeLogAs(db, d.ctx.operatorName,
             QStringLiteral("审核") + d.kind.docWord + d.docNo + QStringLiteral("，共") + QString::number(lines.size()) +
                 QStringLiteral("种商品"));
}

// Mirrors moveStep with the sign turned. A stock row that moveStep created is not deleted; it
// stays with the quantity taken out again.
void unmoveStep(db::Database& db, const Doc& d) {
  const auto lines = db.query(linesSql(d.n), {d.docNo, documents::kPlaceholderGoods});
  for (int i = 0; i < lines.size(); ++i) {
    const QVariant goods = lines.value(i, "g_sn");
    const double qty = lines.number(i, d.n.qty);
    db.exec(kGoodsTotal, {-d.kind.direction * qty, goods});
    db.exec(kCurrentStock, {-d.kind.direction * qty, goods, d.warehouse});
    db.exec(undoneSql(d.n), {qty, qty, lines.value(i, "id2"), lines.value(i, d.n.sourceNo), goods});
  }
}

// Direction picks between adding and subtracting the document's cells; uncellsStep must stay its
// exact opposite.
void cellsStep(db::Database& db, const Doc& d) {
  if (d.kind.direction > 0)
    tempStockAdd(db, d.n.cells, d.docNo, d.warehouse);
  else
    tempStockSub(db, d.n.cells, d.docNo, d.warehouse);
}
void uncellsStep(db::Database& db, const Doc& d) {
  if (d.kind.direction > 0)
    tempStockSub(db, d.n.cells, d.docNo, d.warehouse);
  else
    tempStockAdd(db, d.n.cells, d.docNo, d.warehouse);
}

// One document may draw on several sources, and each is listed once.
QString sourcesSql(const Names& n) {
  return QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %3=? AND g_sn<>? ORDER BY %1")
      .arg(n.sourceNo, n.lines, n.lineNumber);
}

// A source closes when none of its lines has anything left beyond the margin. With lines of 10 and
// 5 and done 10 and 3 it stays open; once the second has 2 more done or written off, it closes. It
// reads the done quantities moveStep has just raised, so it must come after it.
void closeStep(db::Database& db, const Doc& d) {
  const Names& n = d.n;
  const QString close =
      QStringLiteral("UPDATE %1 SET %2=1 WHERE %3=? AND %4=1 AND NOT EXISTS (SELECT 1 FROM %5 p "
                     "WHERE p.%6=%1.%3 AND p.g_sn<>? AND p.%7>coalesce(p.%8,0)+coalesce(p.%9,0)+?)")
          .arg(n.srcHead, n.closed, n.srcHeadNo, n.srcStatus, n.srcLines, n.srcNumber, n.srcQty, n.done, n.writtenOff);
  for (const auto& r : db.query(sourcesSql(n), {d.docNo, documents::kPlaceholderGoods}).rows)
    db.exec(close, {r[0], documents::kPlaceholderGoods, kMargin});
}
// Reopens each source without recounting, since unmoveStep has just given quantity back to its
// lines.
void reopenStep(db::Database& db, const Doc& d) {
  const QString reopen = QStringLiteral("UPDATE %1 SET %2=0 WHERE %3=?").arg(d.n.srcHead, d.n.closed, d.n.srcHeadNo);
  for (const auto& r : db.query(sourcesSql(d.n), {d.docNo, documents::kPlaceholderGoods}).rows) db.exec(reopen, {r[0]});
}

void monthStep(db::Database& db, const Doc& d) { refreshMonthRows(db, d.warehouse, d.date); }

// A remainder return holding one of the source lines (what will not
// arrive or leave) must be cancelled first.
QString returnRefusal(db::Database& db, const Kind& k, const QString& docNo) {
  const QString returnNo = returnOf(db, k, docNo);
  if (returnNo.isEmpty()) return k.cancelGuard ? k.cancelGuard(db, docNo) : QString();
  return k.docWord + QStringLiteral("：") + docNo + QStringLiteral("，至少有一种商品做了取消") + k.verb +
         QStringLiteral("，\r\n\r\n请先取消审核") + k.returnName + QStringLiteral("：") + returnNo +
         QStringLiteral("，\r\n\r\n然后才能取消审核该") + k.docWord + QStringLiteral("！");
}

// Tested again inside the transaction, because unCheck can be called without asking cancelRefusal
// first.
void returnStep(db::Database& db, const Doc& d) {
  const QString refusal = returnRefusal(db, d.kind, d.docNo);
  if (!refusal.isEmpty()) throw UserError(refusal);
}

using Step = std::function<void(db::Database&, const Doc&)>;
// The order matters: overStep adds this document's quantity to what is done, so it must run before
// moveStep books it, and closeStep needs the booked result.
const std::vector<Step> kAuditSteps = {overStep, moveStep, cellsStep, closeStep, monthStep};
// The refusal comes before any write, and the month rows are refreshed last, when stock has its
// final figures.
const std::vector<Step> kCancelSteps = {returnStep, unmoveStep, reopenStep, uncellsStep, monthStep};

// The header is read inside the same transaction as the steps, and an exception from one of them
// takes back what the earlier ones wrote.
void run(db::Database& db, const Kind& k, const QString& docNo, const PostingContext& ctx,
         const std::vector<Step>& steps) {
  db::inTransaction(db, [&] {
    const Doc d = readDoc(db, k, docNo, ctx);
    for (const Step& step : steps) step(db, d);
  });
}

QString totalSql(const Names& n) {
  return QStringLiteral("SELECT coalesce(sum(%1),0) FROM %2 WHERE %3=? AND g_sn<>?").arg(n.qty, n.lines, n.lineNumber);
}

// Moves only this operator's rows, so another operator's lines under the same number stay where
// they are. Cells refer to their line by id, which does not change, so the links survive the new
// number.
void moveWorking(db::Database& db, const Names& n, const QString& operatorName, const QString& from,
                 const QString& to) {
  for (const QString& t : {n.lines, n.cells})
    db.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE %2=? AND a_name=?").arg(t, n.lineNumber), {to, from, operatorName});
}

// A null status counts as pending; an audited header with the same number is kept.
QString dropPending(const Names& n) {
  return QStringLiteral("DELETE FROM %1 WHERE %2=? AND coalesce(%3,0)=0").arg(n.head, n.number, n.status);
}

}  // namespace

// Posting only: the header must already be marked audited, which readDoc checks.
void audit(db::Database& db, const Kind& k, const QString& docNo, const PostingContext& ctx) {
  run(db, k, docNo, ctx, kAuditSteps);
}

// Adds one piece of the scanned goods as a new line with its cell. The caller must go on with the
// returned number, which may differ from the one passed in.
Scanned scan(db::Database& db, const Kind& k, const QString& operatorName, const QString& barcode,
             const QString& warehouseSn, const QString& docNo, const QString& date, const QString& today) {
  const Names n(k);
  Scanned out{docNo, 0};
  // The first open source line of the goods in the warehouse whose cell is
  // not all taken by documents of the kind, pending or audited.
  const QString openLine =
      QStringLiteral("SELECT p.id2, p.%1 AS src_no FROM %2 p JOIN %3 h ON h.%4=p.%1 AND h.%5=1 "
                     "WHERE h.ck_sn=? AND p.g_sn=? AND p.id2<>0 AND p.%6>coalesce(p.%7,0)+coalesce(p.%8,0) "
                     "AND coalesce((SELECT sum(o.t_sl) FROM %9 o WHERE o.%10=p.id AND o.color_sn=? AND o.cm_sn=?),0) ")
          .arg(n.srcNumber, n.srcLines, n.srcHead, n.srcHeadNo, n.srcStatus, n.srcQty, n.done, n.writtenOff, n.srcCells)
          .arg(n.srcCellLine) +
      QStringLiteral("> coalesce((SELECT sum(m.t_sl) FROM %1 m JOIN %2 s ON s.id=m.%3 "
                     "WHERE s.id2=p.id2 AND m.color_sn=? AND m.cm_sn=?),0) ORDER BY p.id LIMIT 1")
          .arg(n.cells, n.lines, n.cellLine);
  db::inTransaction(db, [&] {
    const auto tm = db.query("SELECT g_sn, cm_sn, color_sn FROM qmx_tm WHERE tm_tm=? ORDER BY id LIMIT 1", {barcode});
    if (tm.empty()) throw UserError(QStringLiteral("没有找到与该条码匹配的商品，请检查！"));
    const QVariant goods = tm.value(0, "g_sn"), size = tm.value(0, "cm_sn"), colour = tm.value(0, "color_sn");
    // Colour and size are bound twice, first for the source cell and then for what documents
    // already hold of it: with 5 in the source cell, 4 taken leaves the line open and 5 does not.
    const auto line = db.query(openLine, {warehouseSn, goods, colour, size, colour, size});
    if (line.empty())
      throw UserError(QStringLiteral("没有找到与该条码匹配的商品，\r\n\r\n或") + k.scanDone + QStringLiteral("。请检查！"));
    const QVariant id2 = line.value(0, "id2");
    // The test is on the source line, not the cell, so scanning another size that leads to the
    // same source line is refused too.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2=? AND id2=?").arg(n.lines, n.lineNumber),
                  {docNo, id2})
            .toInt() > 0)
      throw UserError(QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"));
    // An empty refusal text switches this stock test off; otherwise at least 1 piece must be in
    // the warehouse.
    if (!k.scanStockRefusal.isEmpty() &&
        db.scalar("SELECT coalesce(sum(kc_sl),0) FROM qmx_kcsp WHERE g_sn=? AND ck_sn=?", {goods, warehouseSn})
                .toDouble() < 1)
      throw UserError(k.scanStockRefusal);
    // Someone else's lines, or lines without a name, sit under this number. The operator's own
    // lines move to a new number and the scanned one joins them there, so two people's work does
    // not mix.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2=? AND (a_name IS NULL OR a_name<>?)")
                      .arg(n.lines, n.lineNumber),
                  {docNo, operatorName})
            .toInt() > 0) {
      out.docNo = newDocNoForDate(db, n.lines, n.lineNumber, k.prefix, date);
      moveWorking(db, n, operatorName, docNo, out.docNo);
    }
    out.lineId = db::insertRow(db, n.lines,
                               {{n.lineNumber, out.docNo}, {n.qty, 1}, {"g_sn", goods}, {"a_name", operatorName},
                                {n.sourceNo, line.value(0, "src_no")}, {"id2", id2}, {"t_jhrq", today}});
    // The id exists only after the insert, so tid has to follow in a second statement.
    db.exec(QStringLiteral("UPDATE %1 SET tid=id WHERE id=?").arg(n.lines), {out.lineId});
    // The cell points to the line through its id and carries the same quantity of 1, so line and
    // cells agree.
    db::insertRow(db, n.cells,
                  {{n.lineNumber, out.docNo}, {"g_sn", goods}, {"t_sl", 1}, {"cm_sn", size}, {"color_sn", colour},
                   {"a_name", operatorName}, {n.cellLine, out.lineId}});
  });
  return out;
}

// Turns the operator's working rows into a pending document and, if asked, audits it at once. The
// checks come before any write; the result carries the final number and the text of a refused
// audit.
Saved save(db::Database& db, const Kind& k, const Save& in, const PostingContext& ctx) {
  const Names n(k);
  const documents::Header& h = kindOf(k.prefix).header;
  Saved out{in.docNo, {}};
  db::inTransaction(db, [&] {
    const QString mine = QStringLiteral("SELECT count(*) FROM %1 WHERE %2=? AND a_name=?");
    const int rows = db.scalar(mine.arg(n.cells, n.lineNumber), {in.docNo, ctx.operatorName}).toInt();
    const int lines = db.scalar(mine.arg(n.lines, n.lineNumber), {in.docNo, ctx.operatorName}).toInt();
    if (lines == 0) throw UserError(QStringLiteral("单据中没有业务发生，不能保存！"));
    if (in.handlerSn.isEmpty()) throw UserError(QStringLiteral("请选择经办人！"));
    if (in.warehouseSn.isEmpty()) throw UserError(QStringLiteral("请选择仓库！"));
    // A number some saved header holds already goes to the next free one.
    const QString held = QStringLiteral("SELECT count(*) FROM %1 WHERE %2=?");
    if (db.scalar(held.arg(n.head, n.number), {in.docNo}).toInt() > 0) {
      out.docNo = newDocNoForDate(db, n.head, n.number, k.prefix, in.date);
      // A number free among the headers may still be in use by working lines; then the next one is
      // taken from the lines table.
      if (db.scalar(held.arg(n.lines, n.lineNumber), {out.docNo}).toInt() > 0)
        out.docNo = newDocNoForDate(db, n.lines, n.lineNumber, k.prefix, in.date);
      moveWorking(db, n, ctx.operatorName, in.docNo, out.docNo);
    }
    // Written after any renumbering, so that the total is summed under the final number. Status 0
    // and an empty checker make the document pending.
    db::insertRow(db, n.head,
                  {{n.number, out.docNo},
                   {n.warehouse, in.warehouseSn},
                   {db::checkedName(h.partner), in.partnerSn},
                   {db::checkedName(h.quantityTotal), db.scalar(totalSql(n), {out.docNo, documents::kPlaceholderGoods})},
                   {n.date, in.date},
                   {db::checkedName(h.handler), in.handlerSn},
                   {db::checkedName(h.note), in.note.trimmed()},
                   {"a_name", ctx.operatorName},
                   {n.status, 0},
                   {n.checker, QString()},
                   {n.checkDate, QString()}});
    if (!in.auditOnSave) {
      writeLogAs(db, ctx.operatorName,
                 QStringLiteral("增加未审核") + k.docWord + out.docNo + QStringLiteral("，共") + QString::number(rows) +
                     QStringLiteral("种商品"));
      // Leaves only the lambda, so the saved document is kept and its number returned.
      return;
    }
    // A refused audit leaves the document saved and pending.
    try {
      // Catching the UserError inside the transaction keeps the new header; any other exception
      // passes through and takes the save back with it.
      checkDj(db, k, out.docNo, ctx);
    } catch (const UserError& e) {
      out.auditRefusal = e.text();
    }
  });
  return out;
}

void cancel(db::Database& db, const Kind& k, const QString& docNo, const PostingContext& ctx) {
  run(db, k, docNo, ctx, kCancelSteps);
}

// The full audit through DocumentStore, unlike audit above, which only posts a header already
// marked.
bool checkDj(db::Database& db, const Kind& k, const QString& docNo, const PostingContext& ctx) {
  return DocumentStore(db, kindOf(k.prefix)).audit(docNo, ctx);
}

// Returns false, with nothing written, when no audited header has the number; a refusal from the
// cancel steps is thrown instead.
bool unCheck(db::Database& db, const Kind& k, const QString& docNo, const PostingContext& ctx) {
  const Names n(k);
  db::ScopedTransaction tx(db);
  const auto h = db.query(auditedHeader(n), {docNo});
  if (h.empty()) return false;
  // Pending copies with the same number go first, since the audited header is about to become
  // pending itself.
  db.exec(dropPending(n), {docNo});
  cancel(db, k, docNo, ctx);
  // Must follow cancel, whose readDoc accepts only a header that still has status 1.
  db.exec(QStringLiteral("UPDATE %1 SET %2=0, %3='', %4='' WHERE id=?").arg(n.head, n.status, n.checker, n.checkDate),
          {h.value(0, "id")});
  writeLogAs(db, ctx.operatorName, QStringLiteral("取消审核") + k.logName + QStringLiteral("：") + docNo);
  tx.commit();
  return true;
}

// Finds a remainder row sharing a source line with the document. Lines with id2 0 are skipped
// because they have no source line and would match each other by accident.
QString returnOf(db::Database& db, const Kind& k, const QString& docNo) {
  const Names n(k);
  return db
      .scalar(QStringLiteral("SELECT t.gl_djh FROM %1 s JOIN %2 t ON t.id2=s.id2 WHERE s.%3=? AND s.g_sn<>? AND "
                             "s.id2<>0 ORDER BY s.id, t.id LIMIT 1")
                  .arg(n.lines, n.remainder, n.lineNumber),
              {docNo, documents::kPlaceholderGoods})
      .toString();
}

QString cancelRefusal(db::Database& db, const Kind& k, const QString& docNo, const QString& operatorName,
                      bool isAdmin) {
  const Names n(k);
  const auto h = db.query(auditedHeader(n), {docNo});
  const QString auditor = h.empty() ? QString() : h.text(0, n.checker);
  // The right is looked up for the auditor, not for the operator asking: it says whether others
  // may cancel what this auditor audited. Administrators and the auditor in person pass without
  // it.
  if (!isAdmin && !h.empty() && auditor != operatorName && !hasRightOf(db, k.rightModule, k.cancelRight, auditor))
    return QStringLiteral("单据：") + docNo + QStringLiteral("，的审核人：") + auditor +
           QStringLiteral("\r\n\r\n不允许其他人取消审核！");
  return returnRefusal(db, k, docNo);
}

// Refused or no longer audited documents are skipped silently, and each cancel has its own
// transaction: of three numbers with one refused, two are cancelled and 2 is returned.
int unCheckAll(db::Database& db, const Kind& k, const QStringList& docNos, const PostingContext& ctx, bool isAdmin) {
  int cancelled = 0;
  for (const QString& docNo : docNos)
    if (cancelRefusal(db, k, docNo, ctx.operatorName, isAdmin).isEmpty() && unCheck(db, k, docNo, ctx)) ++cancelled;
  return cancelled;
}

}  // namespace posting::followup
