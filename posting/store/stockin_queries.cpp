/*
 * Builds the queries behind the stock-in lists, or those of another kind passed in: source
 * documents still waiting, documents, their lines, a summary by goods and a detail by line. Each
 * statement is a text with {name} places filled from a Names made for the call; helpers then
 * append filters with bound values, and the function closes with grouping or order. The helpers
 * count on fixed aliases: d for the document, s for the partner, c for the warehouse and g for the
 * goods. Document list, summary and detail share documentFilters and so keep to audited documents.
 */
#include "posting/store/stockin_queries.h"

#include "core/db/dialect.h"
#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "posting/store/documentstore.h"
#include "posting/kinds/stockin_followup.h"
#include "posting/kinds/stockin_posting.h"

namespace posting {

namespace {

// A bare end date would cut off the times of its own day: 14:00 lies after the bare date but
// before 23:59:59.
QString endOfDay(const QString& date) { return date + QStringLiteral(" 23:59:59"); }

// The checked names of the document d (lines p), its partner s and its
// source (header a, lines j).
struct Names {
  QString head, number, date, status, warehouse, partner, lines, lineNo, qty;
  QString partners, partnerSn, partnerName, partnerShort;
  QString srcHead, srcNo, srcDate, srcStatus, srcNote, srcClosed, srcLines, srcLineNo, srcQty, done, off;
  explicit Names(const followup::Kind& k) {
    const documents::TDocKind& d = *documents::kindByPrefix(k.prefix);
    const documents::TDocKind& src = *documents::kindByPrefix(k.sourcePrefix);
    // The side of the source document picks the partner table and the start of its column names: a
    // customer gives qmx_khxx with kh_sn, kh_name and kh_jm, anything else qmx_ghsxx with ghs_sn,
    // ghs_name and ghs_jm.
    const QString p = src.side == documents::Side::Customer ? QStringLiteral("kh") : QStringLiteral("ghs");
    for (auto [to, from] : std::initializer_list<std::pair<QString*, QString>>{
             {&head, d.header.table},       {&number, d.header.number},    {&date, d.header.date},
             {&status, d.header.status},    {&warehouse, d.header.warehouse}, {&partner, d.header.partner},
             {&lines, d.lines.table},       {&lineNo, d.lines.number},     {&qty, d.lines.quantity},
             {&partners, p == QLatin1String("kh") ? QStringLiteral("qmx_khxx") : QStringLiteral("qmx_ghsxx")},
             {&partnerSn, p + QStringLiteral("_sn")},  {&partnerName, p + QStringLiteral("_name")},
             {&partnerShort, p + QStringLiteral("_jm")}, {&srcHead, src.header.table},
             {&srcNo, src.header.number},   {&srcDate, src.header.date},   {&srcStatus, src.header.status},
             {&srcNote, src.header.note},   {&srcClosed, k.closed},        {&srcLines, src.lines.table},
             {&srcLineNo, src.lines.number}, {&srcQty, src.lines.quantity}, {&done, k.done},
             {&off, k.writtenOff}})
      *to = db::checkedName(from);
  }
  // The statement with each {name} replaced by that checked name.
  QString sql(const char* text) const {
    // The braces belong to the text replaced, so {lines} leaves {srcLines} alone. A new place
    // needs its own replace here, or it stays in the statement as written.
    return QString::fromLatin1(text)
        .replace(QLatin1String("{head}"), head)
        .replace(QLatin1String("{number}"), number)
        .replace(QLatin1String("{date}"), date)
        .replace(QLatin1String("{status}"), status)
        .replace(QLatin1String("{warehouse}"), warehouse)
        .replace(QLatin1String("{partner}"), partner)
        .replace(QLatin1String("{lines}"), lines)
        .replace(QLatin1String("{lineNo}"), lineNo)
        .replace(QLatin1String("{qty}"), qty)
        .replace(QLatin1String("{partners}"), partners)
        .replace(QLatin1String("{partnerSn}"), partnerSn)
        .replace(QLatin1String("{partnerName}"), partnerName)
        .replace(QLatin1String("{partnerShort}"), partnerShort)
        .replace(QLatin1String("{srcHead}"), srcHead)
        .replace(QLatin1String("{srcNo}"), srcNo)
        .replace(QLatin1String("{srcDate}"), srcDate)
        .replace(QLatin1String("{srcStatus}"), srcStatus)
        .replace(QLatin1String("{srcNote}"), srcNote)
        .replace(QLatin1String("{srcClosed}"), srcClosed)
        .replace(QLatin1String("{srcLines}"), srcLines)
        .replace(QLatin1String("{srcLineNo}"), srcLineNo)
        .replace(QLatin1String("{srcQty}"), srcQty)
        .replace(QLatin1String("{done}"), done)
        .replace(QLatin1String("{off}"), off);
  }
};

// The operator as a whole item of the warehouse's list: "01" is no item of "101".
void bound(db::Statement& s, const StockInQuery& q, const char* warehouseAlias) {
  // Without a bound operator there is no restriction. The statement must already have joined the
  // warehouse under the alias given.
  if (!q.boundOperatorSn.isEmpty())
    s.add(" and " + db::sql::listHoldsItem(QLatin1String(warehouseAlias) + QStringLiteral(".ck_asn")),
          {db::sql::listItemPattern(q.boundOperatorSn)});
}

// The partner or number key of the document lists.
void documentKey(db::Statement& s, const Names& n, const StockInQuery& q) {
  // An empty key filters nothing. The one pattern is bound four times, once for each question
  // mark; the partner code alone is compared without upper, so its case counts.
  if (q.key.isEmpty()) return;
  const QString k = likeContains(q.key);
  s.add(n.sql(" and (upper(d.{number}) like upper(?) escape '\\' or upper(s.{partnerName}) like upper(?) escape '\\' "
              "or upper(s.{partnerShort}) like upper(?) escape '\\' or s.{partnerSn} like ? escape '\\')"),
        {k, k, k, k});
}

// Fits only where qmx_goods is already joined as g, which decides the place of the call in the
// summary.
void goodsKey(db::Statement& s, const StockInQuery& q) {
  if (q.goodsKey.isEmpty()) return;
  const QString k = likeContains(q.goodsKey);
  s.add(" and (upper(g.g_sn) like upper(?) escape '\\' or upper(g.g_name) like upper(?) escape '\\' or "
        "upper(g.g_jm) like upper(?) escape '\\')",
        {k, k, k});
}

// The audited documents the filters keep, as "d" with partner "s" and
// warehouse "c".
void documentFilters(db::Statement& s, const Names& n, const StockInQuery& q) {
  // Begins with "and", so the statement must have its where open already; callers without a
  // condition of their own write 1=1.
  s.add(n.sql(" and d.{status}=1 and d.{date}>=? and d.{date}<=?"), {q.from, endOfDay(q.to)});
  // An empty warehouse and "-1" both stand for all warehouses.
  if (!q.warehouseSn.isEmpty() && q.warehouseSn != QLatin1String("-1"))
    s.add(n.sql(" and d.{warehouse}=?"), {q.warehouseSn});
  bound(s, q, "c");
  documentKey(s, n, q);
}

}  // namespace

db::ResultSet awaitingReceipts(db::Database& db, const StockInQuery& q, const followup::Kind& k) {
  const Names n(k);
  // {partner} is the column name of the follower's header but is read from the source header a, so
  // both tables must name it alike. A null closed mark counts as not closed. Of the query only the
  // dates, the bound operator and the key are used, not the warehouse.
  db::Statement s{n.sql("select a.*, c.ck_name, u.u_name, s.{partnerName} from {srcHead} a "
                        "left join qmx_ckxx c on c.ck_sn=a.ck_sn left join qmx_user u on u.u_sn=a.u_sn "
                        "left join {partners} s on s.{partnerSn}=a.{partner} "
                        "where a.{srcStatus}=1 and coalesce(a.{srcClosed},0)=0 and a.{srcDate}>=? and "
                        "a.{srcDate}<=?"),
                  {q.from, endOfDay(q.to)}};
  bound(s, q, "c");
  if (!q.key.isEmpty()) {
    const QString key = likeContains(q.key);
    s.add(n.sql(" and (upper(a.{srcNo}) like upper(?) escape '\\' or upper(a.{srcNote}) like upper(?) escape '\\' or "
                "upper(s.{partnerName}) like upper(?) escape '\\' or upper(s.{partnerShort}) like upper(?) escape '\\' "
                "or s.{partnerSn} like ? escape '\\')"),
          {key, key, key, key, key});
  }
  s.add(" order by a.id desc");
  return db.query(s);
}

db::ResultSet openLinesOf(db::Database& db, const QString& sourceNo, const followup::Kind& k) {
  const Names n(k);
  // Nulls count as 0: a line of 8 with nothing done and 2 written off is listed, as 8>2. The
  // status of the source header is not looked at, so the choice of document is the caller's.
  return db.query(n.sql("select a.*, g.g_name, g.dw_name, g.gg_name, g.color_name from {srcLines} a "
                        "join qmx_goods g on g.g_sn=a.g_sn where a.{srcLineNo}=? and "
                        "coalesce(a.{srcQty},0)>coalesce(a.{done},0)+coalesce(a.{off},0) order by a.id"),
                  {sourceNo});
}

db::Statement stockInDocumentsQuery(const StockInQuery& q, const followup::Kind& k) {
  const Names n(k);
  // Left joins keep a document in the list when its warehouse, user or partner row is missing; the
  // names are then empty.
  db::Statement s{n.sql("select d.*, c.ck_name, u.u_name, s.{partnerName} from {head} d "
                        "left join qmx_ckxx c on c.ck_sn=d.{warehouse} left join qmx_user u on u.u_sn=d.u_sn "
                        "left join {partners} s on s.{partnerSn}=d.{partner} where 1=1"),
                  {}};
  documentFilters(s, n, q);
  s.add(" order by d.id desc");
  return s;
}

db::ResultSet stockInDocuments(db::Database& db, const StockInQuery& q, const followup::Kind& k) {
  return db.query(stockInDocumentsQuery(q, k));
}

db::Statement stockInLinesQuery(const QString& docNo, const followup::Kind& k) {
  const Names n(k);
  // No status filter applies, so a pending document shows its lines too. A line without a matching
  // source line stays, with an empty source quantity.
  return {n.sql("select p.*, g.g_name, g.gg_name, g.dw_name, g.color_name, g.g_sccs, j.{srcQty} "
                "from {lines} p left join qmx_goods g on g.g_sn=p.g_sn left join {srcLines} j on j.id2=p.id2 "
                "where p.{lineNo}=? order by p.id"),
          {docNo}};
}

db::ResultSet stockInLines(db::Database& db, const QString& docNo, const followup::Kind& k) {
  return db.query(stockInLinesQuery(docNo, k));
}

db::Statement stockInSummaryQuery(const StockInQuery& q, const followup::Kind& k) {
  const Names n(k);
  // Per source line first, so a line moved twice counts its quantity once.
  db::Statement s{n.sql("select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_sccs, g.g_kc, g.g_bz, "
                        "sum(x.{srcQty}) as {srcQty}, sum(x.{qty}) as {qty} from "
                        "(select p.id2, p.g_sn, sum(p.{qty}) as {qty}, max(j.{srcQty}) as {srcQty} from {lines} p "
                        "join {head} d on d.{number}=p.{lineNo} left join {srcLines} j on j.id2=p.id2 "
                        "left join qmx_ckxx c on c.ck_sn=d.{warehouse} "
                        "left join {partners} s on s.{partnerSn}=d.{partner} where p.g_sn<>'00000000'"),
                  {}};
  // The document filters belong inside the inner select, the only place where d, s and c exist.
  // The goods key waits until that select is closed and g is joined.
  documentFilters(s, n, q);
  s.add(" group by p.id2, p.g_sn) x join qmx_goods g on g.g_sn=x.g_sn where 1=1");
  goodsKey(s, q);
  s.add(" group by g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_sccs, g.g_kc, g.g_bz order by g.g_sn");
  return s;
}

db::ResultSet stockInSummary(db::Database& db, const StockInQuery& q, const followup::Kind& k) {
  return db.query(stockInSummaryQuery(q, k));
}

db::Statement stockInDetailQuery(const StockInQuery& q, const QString& goodsSn, const followup::Kind& k) {
  const Names n(k);
  const documents::TDocKind& d = *documents::kindByPrefix(k.prefix);
  // Checker, check date and note are not among the members of Names, so these header columns are
  // checked here.
  const QString head = QStringLiteral("d.%1, d.%2, d.%3, d.%4, d.%5")
                           .arg(db::checkedName(d.header.date), db::checkedName(d.header.checker),
                                db::checkedName(d.header.checkDate), db::checkedName(d.header.note),
                                db::checkedName(d.header.warehouse));
  // The header columns are filled into the first piece before the rest is appended, so arg never
  // touches the text from n.sql. One row comes out per document line: lines of 4 and 3 from a
  // source line of 10 both show 10, so that column must not be added up.
  db::Statement s{QStringLiteral("select p.*, %1, ").arg(head) +
                      n.sql("g.g_name, g.dw_name, g.gg_name, g.color_name, j.{srcQty}, s.{partnerName}, c.ck_name "
                            "from {lines} p join {head} d on d.{number}=p.{lineNo} join qmx_goods g on g.g_sn=p.g_sn "
                            "left join {srcLines} j on j.id2=p.id2 left join qmx_ckxx c on c.ck_sn=d.{warehouse} "
                            "left join {partners} s on s.{partnerSn}=d.{partner} where 1=1"),
                  {}};
  documentFilters(s, n, q);
  goodsKey(s, q);
  // An empty goods code lists the lines of all goods the filters keep.
  if (!goodsSn.isEmpty()) s.add(" and p.g_sn=?", {goodsSn});
  s.add(" order by p.id");
  return s;
}

db::ResultSet stockInDetail(db::Database& db, const StockInQuery& q, const QString& goodsSn, const followup::Kind& k) {
  return db.query(stockInDetailQuery(q, goodsSn, k));
}

}  // namespace posting
