/*
 * Posts an audited stock loss or overflow through one shared routine, steered by a constant that
 * holds the sign and the texts. The document is read and checked first, then its lines become
 * goods ledger rows. Those rows, read back with their ids, drive the stock moves, the goods totals
 * and the journal amount, while the cells are moved last from the document itself. One transaction
 * spans the whole run.
 */
#include "posting/kinds/lossoverflow_posting.h"

#include <vector>

#include "core/db/prepared.h"
#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "core/services/oplog.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "posting/ledgers/ledgerwriter.h"
#include "posting/kinds/purchase_posting.h"
#include "posting/ledgers/tempstock.h"

namespace posting {

namespace {

// What the two kinds differ in; the tables and columns come from the
// registry of kinds.
struct Correction {
  const char* prefix;
  // Applied once, when the ledger rows are written. Whatever is read back from them is already
  // signed and must not be multiplied again.
  int sign;
  const char* ledgerText;  // ghs_name
  const char* journal;     // fy_lx and fy_sc
  const char* journalFlag;
  const char* noteText;
  const char* logText;
};
constexpr Correction kLoss{"BS", -1, "商品报损", "费用", "1", "报损单", "增加已审核商品报损单"};
constexpr Correction kOverflow{"BY", 1, "商品报溢", "收入", "2", "报溢单", "增加已审核商品报溢单"};

// {h} header, {l} lines, {c} cells, {d} header date, {s} status, {n}
// header note; {q} quantity, {r} price, {t} amount, {b} note of a line;
// {k} ledger kind. A statement need not name them all.
QString sql(const char* text, const documents::TDocKind& k) {
  // Each entry goes through checkedName, whether the statement uses it or not. A placeholder
  // absent from this list stays in the SQL as it stands.
  const std::pair<const char*, QString> names[] = {
      {"{h}", k.header.table}, {"{l}", k.lines.table},    {"{c}", k.sizes.table},     {"{d}", k.header.date},
      {"{s}", k.header.status}, {"{n}", k.header.note},   {"{q}", k.lines.quantity},  {"{r}", k.lines.price},
      {"{t}", k.lines.total},  {"{b}", k.lines.note},     {"{k}", k.ledgerKind}};
  QString out = QString::fromLatin1(text);
  for (const auto& [key, name] : names) out.replace(QLatin1String(key), db::checkedName(name));
  return out;
}

// The left join keeps a header whose warehouse is gone, so readDocument can tell that case (known
// is null) from a document that is absent or unaudited. If several audited headers share the
// number, the highest id wins.
constexpr auto kHeader = R"(SELECT h.{d} AS rq, h.ck_sn, h.u_sn, c.ck_sn AS known FROM {h} h
LEFT JOIN qmx_ckxx c ON c.ck_sn=h.ck_sn WHERE h.gl_djh=? AND h.{s}=1 ORDER BY h.id DESC LIMIT 1)";
constexpr auto kLines = R"(SELECT p.g_sn, g.g_sn AS known, coalesce(p.{q},0) AS qty,
  (SELECT sum(m.t_sl) FROM {c} m WHERE m.gl_djh=p.gl_djh AND m.tid=p.id) AS cells
FROM {l} p LEFT JOIN qmx_goods g ON g.g_sn=p.g_sn WHERE p.gl_djh=? ORDER BY p.id)";
// The handler joined outside, so a deleted handler leaves the name empty.
void writeLedgerRows(db::Database& db, const documents::TDocKind& k, const QString& docNo, double sign,
                     const QString& text, const PostingContext& ctx) {
  const documents::Lines& l = k.lines;
  const QString price = "p." + db::checkedName(l.price), qty = "p." + db::checkedName(l.quantity),
                total = "p." + db::checkedName(l.total);
  // The sign is bound in front of the column: a loss line of quantity 3 and total 30 gives gl_sl
  // -3 and amounts of -30, while gl_sysl keeps the plain 3.
  LedgerRows rows(k, ctx);
  rows.set("gl_dj", price)
      .set("gl_taxdj", price)
      .set("gl_sl", "?*" + qty, {sign})
      .set("gl_zje", "?*" + total, {sign})
      .set("gl_je", "?*" + total, {sign})
      .set("gl_sysl", qty)
      .set("ghs_sn", "''")
      .set("ghs_name", "?", {text})
      .set("u_name", "coalesce(u.u_name,'')")
      .set("gl_bz", "p." + db::checkedName(l.note))
      .set("id2", "0");
  rows.write(db, rows.linesFrom(docNo, {.outerHandler = true}));
}
// post() reads these columns by position, so their order must not change without changing the
// indexes there.
constexpr auto kPostedRows = "SELECT id, g_sn, ck_sn, gl_sl, gl_zje, gl_dj FROM qmx_goodslist WHERE gl_djh=? ORDER BY id";

struct Header {
  QString date, warehouse, handler;
};

Header readDocument(db::Database& db, const documents::TDocKind& k, const QString& docNo) {
  const QString no = QStringLiteral("单据") + docNo;
  const auto h = db.query(sql(kHeader, k), {docNo});
  if (h.empty()) throw UserError(no + QStringLiteral("不存在或尚未审核，不能记账！"));
  if (h.value(0, "known").isNull()) throw UserError(no + QStringLiteral("的仓库不存在，不能审核！"));
  const auto lines = db.query(sql(kLines, k), {docNo});
  if (lines.empty()) throw UserError(no + QStringLiteral("中没有商品，不能审核！"));
  for (int i = 0; i < lines.size(); ++i) {
    const QString goods = lines.text(i, "g_sn");
    if (lines.value(i, "known").isNull())
      throw UserError(no + QStringLiteral("中的商品") + goods + QStringLiteral("不存在，不能审核！"));
    const double qty = lines.number(i, "qty");
    // The negated test refuses NaN along with zero and negatives. Rounding to six places absorbs
    // binary fractions: cells of 0.1 and 0.2 add up to slightly more than 0.3 and still match a
    // line of 0.3.
    if (!(qty > 0) || roundTo(qty - lines.number(i, "cells"), 6) != 0)
      throw UserError(no + QStringLiteral("中商品") + goods + QStringLiteral("的颜色尺码数量与商品数量不符，不能审核！"));
  }
  return {h.text(0, "rq").left(10), h.text(0, "ck_sn"), h.text(0, "u_sn")};
}

void post(db::Database& db, const Correction& c, const QString& docNo, const PostingContext& ctx) {
  const documents::TDocKind& k = *documents::kindByPrefix(QString::fromLatin1(c.prefix));
  db::inTransaction(db, [&] {
    const Header h = readDocument(db, k, docNo);
    const double sign = c.sign;
    writeLedgerRows(db, k, docNo, sign, QString::fromUtf8(c.ledgerText), ctx);
    double total = 0;
    const auto rows = db.query(kPostedRows, {docNo});
    std::vector<StockStep> steps;
    for (const auto& r : rows.rows) {
      const double qty = r[3].toDouble();
      // Both quantities of the step are equal because the full ledger quantity moves the stock; a
      // purchase passes its received quantity separately.
      steps.push_back({r[0].toLongLong(), db::valueText(r[1]), db::valueText(r[2]), qty, qty, r[5].toDouble()});
      total += r[4].toDouble();
    }
    // The goods' total moves apart from its stock rows and their replay.
    moveStocks(db, steps, ctx.settings);
    const db::Prepared goodsTotal(db, "UPDATE qmx_goods SET g_kc=coalesce(g_kc,0)+? WHERE g_sn=?");
    // Runs once per ledger row, so a goods on two lines is adjusted twice: rows of -3 and -2 take
    // 5 off g_kc.
    for (const auto& r : rows.rows) goodsTotal.exec({r[3].toDouble(), r[1]});
    refreshMonthRows(db, h.warehouse, h.date);
    writeLogAs(db, ctx.operatorName,
               QString::fromUtf8(c.logText) + docNo + QStringLiteral("，共") + QString::number(rows.size()) +
                   QStringLiteral("种商品"));
    // Rounding comes before the zero test, so a total of 0.004 at two decimals writes no journal
    // row. The sign stays: a loss of 30 is entered as -30.
    total = roundTo(total, ctx.settings.amountDecimals);
    if (total != 0)
      writeExpenseRow(db, {.docNo = docNo,
                           .date = h.date,
                           .kind = QString::fromUtf8(c.journal),
                           .amount = total,
                           .handlerSn = h.handler,
                           .note = QString::fromUtf8(c.noteText) + docNo + QStringLiteral("成本差额"),
                           .operatorName = ctx.operatorName,
                           .section = QString::fromUtf8(c.journal),
                           .department = QStringLiteral("100001"),
                           .account = QStringLiteral("现金"),
                           .flag = QString::fromLatin1(c.journalFlag)});
    // The cells add up to the line's positive quantity, so the direction comes from the choice of
    // call, not from a sign.
    if (c.sign < 0)
      tempStockSub(db, k.sizes.table, docNo, h.warehouse);
    else
      tempStockAdd(db, k.sizes.table, docNo, h.warehouse);
  });
}

}  // namespace

void auditLoss(db::Database& db, const QString& docNo, const PostingContext& ctx) { post(db, kLoss, docNo, ctx); }
void auditOverflow(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  post(db, kOverflow, docNo, ctx);
}

void registerLossOverflowPostings(PostingRegistry& registry) {
  registry.registerAudit(QStringLiteral("BS"), auditLoss);
  registry.registerAudit(QStringLiteral("BY"), auditOverflow);
  // Asking for the latest header makes the period check look at the same end of the id order as
  // kHeader does.
  for (const char* prefix : {"BS", "BY"})
    registry.registerCheck(QString::fromLatin1(prefix), periodCheck(QString::fromLatin1(prefix), {}, true));
}

}  // namespace posting
