/*
 * Posts splits (CF) and bundles (KB) through one path, with a Shape supplying the signs, column
 * prefix and wording that differ. post checks the document, writes a ledger row for the header and
 * one per line with the opposite sign, then reads those rows back to move stock and set average
 * costs. What the signed amounts do not cancel out goes to the expense journal, and the
 * colour-and-size cells follow last. The registered checks use the same soundness test and add a
 * shortage test on the cells that leave. SQL texts are templates that must pass through sql()
 * before use.
 */
#include "posting/kinds/split_posting.h"

#include <set>

#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "core/services/oplog.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "posting/store/documentstore.h"
#include "posting/ledgers/ledgerwriter.h"
#include "posting/ledgers/tempstock.h"

namespace posting {

namespace {

// What tells a split from a bundle. `headerSign` signs the header's ledger
// row: the split's goods leave, the bundle's arrive; the lines the other way.
struct Shape {
  // Also decides the Shape in shapeOf and the document kind in kindOf, so it must match a known
  // kind.
  const char* prefix;
  const char* col;  // column prefix: cf_sl, kb_sl
  // Splitting 1 set into 10 pieces gives a header row of -1 and line rows totalling +10; bundling
  // them again gives +1 and -10.
  double headerSign;
  const char* headerText;
  const char* lineText;
  const char* docWord;  // "拆分" / "捆绑"
};
// The Chinese texts are plain char literals, so users of them convert with fromUtf8; fromLatin1
// would garble them.
const Shape kSplit{"CF", "cf", -1, "被拆分出库", "拆分入库", "拆分"};
const Shape kBundle{"KB", "kb", +1, "捆绑入库", "被捆绑出库", "捆绑"};

const documents::TDocKind& kindOf(const Shape& s) { return *documents::kindByPrefix(QString::fromLatin1(s.prefix)); }
// The document's name without its "商品": "拆分单" of "商品拆分单".
QString shortName(const Shape& s) {
  const QString& name = kindOf(s).docName;
  return name.startsWith(QStringLiteral("商品")) ? name.mid(2) : name;
}

// %1 header table, %2 lines, %3 cells, %4 column prefix, %5 date column.
QString sql(const Shape& s, const char* text) {
  // For a split, "h.%4_sl" becomes "h.cf_sl". Table and date column names pass checkedName before
  // they enter the text.
  const documents::TDocKind& k = kindOf(s);
  // Replaced by name: QString::arg would shift past a marker a text lacks.
  const QString names[] = {db::checkedName(k.header.table), db::checkedName(k.lines.table),
                           db::checkedName(k.sizes.table), QString::fromLatin1(s.col), db::checkedName(k.header.date)};
  QString out = QString::fromLatin1(text);
  for (int i = 0; i < 5; ++i) out.replace(QLatin1Char('%') + QString::number(i + 1), names[i]);
  return out;
}

QString noText(const QString& docNo, const char* rest) {
  return QStringLiteral("单据") + docNo + QString::fromUtf8(rest);
}

// A number may have several headers; the highest status sorts first, so one with status 1 is taken
// before one with 0. The header's own cells are those with tid 0 or null, and the LEFT JOINs leave
// known and wh null when the goods or warehouse is missing.
constexpr auto kHeaderOf = R"(SELECT h.%5 AS rq, h.u_sn, h.g_sn, h.%4_sl AS sl, g.g_sn AS known, c.ck_sn AS wh,
  (SELECT sum(m.t_sl) FROM %3 m WHERE m.gl_djh=h.gl_djh AND coalesce(m.tid,0)=0 AND m.g_sn=h.g_sn
     AND m.ck_sn=h.ck_sn) AS cells
FROM %1 h LEFT JOIN qmx_goods g ON g.g_sn=h.g_sn LEFT JOIN qmx_ckxx c ON c.ck_sn=h.ck_sn
WHERE h.gl_djh=? ORDER BY h.%4_status DESC, h.id LIMIT 1)";

// strays counts the cells of a line that name another warehouse than the line does. Their sum may
// be right while the cell stock would move in the wrong place.
constexpr auto kLinesOf = R"(SELECT p.g_sn, g.g_sn AS known, c.ck_sn AS wh, p.%4_sl AS sl,
  (SELECT sum(m.t_sl) FROM %3 m WHERE m.tid=p.id AND m.gl_djh=p.gl_djh) AS cells,
  (SELECT count(*) FROM %3 m WHERE m.tid=p.id AND m.gl_djh=p.gl_djh AND coalesce(m.ck_sn,'')<>coalesce(p.ck_sn,'')) AS strays
FROM %2 p LEFT JOIN qmx_goods g ON g.g_sn=p.g_sn LEFT JOIN qmx_ckxx c ON c.ck_sn=p.ck_sn
WHERE p.gl_djh=? ORDER BY p.id)";

// A quantity of 3 needs cells adding up to 3, compared at six places. A line without cells gives a
// null sum, read as 0, and fails, as does a quantity of 0 or less.
bool holds(double qty, const QVariant& cells) { return qty > 0 && roundTo(qty - cells.toDouble(), 6) == 0; }

// Refuses what would part the ledger from the cells: missing goods or
// warehouses (their rows would be dropped while the cells move), no lines,
// lines or a header whose cells do not hold their quantity.
void refuseBroken(db::Database& db, const Shape& s, const QString& docNo) {
  const auto h = db.query(sql(s, kHeaderOf), {docNo});
  if (h.empty()) throw UserError(noText(docNo, "不存在，不能审核！"));
  if (h.value(0, "known").isNull())
    throw UserError(noText(docNo, "中的商品") + h.text(0, "g_sn") + QStringLiteral("不存在，不能审核！"));
  if (h.value(0, "wh").isNull()) throw UserError(noText(docNo, "的仓库不存在，不能审核！"));
  // Header cells are stored negative in both shapes, so the sum is negated first: a header
  // quantity of 1 has cells of -1. Line cells are stored positive and are compared as they are.
  if (!holds(h.number(0, "sl"), -h.value(0, "cells").toDouble()))
    throw UserError(noText(docNo, "中商品") + h.text(0, "g_sn") + QStringLiteral("的颜色尺码数量与") +
                    QString::fromUtf8(s.docWord) + QStringLiteral("数量不符，不能审核！"));
  const auto lines = db.query(sql(s, kLinesOf), {docNo});
  if (lines.empty())
    throw UserError(noText(docNo, "中没有") + QString::fromUtf8(s.docWord) + QStringLiteral("商品，不能审核！"));
  // Stops at the first bad line in id order, so the user sees one fault at a time.
  for (int i = 0; i < lines.size(); ++i) {
    const QString goods = lines.text(i, "g_sn");
    if (lines.value(i, "known").isNull())
      throw UserError(noText(docNo, "中的商品") + goods + QStringLiteral("不存在，不能审核！"));
    if (lines.value(i, "wh").isNull())
      throw UserError(noText(docNo, "中商品") + goods + QStringLiteral("的仓库不存在，不能审核！"));
    if (!holds(lines.number(i, "sl"), lines.value(i, "cells")) || lines.number(i, "strays") > 0)
      throw UserError(noText(docNo, "中商品") + goods + QStringLiteral("的颜色尺码数量与") +
                      QString::fromUtf8(s.docWord) + QStringLiteral("数量不符，不能审核！"));
  }
}

// The rows of the header or of its lines, signed by `sign`; the handler
// joined outside, so a deleted handler leaves the name empty.
LedgerRows splitRows(const Shape& s, const char* text, const PostingContext& ctx) {
  LedgerRows rows(kindOf(s), ctx);
  // The columns that header and line rows have in common. They use the aliases h and u, so every
  // FROM text given to these rows must supply both.
  rows.set("ghs_sn", "''")
      .set("ghs_name", "?", {QString::fromUtf8(text)})
      .set("u_name", "coalesce(u.u_name,'')")
      .set("gl_note", sql(s, "h.%4_note"));
  return rows;
}

// The header's row; its cell row has tid 0.
constexpr auto kHeaderFrom = R"(FROM %1 h JOIN qmx_goods g ON g.g_sn=h.g_sn JOIN qmx_ckxx c ON c.ck_sn=h.ck_sn
  LEFT JOIN qmx_user u ON u.u_sn=h.u_sn
WHERE h.gl_djh=? AND h.%4_status=1 ORDER BY h.id LIMIT 1)";

void writeHeaderRow(db::Database& db, const Shape& s, const QString& docNo, const PostingContext& ctx) {
  const double sign = s.headerSign;
  // Two sets split at cost 50 give gl_sl -2 and gl_zje -100. gl_sysl keeps the unsigned 2, and tid
  // 0 ties the row to the header's cells.
  LedgerRows rows = splitRows(s, s.headerText, ctx);
  rows.set("g_sn", "g.g_sn")
      .set("gl_dj", sql(s, "h.%4_cbj"))
      .set("gl_taxdj", sql(s, "h.%4_cbj"))
      .set("gl_sl", sql(s, "?*h.%4_sl"), {sign})
      .set("gl_zje", sql(s, "?*h.%4_sl*h.%4_cbj"), {sign})
      .set("gl_je", sql(s, "?*h.%4_sl*h.%4_cbj"), {sign})
      .set("gl_sysl", sql(s, "h.%4_sl"))
      .set("a_name", "h.a_name")
      .set("tid", "0")
      .set("id2", "0");
  rows.write(db, {sql(s, kHeaderFrom), {docNo}});
}

// Every operator's lines of the number, each in its own warehouse.
constexpr auto kLinesFrom = R"(FROM %2 p JOIN (SELECT * FROM %1 WHERE gl_djh=? AND %4_status=1 ORDER BY id LIMIT 1) h
  ON h.gl_djh=p.gl_djh JOIN qmx_goods g ON g.g_sn=p.g_sn JOIN qmx_ckxx c ON c.ck_sn=p.ck_sn
  LEFT JOIN qmx_user u ON u.u_sn=h.u_sn
WHERE p.gl_djh=? ORDER BY p.id)";

void writeLineRows(db::Database& db, const Shape& s, const QString& docNo, const PostingContext& ctx) {
  // The opposite of the header's sign, so that the two sides cancel when their amounts agree.
  const double sign = -s.headerSign;
  LedgerRows rows = splitRows(s, s.lineText, ctx);
  // Amounts come from the line's stored %4_zje, not from quantity times price, so they can differ
  // from that product.
  rows.set("gl_dj", sql(s, "p.%4_dj"))
      .set("gl_taxdj", sql(s, "p.%4_dj"))
      .set("gl_sl", sql(s, "?*p.%4_sl"), {sign})
      .set("gl_zje", sql(s, "?*p.%4_zje"), {sign})
      .set("gl_je", sql(s, "?*p.%4_zje"), {sign})
      .set("gl_sysl", sql(s, "p.%4_sl"))
      .set("tid", "p.id")
      .set("id2", "p.id");
  // The number is bound twice: for the single header picked in the subquery and for the lines.
  // Without that LIMIT 1, a second audited header would write every line twice.
  rows.write(db, {sql(s, kLinesFrom), {docNo, docNo}});
}

// Returns the header row together with the line rows, since both sides move stock in the same
// loop.
constexpr auto kPostedRows =
    "SELECT id, g_sn, ck_sn, gl_sl, gl_dj, gl_zje FROM qmx_goodslist WHERE gl_djh=? ORDER BY id";

void post(db::Database& db, const Shape& s, const QString& docNo, const PostingContext& ctx) {
  const documents::TDocKind& k = kindOf(s);
  db::inTransaction(db, [&] {
    // Runs again although the registered check has done it, so a document posted without that
    // check is held to the same rules before the first write.
    refuseBroken(db, s, docNo);
    // The same query as in refuseBroken, so date and handler come from the header that was just
    // checked.
    const auto h = db.query(sql(s, kHeaderOf), {docNo});
    const QString date = h.text(0, "rq").left(10), handler = h.text(0, "u_sn");
    writeHeaderRow(db, s, docNo, ctx);
    writeLineRows(db, s, docNo, ctx);

    // The split values the goods it makes, the bundle the goods it uses:
    // their average cost follows the stock the document left.
    const double valued = s.headerSign < 0 ? +1 : -1;
    const auto rows = db.query(kPostedRows, {docNo});
    double ledgerTotal = 0;
    std::set<QString> warehouses;
    for (const auto& r : rows.rows) {
      const QString goods = db::valueText(r[1]), wh = db::valueText(r[2]);
      const double qty = r[3].toDouble(), price = r[4].toDouble();
      // The signed quantity goes in for book and current stock alike: a split or bundle moves the
      // goods at once, with no separate issue.
      moveStock(db, {r[0].toLongLong(), goods, wh, qty, qty, price}, ctx.settings);
      db.exec("UPDATE qmx_goods SET g_kc=coalesce(g_kc,0)+? WHERE g_sn=?", {qty, goods});
      // Split lines (+10 times +1) pass and its header (-1 times +1) does not. Bundle lines (-10
      // times -1) pass and its header (+1 times -1) does not.
      if (qty * valued > 0) setGoodsAverage(db, goods, price, ctx.settings);
      // Sums signed amounts: a split of goods worth 100 into lines worth 90 gives -100 + 90 = -10,
      // which is posted below as the cost difference.
      ledgerTotal += r[5].toDouble();
      warehouses.insert(wh);
    }
    // After the loop, so each warehouse is refreshed once and with all its rows moved.
    for (const QString& wh : warehouses) refreshMonthRows(db, wh, date);
    writeLogAs(db, ctx.operatorName,
               QStringLiteral("增加已审核") + kindOf(s).docName + docNo + QStringLiteral("，共") + QString::number(rows.size()) +
                   QStringLiteral("种商品"));
    // Stored values carry six places; below that the sides agree.
    if (roundTo(ledgerTotal, 6) != 0)
      writeExpenseRow(db, {.docNo = docNo,
                           .date = date,
                           .kind = QStringLiteral("费用"),
                           .amount = roundTo(ledgerTotal, 6),
                           .handlerSn = handler,
                           .note = shortName(s) + docNo + QStringLiteral("成本差额"),
                           .operatorName = ctx.operatorName,
                           .section = QStringLiteral("费用"),
                           .department = QStringLiteral("100001"),
                           .account = QStringLiteral("现金")});
    // Cells are stored with opposite meanings. A split's are signed as stock moves, so they are
    // added; a bundle's lines are positive though they leave and its header negative though it
    // arrives, so they are subtracted.
    if (s.headerSign < 0)
      tempStockAddPerLine(db, k.sizes.table, docNo);
    else
      tempStockSubPerLine(db, k.sizes.table, docNo);
    // Must come before the sign change below, which works on the copied rows and leaves the
    // document's own cells untouched.
    copyLedgerDetail(db, k.sizes.table, docNo);
    // A bundle's cells are signed as they leave; its ledger rows as stock moves.
    if (s.headerSign > 0) db.exec("UPDATE qmx_goodslistmx SET gl_sl=-gl_sl WHERE gl_djh=?", {docNo});
  });
}

// Cells that leave: the split's header row (negative), the bundle's lines.
constexpr auto kShortage = R"(SELECT c.g_sn, (SELECT g.g_name FROM qmx_goods g WHERE g.g_sn=c.g_sn LIMIT 1),
  (SELECT k.color_name FROM qmx_color k WHERE k.color_sn=c.color_sn LIMIT 1),
  (SELECT m.cm_name FROM qmx_cm m WHERE m.cm_sn=c.cm_sn LIMIT 1),
  (SELECT w.ck_name FROM qmx_ckxx w WHERE w.ck_sn=c.ck_sn LIMIT 1),
  coalesce((SELECT sum(t.t_sl) FROM qmx_tkc t WHERE t.g_sn=c.g_sn AND t.ck_sn=c.ck_sn AND t.cm_sn=c.cm_sn
    AND t.color_sn=c.color_sn),0) - c.qty
FROM (SELECT s.g_sn, s.ck_sn, s.color_sn, s.cm_sn, sum(?*s.t_sl) AS qty, min(s.id) AS first_id
  FROM %3 s WHERE s.gl_djh=? AND ?*s.t_sl>0 GROUP BY s.g_sn, s.ck_sn, s.color_sn, s.cm_sn) c ORDER BY c.first_id)";

QString shortage(db::Database& db, const Shape& s, const QString& docNo, const LedgerSettings& settings) {
  // An empty text means no shortage to the callers, so allowing negative stock switches the whole
  // test off here.
  if (settings.negativeStockAllowed) return {};
  // Makes leaving cells positive: a split header cell of -3 times -1 is 3, a bundle line cell of 3
  // stays 3. Arriving cells turn negative and the query drops them.
  const double leaving = s.headerSign < 0 ? -1 : +1;
  QString text;
  for (const auto& r : db.query(sql(s, kShortage), {leaving, docNo, leaving}).rows) {
    // r[5] is the stock left after the document: 2 in stock with 3 leaving is -1 and is listed, 3
    // with 3 is 0 and is not. A cell without a stock row counts as 0 in stock.
    if (!(roundTo(r[5].toDouble(), 6) < 0)) continue;
    text += r[0].toString() + " " + r[1].toString() + QStringLiteral(" 颜色：") + r[2].toString() +
            QStringLiteral(" 尺码：") + r[3].toString() + QStringLiteral(" 仓库：") + r[4].toString() + "\r\n";
  }
  if (!text.isEmpty()) text += QStringLiteral("\r\n库存出现负数，不能") + QString::fromUtf8(s.docWord);
  return text;
}

bool check(db::Database& db, const Shape& s, const QString& docNo, const PostingContext& ctx) {
  // Goes through the store's audit and returns its result, rather than calling the tests above
  // directly.
  return DocumentStore(db, kindOf(s)).audit({.docNo = docNo, .quietWhenUnsaved = true}, ctx);
}

// The document sound, then no cell that leaves below zero.
void refuseUnsound(db::Database& db, const Shape& s, const QString& docNo, const PostingContext& ctx) {
  // Comes first because the shortage query sees only cells: a line that has none would not show up
  // there at all.
  refuseBroken(db, s, docNo);
  const QString report = shortage(db, s, docNo, ctx.settings);
  if (!report.isEmpty()) throw UserError(report);
}

// Any number that does not start with "KB" is taken for a split, including one of another kind.
const Shape& shapeOf(const QString& docNo) { return docNo.startsWith(QLatin1String("KB")) ? kBundle : kSplit; }

}  // namespace

void auditSplit(db::Database& db, const QString& docNo, const PostingContext& ctx) { post(db, kSplit, docNo, ctx); }
void auditBundle(db::Database& db, const QString& docNo, const PostingContext& ctx) { post(db, kBundle, docNo, ctx); }

void registerSplitPostings(PostingRegistry& registry) {
  registry.registerAudit(QStringLiteral("CF"), auditSplit);
  registry.registerAudit(QStringLiteral("KB"), auditBundle);
  // The lambda fixes the Shape, as the registry passes only the number and the context.
  registry.registerCheck(QStringLiteral("CF"), [](db::Database& db, const QString& docNo, const PostingContext& ctx) {
    refuseUnsound(db, kSplit, docNo, ctx);
  });
  registry.registerCheck(QStringLiteral("KB"), [](db::Database& db, const QString& docNo, const PostingContext& ctx) {
    refuseUnsound(db, kBundle, docNo, ctx);
  });
}

bool checkSplit(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  return check(db, kSplit, docNo, ctx);
}
bool checkBundle(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  return check(db, kBundle, docNo, ctx);
}

// Callers give just a number here, so the Shape is read from its prefix. The result is empty when
// nothing falls short.
QString splitShortageReport(db::Database& db, const QString& docNo, const LedgerSettings& settings) {
  return shortage(db, shapeOf(docNo), docNo, settings);
}

}  // namespace posting
