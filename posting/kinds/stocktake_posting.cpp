/*
 * Audits a stocktake by making the count the stock, and guards the dates around it. The audit
 * validates the document, writes a ledger row for each line that differs from the book, then reads
 * those rows back to set stock, goods totals and average costs, books the value difference and
 * applies the cells, all in one transaction. Separate functions refuse a save or an audit when
 * counted goods moved later. The cascade finds the last audited stocktake and cancels the
 * documents posted after it, one by one.
 */
#include "posting/kinds/stocktake_posting.h"

#include <QHash>
#include <algorithm>
#include <utility>
#include <vector>

#include "core/db/prepared.h"
#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "core/services/oplog.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "posting/audit/auditframe.h"
#include "posting/ledgers/avgcost.h"
#include "posting/store/documentstore.h"
#include "posting/ledgers/ledgerwriter.h"
#include "posting/ledgers/tempstock.h"
#include "posting/store/valuelist.h"

namespace posting {

namespace {

const documents::TDocKind& stocktakeKind() {
  static const documents::TDocKind& k = *documents::kindByPrefix(QStringLiteral("PD"));
  return k;
}

// The text is decoded as UTF-8, so it must be passed in that encoding, as the literals here are.
QString docText(const QString& docNo, const char* rest) {
  return QStringLiteral("单据") + docNo + QString::fromUtf8(rest);
}

// Only a header with pd_status 1 is found, so it must be marked audited before the posting body
// runs. A null in known means that the warehouse does not exist.
constexpr auto kHeader = R"(SELECT h.pd_rq, h.ck_sn, h.u_sn, h.pd_note, c.ck_sn AS known
FROM qmx_kcpd h LEFT JOIN qmx_ckxx c ON c.ck_sn=h.ck_sn
WHERE h.gl_djh=? AND h.pd_status=1 ORDER BY h.id DESC LIMIT 1)";

// Each line with its goods (when it exists), and the counted cells summed
// per line once for the whole document; matched in memory, since joined
// the server planned a fresh count's unanalysed rows as a few and summed
// all the cells again for every line.
constexpr auto kLines = R"(SELECT p.id, p.g_sn, g.g_sn AS known, coalesce(p.pd_sl,0) AS counted
FROM qmx_kcpdsp p LEFT JOIN qmx_goods g ON g.g_sn=p.g_sn WHERE p.gl_djh=? ORDER BY p.id)";
constexpr auto kCellSums = "SELECT tid, sum(t_sl) FROM qmx_kcpdspmx WHERE gl_djh=? GROUP BY tid";

struct Stocktake {
  QString date, warehouse, handler;
};

// Throws before auditStocktake has written anything. The checks go from the header to the lines,
// since each later one needs what the earlier one found.
Stocktake readStocktake(db::Database& db, const QString& docNo) {
  const auto h = db.query(kHeader, {docNo});
  if (h.empty()) throw UserError(docText(docNo, "不存在或尚未审核，不能记账！"));
  if (h.value(0, "known").isNull()) throw UserError(docText(docNo, "的盘点仓库不存在，不能审核！"));
  const auto lines = db.query(kLines, {docNo});
  if (lines.empty()) throw UserError(docText(docNo, "中没有盘点商品，不能审核！"));
  QHash<qint64, double> cells;
  // A sum is null when all cells of the line are null; the line then counts as having none and is
  // compared with 0.
  for (const auto& r : db.query(kCellSums, {docNo}).rows)
    if (!r[1].isNull()) cells.insert(r[0].toLongLong(), r[1].toDouble());
  // Goods whose cells disagree are gathered, so that one message names them all, while a missing
  // goods ends the check at once. A count of 5 with cells 3 and 2 passes; with cells 3 and 1 it is
  // listed. A line without cells passes only with a count of 0. Rounding to six decimals keeps
  // floating-point residue from failing a line.
  QStringList unequal;
  for (int i = 0; i < lines.size(); ++i) {
    const QString goods = lines.text(i, "g_sn");
    if (lines.value(i, "known").isNull())
      throw UserError(docText(docNo, "中的商品") + goods + QStringLiteral("不存在，不能审核！"));
    // Posted, such a line would part the ledger from the cells.
    if (roundTo(lines.number(i, "counted") - cells.value(lines.value(i, "id").toLongLong(), 0), 6) != 0)
      unequal << goods;
  }
  if (!unequal.isEmpty())
    throw UserError(docText(docNo, "中商品") + unequal.join(QStringLiteral("、")) +
                    QStringLiteral("的颜色尺码数量与盘点数量不符，不能审核！"));
  // Ten characters keep the day and cut off a time of day.
  return {h.text(0, "pd_rq").left(10), h.text(0, "ck_sn"), h.text(0, "u_sn")};
}

// One row per line whose count differs from its book quantity; the handler
// joined outside, so a deleted handler leaves the name empty.
void writeLedgerRows(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  // The quantity is the count less the book quantity: 8 counted against 10 in the book gives -2.
  // Price and amount are taken from the line as stored.
  LedgerRows rows(stocktakeKind(), ctx);
  rows.set("gl_dj", "p.pd_dj")
      .set("gl_pjjj", "p.pd_dj")
      .set("gl_taxdj", "p.pd_dj")
      .set("gl_sl", "coalesce(p.pd_sl,0)-coalesce(p.kc_sl,0)")
      .set("gl_zje", "p.pd_zje")
      .set("gl_je", "p.pd_zje")
      .set("gl_sysl", "p.pd_sl")
      .set("ghs_sn", "''")
      .set("ghs_name", "'库存盘点'")
      .set("u_name", "coalesce(u.u_name,'')")
      .set("id2", "p.id2");
  // The small threshold treats floating-point residue as no difference. Lines below it get no
  // ledger row, and the stock, goods and cost steps that work from these rows pass them by.
  rows.write(db, rows.linesFrom(docNo, {.outerHandler = true,
                                        .where = "abs(coalesce(p.pd_sl,0)-coalesce(p.kc_sl,0))>0.0000005"}));
}

// gl_sysl holds the line's count.
constexpr auto kPostedRows =
    "SELECT id, g_sn, ck_sn, gl_sl, gl_zje, gl_sysl, gl_kdrq FROM qmx_goodslist WHERE gl_djh=? AND gl_flag='pd' "
    "ORDER BY id";

// The count replaces both quantities instead of being added. An update joined to a list applies
// one matching row per target, so a goods and warehouse may stand in the list only once;
// auditStocktake folds its rows for that reason.
constexpr auto kSetStock = "UPDATE qmx_kcsp SET kc_sl=v.column3, kc_zsl=v.column3 FROM %1 "
                          "WHERE qmx_kcsp.g_sn=v.column1 AND qmx_kcsp.ck_sn=v.column2";
// Adds a difference, so several lines of one goods must be summed into one entry beforehand.
constexpr auto kMoveGoods =
    "UPDATE qmx_goods SET g_kc=coalesce(g_kc,0)+v.column2 FROM %1 WHERE qmx_goods.g_sn=v.column1";

constexpr auto kLinesOfGoods = "SELECT id, g_sn, a_name FROM qmx_kcpdsp WHERE gl_djh=? ORDER BY id";
// The count is fixed at 0 and the former stock goes into t_oldsl.
constexpr auto kUncountedCell = R"(INSERT INTO qmx_kcpdspmx (gl_djh, g_sn, cm_sn, color_sn, t_sl, t_oldsl, a_name, tid)
VALUES (?, ?, ?, ?, 0, ?, ?, ?))";

// Each cell of a counted goods that a line of the goods did not count and
// that held stock before the count emptied it is kept for that line with
// that stock, by line, then by cell.
void keepUncountedCells(db::Database& db, const QString& docNo, const std::vector<StockCell>& before) {
  struct Line {
    qint64 id;
    QVariant operatorName;
  };
  QHash<QString, std::vector<Line>> linesOf;
  for (const auto& r : db.query(kLinesOfGoods, {docNo}).rows)
    linesOf[db::valueText(r[1])].push_back({r[0].toLongLong(), r[2]});
  // Points into linesOf and into the caller's cells, which both stay unchanged until the rows are
  // written.
  struct Kept {
    const Line* line;
    const StockCell* cell;
  };
  std::vector<Kept> kept;
  for (const StockCell& c : before) {
    // A cell that held nothing before the count has nothing to keep.
    if (c.qty.isNull() || c.qty.toDouble() == 0) continue;
    const auto it = linesOf.constFind(db::valueText(c.goods));
    if (it == linesOf.cend()) continue;
    // A goods on two lines gets a row for each line that did not count the cell.
    for (const Line& l : *it)
      if (std::find(c.countedOn.begin(), c.countedOn.end(), l.id) == c.countedOn.end()) kept.push_back({&l, &c});
  }
  // The stable sort keeps the cells of one line in the order in which they came.
  std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.line->id < b.line->id; });
  const db::Prepared keep(db, kUncountedCell);
  for (const Kept& k : kept)
    keep.exec({docNo, k.cell->goods, k.cell->size, k.cell->colour, k.cell->qty, k.line->operatorName, -k.line->id});
}

}  // namespace

void auditStocktake(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  db::inTransaction(db, [&] {
    const Stocktake s = readStocktake(db, docNo);
    // Must run before the ledger rows are written, because they copy id2 from the lines.
    db.exec("UPDATE qmx_kcpdsp SET id2=id WHERE gl_djh=?", {docNo});
    writeLedgerRows(db, docNo, ctx);

    // The count is the stock, whatever moved since it was taken: the stock
    // row takes the count of the goods' last line, the goods the sum of
    // its differences, a batch of goods per statement.
    // With one line per goods each row replays its own goods x warehouse,
    // all of them at once; a goods on two lines replays row by row.
    double total = 0;
    const auto rows = db.query(kPostedRows, {docNo});
    std::vector<ReplayStart> replays;
    // Positions are stored instead of pointers, since the vectors may move their elements as they
    // grow.
    QHash<QString, size_t> pairAt;  // -> into `counts`
    std::vector<db::Params> counts;
    QHash<QString, size_t> goodsAt;  // -> into `moves`
    std::vector<std::pair<QVariant, double>> moves;
    for (const auto& r : rows.rows) {
      replays.push_back({r[0].toLongLong(), db::valueText(r[6]), db::valueText(r[1]), db::valueText(r[2]),
                         QStringLiteral("pd")});
      // The separator keeps the two codes apart: goods A1 in warehouse 2 and goods A in warehouse
      // 12 would otherwise share a key.
      const QString pair = replays.back().goods + QLatin1Char('\x1f') + replays.back().warehouse;
      if (!pairAt.contains(pair)) {
        pairAt.insert(pair, counts.size());
        counts.push_back({r[1], r[2], {}});
      }
      // Overwritten by each row in id order, so counts of 5 and then 7 for the same goods set the
      // stock to 7.
      counts[pairAt.value(pair)][2] = r[5];
      if (!goodsAt.contains(replays.back().goods)) {
        goodsAt.insert(replays.back().goods, moves.size());
        moves.push_back({r[1], 0.0});
      }
      // Differences add up instead: -2 and +3 move the goods total by 1.
      moves[goodsAt.value(replays.back().goods)].second += r[3].toDouble();
      total += r[4].toDouble();
    }
    ValueList stock({ValueType::Text, ValueType::Text, ValueType::Number});
    // The values are moved out, so counts must not be read after this loop.
    for (db::Params& c : counts) stock.add(std::move(c));
    stock.forChunks([&](const QString& table, const db::Params& params, bool full) {
      chunkExec(db, QString::fromLatin1(kSetStock).arg(table), params, full);
    });
    ValueList goods({ValueType::Text, ValueType::Number});
    for (const auto& [sn, qty] : moves) goods.add({sn, qty});
    goods.forChunks([&](const QString& table, const db::Params& params, bool full) {
      chunkExec(db, QString::fromLatin1(kMoveGoods).arg(table), params, full);
    });
    // Equal sizes mean that no pair came twice. Three rows over two pairs take the row by row
    // branch.
    if (size_t(pairAt.size()) == replays.size())
      recalcAverageCosts(db, replays, ctx.settings);
    else
      for (const ReplayStart& r : replays) recalcAverageCost(db, r.rowId, QStringLiteral("0"), ctx.settings);
    refreshMonthRows(db, s.warehouse, s.date);
    writeLogAs(db, ctx.operatorName,
               QStringLiteral("库存盘点单通过") + docNo + QStringLiteral("审核，共") + QString::number(rows.size()) +
                   QStringLiteral("个商品"));

    // Rounded before the test for zero, so a residue too small to show books no expense row: with
    // two decimals, 0.004 becomes 0.
    total = roundTo(total, ctx.settings.amountDecimals);
    if (total != 0) {
      const bool loss = total < 0;
      // The amount keeps its sign. A difference of -12.5 is booked under 费用 with flag 1 and amount
      // -12.5, one of +12.5 under 收入 with flag 2.
      writeExpenseRow(db, {.docNo = docNo,
                           .date = s.date,
                           .kind = loss ? QStringLiteral("费用") : QStringLiteral("收入"),
                           .amount = total,
                           .handlerSn = s.handler,
                           .note = QStringLiteral("商品盘点单") + docNo + QStringLiteral("成本差额"),
                           .operatorName = ctx.operatorName,
                           .section = loss ? QStringLiteral("费用") : QStringLiteral("收入"),
                           .department = QStringLiteral("100001"),
                           .account = QStringLiteral("现金"),
                           .flag = loss ? QStringLiteral("1") : QStringLiteral("2")});
    }

    const QString& cells = stocktakeKind().sizes.table;
    // applyStocktake returns the cells as they were before the count, and this is where the stock
    // of uncounted cells is still known.
    keepUncountedCells(db, docNo, applyStocktake(db, cells, docNo, s.warehouse));
  });
}

void registerStocktakePostings(PostingRegistry& registry) {
  registry.registerAudit(QStringLiteral("PD"), auditStocktake);
  // Refused while goods of the warehouse moved after the count.
  registry.registerCheck(QStringLiteral("PD"), [](db::Database& db, const QString& docNo, const PostingContext&) {
    // Looks for the header while it is still pending; a null status counts as pending. Without
    // such a header this check raises nothing.
    const auto h = db.query(
        "SELECT pd_rq, ck_sn FROM qmx_kcpd WHERE gl_djh=? AND coalesce(pd_status,0)=0 ORDER BY id", {docNo});
    if (h.empty()) return;
    const QString refusal = getPdMsg(db, docNo, h.text(0, "pd_rq"), h.text(0, "ck_sn"));
    if (!refusal.isEmpty()) throw UserError(refusal);
  });
}

namespace {
constexpr auto kHasLine = "SELECT id FROM qmx_kcpdsp WHERE gl_djh=? LIMIT 1";
constexpr auto kLaterStocktake = "SELECT id FROM qmx_kcpd WHERE ck_sn=? AND pd_rq>? AND gl_djh<>? LIMIT 1";
// A ledger row of a counted goods in the warehouse after the day; every
// operator's lines of the number count.
// The counted goods as a list read once: tested row by row, each ledger
// row of the warehouse would walk the document's lines.
constexpr auto kLaterBusiness = R"(SELECT l.gl_djh FROM qmx_goodslist l WHERE l.ck_sn=? AND l.gl_kdrq>?
  AND coalesce(l.gl_djh,'')<>'' AND l.gl_djh<>? AND l.g_sn IN (SELECT s.g_sn FROM qmx_kcpdsp s WHERE s.gl_djh=?)
ORDER BY l.id LIMIT 1)";

// Times are compared as text, so with the day's last second as the limit, rows stamped during the
// day itself do not count as later.
QString dayEnd(const QString& date) { return date.left(10) + QStringLiteral(" 23:59:59"); }
}  // namespace

void refuseStocktakeSave(db::Database& db, const QString& docNo, const QString& date, const QString& warehouseSn) {
  if (db.query(kHasLine, {docNo}).empty()) throw UserError(QStringLiteral("单据中没有业务发生，不能保存！"));
  const QString d = date.left(10);
  if (!db.query(kLaterStocktake, {warehouseSn, d, docNo}).empty())
    throw UserError(QStringLiteral("在【") + d + QStringLiteral("】日期之后已有盘点单，不能再次盘点！"));
  // The number is passed twice: once to skip the document's own ledger rows, once to pick its
  // goods.
  if (!db.query(kLaterBusiness, {warehouseSn, dayEnd(d), docNo, docNo}).empty())
    throw UserError(QStringLiteral("在【") + d + QStringLiteral("】日期之后盘点的商品已发生业务，不能盘点！"));
}

QString getPdMsg(db::Database& db, const QString& docNo, const QString& date, const QString& warehouseSn) {
  // The query of the save refusal runs again at the audit, because goods may have moved in
  // between. The text names the first later document, and the registered check turns it into a
  // UserError.
  const auto later = db.query(kLaterBusiness, {warehouseSn, dayEnd(date), docNo, docNo});
  if (later.empty()) return {};
  return QStringLiteral("在【") + date.left(10) + QStringLiteral("】日期之后盘点的商品已发生业务，，") +
         QStringLiteral("\r\n\r\n") + QStringLiteral("单号为：【") + later.text(0, "gl_djh") + QStringLiteral("】，") +
         QStringLiteral("\r\n\r\n") + QStringLiteral("不能盘点，该盘点单 ") + docNo + QStringLiteral(" 已作废！");
}

bool checkStocktake(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  return DocumentStore(db, stocktakeKind()).audit({.docNo = docNo, .quietWhenUnsaved = true}, ctx);
}

LastStocktake lastStocktake(db::Database& db, const QString& warehouseSn) {
  // Of two stocktakes with the same date the higher id is the last. When there is none, both
  // fields stay empty, and numbersAfterStocktake then lists nothing.
  const auto r = db.query("SELECT gl_djh, pd_rq FROM qmx_kcpd WHERE pd_status=1 AND ck_sn=? "
                          "ORDER BY pd_rq DESC, id DESC LIMIT 1",
                          {warehouseSn});
  if (r.empty()) return {};
  return {r.text(0, "gl_djh"), r.text(0, "pd_rq")};
}

QString cascadeQuestion(const LastStocktake& last) {
  return QStringLiteral("您的操作将取消审核最后一笔库存盘点单：\r\n\r\n单号：") + last.docNo +
         QStringLiteral("，开单日期：") + last.date + QStringLiteral("，") + QStringLiteral("\r\n\r\n") +
         QStringLiteral("之后的所有其他业务单据，确认吗？");
}

QStringList numbersAfterStocktake(db::Database& db, const LastStocktake& last, const QString& warehouseSn) {
  QStringList out;
  if (last.docNo.isEmpty()) return out;
  // A document with several ledger rows is listed once. Rows flagged pd or qc are left out, so a
  // stocktake does not list itself.
  for (const auto& r : db.query("SELECT DISTINCT gl_djh FROM qmx_goodslist WHERE ck_sn=? AND gl_kdrq>? "
                                "AND coalesce(gl_flag,'') NOT IN ('pd','qc') AND coalesce(gl_djh,'')<>'' "
                                "ORDER BY gl_djh",
                                {warehouseSn, last.date})
                           .rows)
    out << db::valueText(r[0]);
  return out;
}

CascadeResult cancelAfterStocktake(db::Database& db, const LastStocktake& last, const QString& warehouseSn,
                                   const PostingContext& ctx, const CancelOptions& options,
                                   const std::function<void(const QString&)>& refused) {
  CascadeResult result;
  const QStringList numbers = numbersAfterStocktake(db, last, warehouseSn);
  // Counts the listed numbers before any is passed over, so 5 found and 3 cancelled may come from
  // refusals or from kinds that are skipped.
  result.found = int(numbers.size());
  // The caller's options are copied, and only the batch flag is changed.
  CancelOptions o = options;
  o.batch = true;
  for (const QString& no : numbers) {
    // The first two characters of a number name its kind, in either case of letters.
    const QString prefix = no.left(2).toUpper();
    const documents::TDocKind* k = documents::kindByPrefix(prefix);
    // Documents cancelled under a right of their own; stocktakes stay.
    if (!k || !cancelledUnderRight(*k) || k->ledgerKind == QLatin1String("pd")) continue;
    // Only a UserError is caught: it is reported through refused, when given, and the run goes on
    // with the next number. Any other exception ends the cascade.
    try {
      if (cancelAudit(db, *k, no, ctx, o)) ++result.cancelled;
    } catch (const UserError& e) {
      if (refused) refused(e.text());
    }
  }
  return result;
}

QString cascadeSummary(const CascadeResult& result) {
  return QStringLiteral("取消审核完成，共") + QString::number(result.found) + QStringLiteral("个单据，") +
         QStringLiteral("\r\n\r\n") + QStringLiteral("取消审核 ") + QString::number(result.cancelled) +
         QStringLiteral(" 个单据。");
}

}  // namespace posting
