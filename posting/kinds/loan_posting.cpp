/*
 * Moves lent goods out of stock and back in again, and undoes either step. A loan and its
 * settlement are rows of the same tables and take one path: read the audited header, write ledger
 * rows from the lines, move stock by those rows, then adjust the cells. Returning or selling a
 * lent line writes an audited HH document, raises the settled quantity on the loan line and posts;
 * a sale is written and audited after that. The ledger rows carry the loan line's id and a mark,
 * which the cancel of a settlement reads to reopen the line.
 */
#include "posting/kinds/loan_posting.h"

#include <set>
#include <vector>

#include "core/db/prepared.h"
#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "core/services/codes.h"
#include "core/services/oplog.h"
#include "core/services/text.h"
#include "platform/base/usererror.h"
#include "posting/audit/auditframe.h"
#include "posting/ledgers/avgcost.h"
#include "posting/store/documentstore.h"
#include "posting/ledgers/ledgerwriter.h"
#include "posting/kinds/sales_posting.h"
#include "posting/ledgers/tempstock.h"
#include "posting/store/totalgap.h"
#include "posting/store/valuelist.h"

namespace posting {

namespace {

const documents::TDocKind& kind(const char* prefix) { return *documents::kindByPrefix(QString::fromLatin1(prefix)); }
const QString& cellTable() { return kind("JH").sizes.table; }

constexpr auto kAuditedHeader = "SELECT ck_sn, jh_rq FROM qmx_khjh WHERE gl_djh=? AND jh_status=1 ORDER BY id LIMIT 1";

struct Posted {
  QString warehouse;
  QString date;
};
// Only a document with jh_status 1 can be posted; anything else throws. The date is cut to its
// ten-character day.
Posted auditedHeader(db::Database& db, const QString& docNo) {
  const auto h = db.query(kAuditedHeader, {docNo});
  if (h.empty()) throw UserError(QStringLiteral("单据") + docNo + QStringLiteral("不存在或尚未审核，不能记账！"));
  return {h.text(0, "ck_sn"), h.text(0, "jh_rq").left(10)};
}

// One goods-ledger row per line of the document, in line order. The loan's
// rows take stock out, the settlement's bring it back; both are stored
// positive. A settlement row names the loan line it settles in id2.
// `qty` is what the row moves, `mark` its gl_fdmc and `link` its id2.
void writeLedgerRows(db::Database& db, const QString& docNo, const QString& flag, const QString& qty,
                     const QString& mark, const QString& link, const PostingContext& ctx) {
  // HH rows are also read through the JH kind, since their lines are in the same table; the flag
  // is what tells them apart in the ledger.
  LedgerRows rows(kind("JH"), flag, ctx);
  // All three prices are the line's own jh_dj, so whatever price a settlement is to come back at
  // must be on the line before this runs.
  rows.set("gl_dj", "coalesce(p.jh_dj,0)")
      .set("gl_taxdj", "coalesce(p.jh_dj,0)")
      .set("gl_pjjj", "coalesce(p.jh_dj,0)")
      .set("gl_sl", qty)
      .set("gl_sysl", qty)
      .set("gl_zje", "coalesce(p.jh_zje,0)")
      .set("gl_je", "coalesce(p.jh_zje,0)")
      .set("gl_fdmc", mark)
      .set("ck_sn", "h.ck_sn")
      .set("ghs_sn", "h.kh_sn")
      .set("gl_note", "''")
      .set("tid", "p.id")
      .set("id2", link);
  rows.write(db, rows.linesFrom(docNo, {.outer = true}));
}

// What a settlement line brought back, and the loan line it settled: the
// first of the loan's lines of that goods already settled.
constexpr auto kSettledQty = "CASE WHEN p.jh_flag='销售' THEN coalesce(p.jh_xssl,0) ELSE coalesce(p.jh_hhsl,0) END";
constexpr auto kSettledMark = "CASE WHEN p.jh_flag='销售' THEN 'xs' ELSE 'hh' END";
constexpr auto kSettledLine =
    "coalesce((SELECT j.id FROM qmx_khjhsp j WHERE j.gl_djh=p.gl_djh2 AND j.g_sn=p.g_sn AND j.jh_flag='借货' "
    "ORDER BY CASE WHEN coalesce(j.jh_hhsl,0)+coalesce(j.jh_xssl,0)>0 THEN 0 ELSE 1 END, j.id LIMIT 1),0)";

constexpr auto kPostedRows = "SELECT id, g_sn, gl_sl, gl_dj FROM qmx_goodslist WHERE gl_djh=? AND gl_flag=? ORDER BY id";
constexpr auto kGoodsTotal = "UPDATE qmx_goods SET g_kc=coalesce(g_kc,0)+? WHERE g_sn=?";
// %1 becomes a values list with goods in column1 and quantity in column2. An update from such a
// list applies one match per goods, so a list naming goods twice would lose a quantity.
constexpr auto kGoodsTotals =
    "UPDATE qmx_goods SET g_kc=coalesce(g_kc,0)+v.column2 FROM %1 WHERE qmx_goods.g_sn=v.column1";

// Stock by each posted row, `dir` -1 out, +1 in; rows of distinct goods
// are moved together.
void moveRows(db::Database& db, const QString& docNo, const QString& flag, const Posted& h, double dir,
              const PostingContext& ctx) {
  const auto rows = db.query(kPostedRows, {docNo, flag});
  std::vector<StockStep> steps;
  std::set<QString> seen;
  bool repeated = false;
  for (const auto& r : rows.rows) {
    const double q = dir * r[2].toDouble();
    steps.push_back({r[0].toLongLong(), r[1].toString(), h.warehouse, q, q, r[3].toDouble()});
    // The insert stands left of the or so that it runs for every row, even once a repeat was
    // found.
    repeated = !seen.insert(r[1].toString()).second || repeated;
  }
  // Repeated goods are moved one row at a time. Rows of 2 and 3 for one goods on a loan lower its
  // total by 2, then by 3.
  if (repeated) {
    db::Prepared goods(db, kGoodsTotal);
    for (const StockStep& s : steps) {
      moveStock(db, s, ctx.settings);
      goods.exec({s.current, s.goods});
    }
  } else {
    moveStocks(db, steps, ctx.settings);
    ValueList goods({ValueType::Text, ValueType::Number});
    for (const StockStep& s : steps) goods.add({s.goods, s.current});
    goods.forChunks([&](const QString& table, const db::Params& params) {
      db.exec(QString::fromLatin1(kGoodsTotals).arg(table), params);
    });
  }
  refreshMonthRows(db, h.warehouse, h.date);
}

void postSettlement(db::Database& db, const QString& docNo, const PostingContext& ctx, qint64 loanLineId,
                    const QString& saleNo) {
  db::inTransaction(db, [&] {
    const Posted h = auditedHeader(db, docNo);
    // A known loan line goes in as a plain number, the same for every row; otherwise each row
    // looks up its own.
    const QString lineOf = loanLineId > 0 ? QString::number(loanLineId) : QString::fromLatin1(kSettledLine);
    writeLedgerRows(db, docNo, QStringLiteral("hh"), QString::fromUtf8(kSettledQty),
                    QString::fromUtf8(kSettledMark), lineOf, ctx);
    // The sale's number on the ledger rows is what later lets loanReturnCancelRefusal find the
    // sale.
    if (!saleNo.isEmpty()) db.exec("UPDATE qmx_goodslist SET gl_djh2=? WHERE gl_djh=? AND gl_flag='hh'", {saleNo, docNo});
    moveRows(db, docNo, QStringLiteral("hh"), h, +1, ctx);
    tempStockAdd(db, cellTable(), docNo, h.warehouse);
  });
}

UndoPlan loanUndo() {
  UndoPlan plan;
  plan.setsGoodsAverage = false;
  plan.movesSoldQuantity = false;
  return plan;
}

void refuse(const QString& refusal) {
  if (!refusal.isEmpty()) throw UserError(refusal);
}

}  // namespace

void auditLoan(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  db::inTransaction(db, [&] {
    const Posted h = auditedHeader(db, docNo);
    refuse(negativeStockReport(db, cellTable(), h.warehouse, docNo, QStringLiteral("借货"), ctx.settings));
    writeLedgerRows(db, docNo, QStringLiteral("jh"), QStringLiteral("coalesce(p.jh_sl,0)"), QStringLiteral("'jh'"),
                    QStringLiteral("0"), ctx);
    moveRows(db, docNo, QStringLiteral("jh"), h, -1, ctx);
    tempStockSub(db, cellTable(), docNo, h.warehouse);
  });
}

void postLoanReturn(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  // With 0 each line finds its loan line through kSettledLine. The settled quantities of the loan
  // are not raised here.
  postSettlement(db, docNo, ctx, 0, {});
}

QString loanCancelRefusal(db::Database& db, const QString& docNo) {
  // Settling lines name the loan in gl_djh2. Cancelling an HH document deletes its lines, which
  // frees the loan for cancelling.
  const QString settledBy =
      db.scalar("SELECT gl_djh FROM qmx_khjhsp WHERE gl_djh2=? ORDER BY id LIMIT 1", {docNo}).toString();
  if (settledBy.isEmpty()) return {};
  return QStringLiteral("借货单") + docNo + QStringLiteral("的商品已由单据") + settledBy +
         QStringLiteral("还货或转为销售，\r\n\r\n请先取消审核该单据，然后再取消审核借货单！");
}

QString loanReturnCancelRefusal(db::Database& db, const QString& docNo) {
  // Only rows marked xs whose sale is still audited hold the document back; once ls_status is no
  // longer 1 the join finds nothing.
  const QString sale = db.scalar("SELECT s.gl_djh FROM qmx_goodslist l JOIN qmx_lsxsd s ON s.gl_djh=l.gl_djh2 "
                                 "AND s.ls_status=1 WHERE l.gl_djh=? AND l.gl_fdmc='xs' ORDER BY l.id LIMIT 1",
                                 {docNo})
                           .toString();
  if (sale.isEmpty()) return {};
  return QStringLiteral("还货单") + docNo + QStringLiteral("的商品已转为销售单") + sale +
         QStringLiteral("，\r\n\r\n请先取消审核该销售单，然后再取消审核还货单！");
}

void cancelLoanPosting(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  db::inTransaction(db, [&] {
    refuse(loanCancelRefusal(db, docNo));
    undoPosting(db, kind("JH"), docNo, loanUndo(), ctx.settings);
  });
}

namespace {
constexpr auto kSettledRows = "SELECT id2, gl_fdmc, gl_sl FROM qmx_goodslist WHERE gl_djh=? ORDER BY id";
// The quantity is bound twice and the result stops at 0: 5 settled less 3 leaves 2, while 2 less 3
// gives 0 and not -1.
constexpr auto kUnsettle =
    "UPDATE qmx_khjhsp SET %1=CASE WHEN coalesce(%1,0)-?<0 THEN 0 ELSE coalesce(%1,0)-? END WHERE id=?";
}  // namespace

void cancelLoanReturnPosting(db::Database& db, const QString& docNo, const PostingContext& ctx) {
  db::inTransaction(db, [&] {
    refuse(loanReturnCancelRefusal(db, docNo));
    // Read before the undo, because the loan line ids and marks stand on the ledger rows being
    // taken back.
    const auto settled = db.query(kSettledRows, {docNo});
    undoPosting(db, kind("HH"), docNo, loanUndo(), ctx.settings);
    for (const auto& r : settled.rows) {
      const QString mark = db::valueText(r[1]);
      const char* column = mark == QLatin1String("xs") ? "jh_xssl" : mark == QLatin1String("hh") ? "jh_hhsl" : nullptr;
      if (!column) continue;
      const double q = r[2].toDouble();
      db.exec(QString::fromLatin1(kUnsettle).arg(QString::fromLatin1(column)), {q, q, r[0]});
    }
    // The number may be given out again: none of its rows may stay behind.
    for (const char* table : {"qmx_khjhspmx", "qmx_khjhsp", "qmx_khjh"})
      db.exec(QStringLiteral("DELETE FROM %1 WHERE gl_djh=?").arg(QString::fromLatin1(table)), {docNo});
  });
}

void registerLoanPostings(PostingRegistry& registry) {
  registry.registerAudit(QStringLiteral("JH"), auditLoan);
  registry.registerAudit(QStringLiteral("HH"), postLoanReturn);
  registry.registerCancel(QStringLiteral("JH"), cancelLoanPosting);
  registry.registerCancel(QStringLiteral("HH"), cancelLoanReturnPosting);
  registry.registerCancelCheck(QStringLiteral("JH"), [](db::Database& db, const QString& docNo, const PostingContext&) {
    if (const QString refusal = loanCancelRefusal(db, docNo); !refusal.isEmpty()) throw UserError(refusal);
  });
  registry.registerCancelCheck(QStringLiteral("HH"), [](db::Database& db, const QString& docNo, const PostingContext&) {
    if (const QString refusal = loanReturnCancelRefusal(db, docNo); !refusal.isEmpty()) throw UserError(refusal);
  });
}

bool checkLoan(db::Database& db, const QString& docNo, const PostingContext& ctx, const QString& ownerName) {
  return DocumentStore(db, kind("JH")).audit({.docNo = docNo, .ownerName = ownerName}, ctx);
}

namespace {

// The lent line with its audited loan, read inside the settling
// transaction.
struct LentLine {
  qint64 id = 0;
  QString loanNo, goods, customer, warehouse;
  double qty = 0, settled = 0, price = 0;
};

// Only an original loan line qualifies: flagged as lent, numbered JH and under an audited header.
// Settled adds returned and sold quantities, so 2 returned and 1 sold read as 3.
constexpr auto kLentLine = R"(SELECT p.id, p.gl_djh, p.g_sn, coalesce(p.jh_sl,0) AS qty,
  coalesce(p.jh_hhsl,0)+coalesce(p.jh_xssl,0) AS settled, coalesce(p.jh_dj,0) AS price, h.kh_sn, h.ck_sn
FROM qmx_khjhsp p JOIN qmx_khjh h ON h.gl_djh=p.gl_djh AND h.jh_status=1
WHERE p.id=? AND p.jh_flag='借货' AND substr(p.gl_djh,1,2)='JH' ORDER BY h.id LIMIT 1)";

LentLine lentLine(db::Database& db, qint64 lineId) {
  const auto r = db.query(kLentLine, {lineId});
  if (r.empty()) throw UserError(QStringLiteral("该借货商品不存在或借货单已取消审核！"));
  return {r.value(0, "id").toLongLong(), r.text(0, "gl_djh"), r.text(0, "g_sn"), r.text(0, "kh_sn"),
          r.text(0, "ck_sn"), r.number(0, "qty"), r.number(0, "settled"), r.number(0, "price")};
}

struct Settlement {
  QString number, date, handlerSn, note, flag;
  double price = 0;
};

// The HH header and its one line, the loan line's cells copied under it.
void writeSettlement(db::Database& db, const LentLine& l, const Settlement& s, const PostingContext& ctx) {
  // The same flag text is tested here and in kSettledQty and kSettledMark; all must agree, or a
  // row would move the wrong quantity.
  const bool sold = s.flag == QStringLiteral("销售");
  // Status 1 is written at once, since posting refuses a header that is not audited.
  db::insertRow(db, "qmx_khjh",
                {{"gl_djh", s.number}, {"kh_sn", l.customer}, {"ck_sn", l.warehouse}, {"jh_rq", s.date},
                 {"u_sn", s.handlerSn}, {"jh_note", s.note}, {"a_name", ctx.operatorName}, {"jh_status", 1},
                 {"jh_checker", ctx.operatorName}, {"jh_chkrq", s.date}, {"jh_flag", QString()}});
  // 3 pieces at 20 being sold give jh_xssl 3, jh_hhsl 0 and jh_zje 60; jh_sl stays 0 because
  // nothing is lent by this document.
  const qint64 id = db::insertRow(
      db, "qmx_khjhsp",
      {{"gl_djh", s.number}, {"g_sn", l.goods}, {"jh_dj", s.price}, {"jh_zje", s.price * l.qty}, {"jh_sl", 0},
       {"jh_hhsl", sold ? 0.0 : l.qty}, {"jh_xssl", sold ? l.qty : 0.0}, {"jh_sl2", l.qty}, {"gl_djh2", l.loanNo},
       {"jh_flag", s.flag}, {"a_name", ctx.operatorName}});
  db.exec("UPDATE qmx_khjhsp SET tid=id WHERE id=?", {id});
  db.exec("INSERT INTO qmx_khjhspmx (gl_djh, g_sn, cm_sn, color_sn, t_sl, a_name, tid) "
          "SELECT ?, g_sn, cm_sn, color_sn, t_sl, a_name, ? FROM qmx_khjhspmx WHERE gl_djh=? AND tid=? ORDER BY id",
          {s.number, id, l.loanNo, l.id});
}

QString takeNumber(db::Database& db, const char* prefix, const QString& date) {
  return takeDocNo(db, kind(prefix).numberPlace(), QString::fromLatin1(prefix), date, {});
}

// The cut to 100 characters happens here, before a sale appends its fixed words, so those are not
// cut off.
QString cleanNote(const QString& note) { return sanitizeTextKeepStar(note.trimmed()).left(100); }

}  // namespace

QString returnLoanLine(db::Database& db, const LoanReturn& r, const PostingContext& ctx) {
  db::ScopedTransaction tx(db);
  const LentLine l = lentLine(db, r.lineId);
  if (!(l.qty > 0)) throw UserError(QStringLiteral("数量不能为0并且不能大于借货数量，重新输入！"));
  // A line is settled whole, once.
  if (l.settled != 0) throw UserError(QStringLiteral("还货数量不能大于借货数量！"));

  const QString hh = takeNumber(db, "HH", r.date);
  writeSettlement(db, l, {hh, r.date, r.handlerSn, cleanNote(r.note), QStringLiteral("还货"), l.price}, ctx);
  // Raising the settled quantity closes the line: the next attempt reads a settled value other
  // than 0 and is refused.
  db.exec("UPDATE qmx_khjhsp SET jh_hhsl=coalesce(jh_hhsl,0)+? WHERE id=?", {l.qty, l.id});
  // The goods come back at what they cost on the day they come back.
  const double cost = costPrice(db, l.goods, l.warehouse, r.date, ctx.settings);
  // The loan price written above is replaced before posting, as the ledger copies it from the
  // line: 3 pieces at cost 18 make 54.
  db.exec("UPDATE qmx_khjhsp SET jh_dj=?, jh_zje=coalesce(jh_hhsl,0)*? WHERE gl_djh=?", {cost, cost, hh});
  postSettlement(db, hh, ctx, l.id, {});
  writeLogAs(db, ctx.operatorName, QStringLiteral("增加还货单") + hh + QStringLiteral("，共1种商品"));
  tx.commit();
  return hh;
}

LoanSaleNumbers sellLoanLine(db::Database& db, const LoanSale& s, const PostingContext& ctx) {
  if (s.handlerSn.isEmpty()) throw UserError(QStringLiteral("请选择经办人！"));
  // Written as a negated comparison so that NaN is refused too; a price of 0 passes.
  if (!(s.price >= 0)) throw UserError(QStringLiteral("销售单价不能小于0，重新输入！"));
  db::ScopedTransaction tx(db);
  const LentLine l = lentLine(db, s.lineId);
  if (!(l.qty > 0) || l.settled != 0) throw UserError(QStringLiteral("该商品已经还货结束，不能销售！"));

  // The goods come back at the loan price, today; the sale is dated as chosen.
  LoanSaleNumbers n{takeNumber(db, "HH", ctx.date), takeNumber(db, "XS", s.date)};
  writeSettlement(db, l,
                  {n.hhNo, s.date, s.handlerSn, cleanNote(s.note) + QStringLiteral("还货：借货转销售"),
                   QStringLiteral("销售"), l.price},
                  ctx);
  db.exec("UPDATE qmx_khjhsp SET jh_xssl=jh_sl WHERE id=?", {l.id});
  // The ledger rows get the sale's number before the sale exists; it is written below in the same
  // transaction.
  postSettlement(db, n.hhNo, ctx, l.id, n.xsNo);

  const double payable = l.qty * s.price;
  // Cost is the loan price, at which the goods have just come back: 3 pieces lent at 20 and sold
  // at 25 give ls_zcb 60 and ls_je 75.
  const qint64 line = db::insertRow(
      db, "qmx_lsxssp",
      {{"gl_djh", n.xsNo}, {"g_sn", l.goods}, {"a_name", ctx.operatorName}, {"ls_dzl", 1}, {"ls_dj", s.price},
       {"ls_taxdj", s.price}, {"ls_sl", l.qty}, {"ls_cksl", l.qty}, {"ls_qxsl", 0}, {"ls_zje", payable},
       {"ls_zhje", payable}, {"ls_je", payable}, {"t_zp", QString()}, {"ls_tax", 0}, {"ls_taxje", 0},
       {"ls_lsj", s.retail}, {"ls_cbj", l.price}, {"ls_zcb", l.price * l.qty}, {"ls_bz", QString()},
       {"g_xlh", QString()}, {"id2", 0}});
  db.exec("UPDATE qmx_lsxssp SET tid=id WHERE id=?", {line});
  db.exec("INSERT INTO qmx_lsxsspmx (gl_djh, g_sn, cm_sn, color_sn, t_sl, a_name, tid) "
          "SELECT ?, g_sn, cm_sn, color_sn, t_sl, ?, ? FROM qmx_khjhspmx WHERE gl_djh=? AND tid=? ORDER BY id",
          {n.xsNo, ctx.operatorName, line, l.loanNo, l.id});
  // With 75 payable and 70 paid, mode 0 stores 70 as ls_yfje and leaves nothing open; mode 1
  // stores 75 and leaves 5 open.
  const bool byPaid = s.mode == 0;
  db::insertRow(db, "qmx_lsxsd",
                {{"gl_djh", n.xsNo}, {"a_name", ctx.operatorName}, {"kh_sn", l.customer}, {"ck_sn", l.warehouse},
                 {"u_sn", s.handlerSn}, {"ls_xsrq", s.date}, {"ls_yfje", byPaid ? s.paid : payable},
                 {"ls_sfje", s.paid}, {"ls_yhje", 0}, {"ls_note", cleanNote(s.note) + QStringLiteral("销售：借货转销售")},
                 {"gl_djh2", l.loanNo}, {"ls_th", 0}, {"ls_qk", 0}, {"ls_fpje", 0}, {"ls_yf", 0}, {"ls_bzf", 0},
                 {"ls_hkje", 0}, {"ls_fpno", QString()}, {"ls_status", 1}, {"ls_checker", ctx.operatorName},
                 {"ls_chkrq", s.date}, {"ls_jsfs", s.mode}, {"ls_kmmc", s.account}});
  // In mode 0 the header may say 70 while the line adds up to 75, so the gap is handed over before
  // the sale is audited.
  if (byPaid && payable != s.paid) balanceSalesTotal(db, n.xsNo, payable, s.paid, ctx);
  // The audit comes after the settlement has put the goods back, so they are in stock when the
  // sale takes them out. A throw here skips the commit, which covers both documents.
  auditSales(db, n.xsNo, ctx);
  tx.commit();
  return n;
}

}  // namespace posting
