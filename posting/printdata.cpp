/*
 * Turns a document number into what a report needs: the SQL statement for its lines and a set of
 * quoted variables for its header. buildPrintSql picks the statement by prefix, documentVariables
 * picks the variables by kind, and printPrefixOfKind translates a kind into a prefix. Two of the
 * layouts first write rows to qmx_tempspxf, marked with the current operator's name, and return a
 * statement that joins them. Such a statement has to be run while those rows are still in the
 * table.
 */
#include "posting/printdata.h"

#include <QHash>
#include <QStringList>
#include <optional>
#include <utility>
#include <stdexcept>

#include "core/services/oplog.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/rounding.h"

namespace printing {

// Copies the settings into one value, so buildPrintSql takes its layout choices from its argument
// and not from the settings themselves.
PrintOptions PrintOptions::current() {
  PrintOptions o;
  o.csDysx = settings::csDysx;
  o.csCs005 = settings::csCs005;
  o.csCs006 = settings::csCs006;
  o.mergedSizes = settings::isTrue(settings::csCs018);
  o.totalDecimals = settings::totalDecimals;
  return o;
}

CompanyValues CompanyValues::current() {
  return {settings::cName, settings::cTele, settings::cLxr, settings::cAddress};
}

// Empty text gives a pair of quotes and not nothing, so a variable whose row is missing is still
// an empty string literal.
QString quoted(const QString& text) { return QLatin1Char('\'') + text + QLatin1Char('\''); }

namespace {

// A kind printed per colour × size cell.
struct SpreadKind {
  const char* prefix;
  const char* lineTable;
  // Its rows point to their line through tid and carry colour, size and quantity.
  const char* sizeTable;
  const char* lineKey;  // document number column of the line table
  // Used by both spreadSelect and mergedStatement, so it may refer only to the aliases a (line)
  // and g (goods), which exist in both.
  const char* nameExpr;
  const char* extraColumns;  // after the size columns
  const char* computed;      // over the line a; " q " stands for the quantity read
  bool byDysx;               // ordered by csDysx, else line id, colour, size
  // Makes spreadSelect join the goods class and return gc_name.
  bool withClass;
  // Text that buildPrintSql writes to the log.
  const char* sentence;
};

// The SQL pieces start with their own comma, since they are appended straight after another
// column; an empty piece adds nothing. For XS with ls_dj 100, ls_dzl 0.8 and a quantity of 3, je
// comes to 240. Only XS and CJ can reach the merged and fixed-count layouts.
const SpreadKind kSpread[] = {
    {"XS", "qmx_lsxssp", "qmx_lsxsspmx", "gl_djh", "g.g_name || coalesce(a.t_zp, '')", ", g.g_bz, g.g_sccs",
     ", a.ls_taxdj * a.ls_dzl as sj, a.ls_dj * a.ls_dzl * q as je, a.ls_taxdj * a.ls_dzl * q as zje", true, true,
     "打印商品销售单"},
    {"CJ", "qmx_jhsp", "qmx_jhspmx", "j_sn", "g.g_name", ", g.g_bz, g.g_sccs",
     ", a.jh_dj * q as je, a.jh_taxdj * q as zje", true, true, "打印采购进货单"},
    {"XT", "qmx_xsthsp", "qmx_xsthspmx", "gl_djh", "g.g_name", ", g.g_sptm, g.g_bz, g.g_sccs",
     ", a.th_dj * a.th_dzl as sj, a.th_dj * a.th_dzl * q as je, a.th_taxdj * a.th_dzl * q as zje", false, true,
     "打印顾客退货单"},
    {"CT", "qmx_thsp", "qmx_thspmx", "gl_djh", "g.g_name", ", g.g_bz, g.g_sccs",
     ", a.th_dj * q as je, a.th_taxdj * q as zje", false, true, "打印采购退货单"},
    {"DB", "qmx_dbsp", "qmx_dbspmx", "gl_djh", "g.g_name", "", "", false, false, "打印库存调拨单"},
    {"khjh", "qmx_khjhsp", "qmx_khjhspmx", "gl_djh", "g.g_name", ", g.g_bz", ", a.jh_dj * q as zje", false, false,
     "打印客户借货单"},
};

// The kinds printed one row per line, without colours and sizes: the
// statement (one bound value, the number) and the log sentence.
QString lossLines(const QString& p) {
  // The prefix fills both table and column names: "bs" reads bs_sl from qmx_bssp. The aliases give
  // both loss kinds the same result columns.
  return QStringLiteral("select a.t_scrq, a.%1_sl as sl, a.%1_dj as dj, a.%1_zje as zje, a.%1_note as dnote, a.gl_djh, "
                        "g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_sn, g.g_sccs from qmx_%1sp a "
                        "inner join qmx_goods g on g.g_sn = a.g_sn where a.gl_djh = ? order by a.id")
      .arg(p);
}

QString splitLines(const QString& p) {
  // The left join keeps a line whose warehouse is not found, with ck_name empty; a line whose
  // goods is not found drops out through the inner join.
  return QStringLiteral("select a.*, g.g_name, g.dw_name, g.gg_name, g.color_name, c.ck_name from qmx_%1sp a "
                        "inner join qmx_goods g on g.g_sn = a.g_sn left join qmx_ckxx c on c.ck_sn = a.ck_sn "
                        "where a.gl_djh = ? order by a.id")
      .arg(p);
}

// Returns no value for other prefixes, which sends buildPrintSql on to the table of spread kinds.
std::optional<std::pair<QString, QString>> lineKind(const QString& prefix) {
  if (prefix == QLatin1String("BS")) return std::pair{lossLines("bs"), QStringLiteral("打印商品报损单")};
  if (prefix == QLatin1String("BY")) return std::pair{lossLines("by"), QStringLiteral("打印商品报溢单")};
  if (prefix == QLatin1String("CF")) return std::pair{splitLines("cf"), QStringLiteral("打印商品拆分单")};
  if (prefix == QLatin1String("KB")) return std::pair{splitLines("kb"), QStringLiteral("打印商品捆绑单")};
  // Stocktakes print the newest line first.
  if (prefix == QLatin1String("PD"))
    return std::pair{QStringLiteral("select a.*, g.g_name, g.dw_name, g.gg_name, g.color_name, a.pd_sl - a.kc_sl as cysl "
                                    "from qmx_kcpdsp a inner join qmx_goods g on g.g_sn = a.g_sn where a.gl_djh = ? "
                                    "order by a.id desc"),
                     QStringLiteral("打印库存盘点单")};
  return std::nullopt;
}

// The pointer leads into the static table, so it stays valid and nobody has to free it; an unknown
// prefix gives null.
const SpreadKind* spreadKind(const QString& prefix) {
  for (const SpreadKind& k : kSpread)
    if (prefix == QLatin1String(k.prefix)) return &k;
  return nullptr;
}

// Puts the quantity column of the calling query in place of the marker: b.t_sl for a single cell,
// t.ts_sl for a merged row. The blanks around it are part of the match, so a letter q inside a
// column name is left alone.
QString computed(const SpreadKind& k, const QString& qty) {
  return QString::fromUtf8(k.computed).replace(QStringLiteral(" q "), QLatin1Char(' ') + qty + QLatin1Char(' '));
}

// One row per cell: the line's columns, the goods, size and colour names,
// the cell quantity and the computed amounts; the cell's id, colour and
// size under names of their own for the slot and merged queries.
QString spreadSelect(const SpreadKind& k) {
  // A line without cells gives no row, because the cells are inner joined; a cell whose size or
  // colour is unknown stays, with an empty name. goods_name repeats the plain name because g_name
  // may have t_zp appended for sales, and sorting by name uses the plain one. The cell_ names are
  // needed where this query becomes a subquery and the alias b is no longer visible outside it.
  QString sql = QStringLiteral(
                    "select a.*, %1 as g_name, g.dw_name, g.gg_name, c.cm_name, d.color_name, b.t_sl%2%3%4, "
                    "b.id as cell_id, b.color_sn as cell_color, b.cm_sn as cell_size, g.g_name as goods_name "
                    "from %5 a inner join %6 b on b.tid = a.id and b.gl_djh = a.%7 "
                    "inner join qmx_goods g on g.g_sn = a.g_sn "
                    "left join qmx_cm c on c.cm_sn = b.cm_sn "
                    "left join qmx_color d on d.color_sn = b.color_sn ")
                    .arg(QString::fromUtf8(k.nameExpr), QString::fromUtf8(k.extraColumns),
                         k.withClass ? QStringLiteral(", e.gc_name") : QString(), computed(k, QStringLiteral("b.t_sl")),
                         QString::fromUtf8(k.lineTable), QString::fromUtf8(k.sizeTable), QString::fromUtf8(k.lineKey));
  // Has to be appended before the where clause, which ends the statement.
  if (k.withClass) sql += QStringLiteral("left join qmx_goodsclass e on e.gc_sn = g.gc_sn ");
  // Leaves one placeholder, the document number, and no order, so callers can append an order by
  // or wrap the query.
  return sql + QStringLiteral("where a.%1 = ?").arg(QString::fromUtf8(k.lineKey));
}

// Order by csDysx over the given line id, goods code, goods name, colour
// and size expressions; no order for any other setting.
QString dysxOrder(const QString& dysx, const QString& lineId, const QString& goods, const QString& name,
                  const QStringList& tail) {
  // For "1" with colour and size as tail, the result sorts by goods code, then colour, then size,
  // each with nulls first. The result starts with a blank and can be appended directly.
  QString first;
  if (dysx == QLatin1String("0")) first = lineId;
  else if (dysx == QLatin1String("1")) first = goods;
  else if (dysx == QLatin1String("2")) first = name;
  else return {};
  QStringList cols{first};
  cols += tail;
  for (QString& c : cols) c += QStringLiteral(" nulls first");
  return QStringLiteral(" order by ") + cols.join(QStringLiteral(", "));
}

// Empty text and "0" switch the fixed count off, and " 10 " gives 10. Text that is not a whole
// number throws instead of being taken as off. A negative number is returned as it is, and
// buildPrintSql treats it as off because it tests for n > 0.
int fixedLineCount(const QString& setting) {
  const QString t = setting.trimmed();
  if (t.isEmpty() || t == QLatin1String("0")) return 0;
  bool ok = false;
  const int n = t.toInt(&ok);
  if (!ok) throw std::invalid_argument(("'" + t + "' is not a whole number").toStdString());
  return n;
}

// Fills the scratch table with one slot per cell or line, pads the slots to a multiple of n and
// left joins the real rows to them, so that unfilled slots still come out as rows. n has to be
// above 0, since it is used as a divisor.
PrintStatement fixedCountStatement(db::Database& db, const SpreadKind& k, const QString& docNo, int n,
                                   const QString& dysx) {
  const bool sales = QLatin1String(k.prefix) == QLatin1String("XS");
  const QString op = state::curOperatorName;
  clearTempLines(db);
  // One slot per cell of a sale, per line of a purchase receipt.
  if (sales)
    db.exec(QStringLiteral("insert into qmx_tempspxf (rid, a_name) select id, ? from qmx_lsxsspmx "
                           "where gl_djh = ? order by id"),
            {op, docNo});
  else
    db.exec(QStringLiteral("insert into qmx_tempspxf (rid, a_name) select id, ? from qmx_jhsp "
                           "where j_sn = ? order by id"),
            {op, docNo});
  // Counts by operator name, the same mark the final statement filters on.
  const int count = db.scalar(QStringLiteral("select count(*) from qmx_tempspxf where a_name = ?"), {op}).toInt();
  // With 7 slots and n = 5 the remainder is 2 and 3 fillers make 10. With 10 slots, or none, the
  // remainder is 0 and fill equals n, which the next test takes as nothing to add; otherwise a
  // full page of blanks would follow.
  const int fill = n - (count % n);
  if (fill != n)
    for (int i = 0; i < fill; ++i)
      db.exec(QStringLiteral("insert into qmx_tempspxf (rid, a_name) values (?, ?)"), {0, op});

  // rid holds the cell id for a sale and the line id for a receipt, so the join has to use the
  // matching column.
  const QString match = sales ? QStringLiteral("s.cell_id") : QStringLiteral("s.id");
  // A receipt's slot holds all cells of its line: they follow colour and
  // size too, or the engine would print them in any order.
  QString order;
  // Fillers are inserted last, so ordering by slot id is meant to leave them at the end. By goods
  // code or name their empty columns sort first, which puts them at the top. Any other setting
  // leaves the statement without an order.
  if (dysx == QLatin1String("0")) order = QStringLiteral(" order by t.id");
  else if (dysx == QLatin1String("1")) order = QStringLiteral(" order by s.g_sn nulls first");
  else if (dysx == QLatin1String("2")) order = QStringLiteral(" order by s.goods_name nulls first");
  if (!order.isEmpty()) order += QStringLiteral(", s.cell_color nulls first, s.cell_size nulls first");
  // The outer query renames the cell's colour and size for sales, as s.* carries them only under
  // their cell_ names.
  QString select = QStringLiteral("select s.*");
  if (sales) select += QStringLiteral(", s.cell_color as color_sn, s.cell_size as cm_sn");
  // The placeholder inside the subquery comes before the one for a_name, so the document number is
  // bound first and the operator second.
  return {select + QStringLiteral(" from qmx_tempspxf t left join (") + spreadSelect(k) +
              QStringLiteral(") s on ") + match + QStringLiteral(" = t.rid where t.a_name = ?") + order,
          {docNo, op}};
}

// Puts all sizes of a line and colour into one row. The scratch rows hold the summed quantity in
// ts_sl and the colour in hy_sn; the loop then adds the list of size names, eight quantities by
// size and a remainder, and the returned statement joins these rows back to the document's lines.
PrintStatement mergedStatement(db::Database& db, const SpreadKind& k, const QString& docNo, const QString& dysx) {
  const bool sales = QLatin1String(k.prefix) == QLatin1String("XS");
  const QString op = state::curOperatorName;
  const QString cells = QString::fromUtf8(k.sizeTable);
  QStringList sizes;
  // The first eight size codes, leaving out the built-in one, fix which column a size goes to.
  // They come from the whole size table and not from the document, so the columns mean the same
  // sizes on every line. With fewer than eight sizes the later columns get 0.
  const db::ResultSet sizeRows =
      db.query(QStringLiteral("select cm_sn from qmx_cm where cm_sn <> ? order by cm_sn limit 8"), {kBuiltInCode});
  for (int i = 0; i < sizeRows.size(); ++i) sizes << sizeRows.text(i, QStringLiteral("cm_sn"));

  clearTempLines(db);
  // One merged row per line and colour (rid = the line), so that a goods
  // on two lines does not repeat the other line's quantities.
  db.exec(QStringLiteral("insert into qmx_tempspxf (rid, g_sn, ts_sl, hy_sn, a_name) "
                         "select tid, g_sn, sum(t_sl), color_sn, ? from %1 where gl_djh = ? "
                         "group by tid, g_sn, color_sn order by g_sn, color_sn, tid")
              .arg(cells),
          {op, docNo});
  // Read back because the updates below need the ids the scratch rows were given.
  const db::ResultSet merged = db.query(
      QStringLiteral("select id, rid, hy_sn, ts_sl from qmx_tempspxf where a_name = ? order by id"), {op});
  // The document's cells read once, grouped by line and colour in their order.
  const db::ResultSet cellRows = db.query(
      QStringLiteral("select b.tid, b.color_sn, b.cm_sn, b.t_sl, c.cm_name from %1 b "
                     "left join qmx_cm c on c.cm_sn = b.cm_sn "
                     "where b.gl_djh = ? and b.tid is not null and b.color_sn is not null order by b.id")
          .arg(cells),
      {docNo});
  const auto lineAndColour = [](const QVariant& line, const QVariant& colour) {
    return db::valueText(line) + QLatin1Char('\x1f') + db::valueText(colour);
  };
  // Row indexes are appended as they are read, so the size names of a merged row follow the order
  // of the cell ids.
  QHash<QString, QList<int>> cellsOf;
  for (int i = 0; i < cellRows.size(); ++i)
    cellsOf[lineAndColour(cellRows.value(i, QStringLiteral("tid")), cellRows.value(i, QStringLiteral("color_sn")))]
        << i;
  // Columns used here as size slots: entry i takes the quantity of size i, so the order has to
  // match that of sizes and q.
  static const char* const kColumns[] = {"ts_dj", "ts_cbj", "ts_zcb", "ts_cbj2", "ts_je", "ts_tax", "ts_taxdj", "ts_taxje"};
  for (int r = 0; r < merged.size(); ++r) {
    const QVariant line = merged.value(r, QStringLiteral("rid")), colour = merged.value(r, QStringLiteral("hy_sn"));
    // A line or colour left empty matches no cell.
    if (line.isNull() || colour.isNull()) continue;
    QString text;
    double q[8] = {};
    for (int i : cellsOf.value(lineAndColour(line, colour))) {
      text += cellRows.text(i, QStringLiteral("cm_name")) + QLatin1Char(',');
      // A size outside the eight gives -1: its name is still listed, and its quantity ends up in
      // the remainder.
      const int pos = sizes.indexOf(cellRows.text(i, QStringLiteral("cm_sn")));
      if (pos >= 0) q[pos] = cellRows.value(i, QStringLiteral("t_sl")).toDouble();
    }
    // Each cell adds at least a comma, so empty text means no cell matched, and the row is left as
    // inserted.
    if (text.isEmpty()) continue;
    // What is left of the sum after the eight sizes are taken off. With 3 and 2 in listed sizes
    // and 4 in another one, ts_sl is 9 and ts_lsj becomes 4.
    double rest = merged.value(r, QStringLiteral("ts_sl")).toDouble();
    // The bound values have to follow the placeholders: size names without the last comma, the
    // eight quantities, the remainder, then the row id.
    db::Params p{text.left(text.size() - 1)};
    QStringList sets{QStringLiteral("t_ph = ?")};
    for (int i = 0; i < 8; ++i) {
      sets << QString::fromLatin1(kColumns[i]) + QStringLiteral(" = ?");
      p << q[i];
      rest -= q[i];
    }
    sets << QStringLiteral("ts_lsj = ?");
    p << rest << merged.value(r, QStringLiteral("id"));
    db.exec(QStringLiteral("update qmx_tempspxf set ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" where id = ?"), p);
  }

  // Amounts are worked out on the summed quantity: cells of 3 and 2 at a jh_dj of 10 give one je
  // of 50.
  const QString qty = QStringLiteral("t.ts_sl");
  // The operator's name is part of the join, so scratch rows of other operators are not picked up.
  // A line appears once per colour, with its size names in place of a single cm_name. The colour
  // code is returned as color_sn for a sale and as hy_sn for a receipt.
  QString sql =
      QStringLiteral("select a.*, %1 as g_name, g.dw_name, g.gg_name, t.t_ph as cm_name, d.color_name, t.ts_sl as t_sl%2"
                     ", g.g_bz, g.g_sccs, e.gc_name, t.ts_dj, t.ts_cbj, t.ts_zcb, t.ts_cbj2, t.ts_je, t.ts_tax, t.ts_taxdj, "
                     "t.ts_taxje, t.ts_lsj, t.hy_sn as %3 "
                     "from %4 a inner join qmx_tempspxf t on t.rid = a.id and t.g_sn = a.g_sn and t.a_name = ? "
                     "inner join qmx_goods g on g.g_sn = a.g_sn "
                     "left join qmx_color d on d.color_sn = t.hy_sn "
                     "left join qmx_goodsclass e on e.gc_sn = g.gc_sn where a.%5 = ?")
          .arg(QString::fromUtf8(k.nameExpr), computed(k, qty), sales ? QStringLiteral("color_sn") : QStringLiteral("hy_sn"),
               QString::fromUtf8(k.lineTable), QString::fromUtf8(k.lineKey));
  // Only the colour follows the main sort column, as the sizes of a row are already merged.
  sql += dysxOrder(dysx, QStringLiteral("a.id"), QStringLiteral("a.g_sn"), QStringLiteral("g.g_name"),
                   {QStringLiteral("t.hy_sn")});
  // Here the operator's placeholder sits in the join, ahead of the document number in the where
  // clause, so the order is the reverse of fixedCountStatement.
  return {sql, {op, docNo}};
}

}  // namespace

// Tries the line kinds first, then the spread kinds; an unknown prefix returns an empty statement
// and logs nothing. The log entry is written when the statement is built, before anyone runs it.
PrintStatement buildPrintSql(db::Database& db, const QString& docNo, const QString& prefix,
                             const PrintOptions& options) {
  if (const auto lines = lineKind(prefix)) {
    writeLog(db, lines->second);
    return {lines->first, {docNo}};
  }
  const SpreadKind* k = spreadKind(prefix);
  if (!k) return {};
  const bool sales = prefix == QLatin1String("XS");
  const bool receipt = prefix == QLatin1String("CJ");
  PrintStatement s;
  // Covers the scratch rows and the log entry, so both are committed together.
  db::ScopedTransaction tx(db);
  // Merged sizes take precedence: when they are on, the fixed line counts are not even read.
  if ((sales || receipt) && options.mergedSizes) {
    s = mergedStatement(db, *k, docNo, options.csDysx);
  } else {
    // Sales and receipts have a setting each; for the other kinds the count is 0, which leads to
    // the plain layout.
    const int n = sales ? fixedLineCount(options.csCs005) : receipt ? fixedLineCount(options.csCs006) : 0;
    if (n > 0) {
      s = fixedCountStatement(db, *k, docNo, n, options.csDysx);
    } else {
      s.sql = spreadSelect(*k);
      s.params = {docNo};
      // The csDysx order may be empty for an unlisted setting, while the other kinds have a fixed
      // order whatever the setting says.
      if (k->byDysx)
        s.sql += dysxOrder(options.csDysx, QStringLiteral("a.id"), QStringLiteral("a.g_sn"), QStringLiteral("g.g_name"),
                           {QStringLiteral("b.color_sn"), QStringLiteral("b.cm_sn")});
      else
        s.sql += QStringLiteral(" order by a.id, b.color_sn nulls first, b.cm_sn nulls first");
    }
  }
  writeLog(db, QString::fromUtf8(k->sentence));
  tx.commit();
  return s;
}

// A kind that is not listed gives an empty prefix, which buildPrintSql answers with an empty
// statement.
QString printPrefixOfKind(const QString& kind) {
  static const QHash<QString, QString> prefixes = {
      {"cgjh", "CJ"}, {"cgth", "CT"}, {"spxs", "XS"}, {"xsth", "XT"}, {"kcdb", "DB"}, {"spcf", "CF"},
      {"spkb", "KB"}, {"spbs", "BS"}, {"spby", "BY"}, {"kcpd", "PD"}, {"khjh", "khjh"}};
  return prefixes.value(kind);
}

// Takes the balance from the newest entry of the partner; among entries of the same date the
// highest id wins, and entries without a date come last. A null result counts as 0.
QString partnerBalance(db::Database& db, const QString& partnerSn, const QString& type, const QString& totalDecimals) {
  const QVariant v = db.scalar(QStringLiteral("select k_ljje from qmx_ysyfk where k_type = ? and k_ghskh = ? "
                                              "order by k_rq desc nulls last, id desc limit 1"),
                               {type, partnerSn});
  return roundedText(v.toDouble(), totalDecimals.toInt());
}

namespace {

// Fifteen significant digits hide binary rounding, so 0.1 + 0.2 gives 0.3, and trailing zeros are
// dropped.
QString generalNumber(double v) { return QString::number(v, 'g', 15); }

// The header row of a trade document with its warehouse and handler; an
// empty table when there is none.
db::ResultSet headerRow(db::Database& db, const QString& table, const QString& key, const QString& docNo) {
  // Warehouse and handler are inner joined, so a header that lacks either one also comes back
  // empty and is treated as not found.
  return db.query(QStringLiteral("select a.*, b.ck_name, c.u_name from %1 a inner join qmx_ckxx b on b.ck_sn = a.ck_sn "
                                 "inner join qmx_user c on c.u_sn = a.u_sn where a.%2 = ?")
                      .arg(table, key),
                  {docNo});
}

// Says where a purchase, a sale or one of their returns keeps its header and how its columns are
// named, so that tradeVariables can serve all of them.
struct TradeKind {
  const char* kind;
  const char* table;
  const char* key;
  const char* prefix;  // column prefix: j_, th_, ls_
  const char* date;
  // Selects the negated amounts in capitals and leaves out the variables that only non-returns
  // have.
  bool isReturn;
  // Chooses between the customer and the supplier table, and whether balances are worked out.
  bool customer;
};

const TradeKind kTrade[] = {
    {"cgjh", "qmx_jhd", "j_sn", "j_", "j_jhrq", false, false},
    {"cgth", "qmx_thd", "gl_djh", "th_", "th_thrq", true, false},
    {"spxs", "qmx_lsxsd", "gl_djh", "ls_", "ls_xsrq", false, true},
    {"xsth", "qmx_xsthd", "gl_djh", "th_", "th_xsrq", true, true},
};

// Reads the header first, because the partner's number comes from it, then the partner, and for
// customers the balance last. A missing header gives empty texts and not an error.
void tradeVariables(db::Database& db, const TradeKind& k, const QString& docNo, const QString& totalDecimals,
                    QHash<QString, QString>& v) {
  const db::ResultSet h = headerRow(db, QString::fromUtf8(k.table), QString::fromUtf8(k.key), docNo);
  const bool found = h.size() > 0;
  const QString p = QString::fromUtf8(k.prefix);
  auto col = [&](const QString& c) { return found ? h.text(0, c) : QString(); };
  // Quotes the text itself, so callers pass it bare.
  auto set = [&](const char* name, const QString& text) { v.insert(QString::fromUtf8(name), quoted(text)); };

  set("ckName", col("ck_name"));
  set("jhDate", col(QString::fromUtf8(k.date)));
  set("uName", col("u_name"));
  set("Kmmc", col(p + "kmmc"));
  set("Note", col(p + "note"));
  set("checker", col(p + "checker"));
  set("chkrq", col(p + "chkrq"));
  // Kept unquoted, as the capitals and the balance sums below work on the plain numbers.
  const QString yf = col(p + "yfje"), sf = col(p + "sfje");
  // Purchases and sales get the amounts twice, as stored in xxyf and xxsf and in capitals in yf
  // and sf. Returns get the capitals alone: a stored -120.5 is spelled as 120.5, and empty text
  // stays empty instead of becoming a zero.
  if (!k.isReturn) {
    set("gldjh2", col(p == "j_" ? QStringLiteral("j_sn2") : QStringLiteral("gl_djh2")));
    set("yunfei", col(p + "yf"));
    set("baozfei", col(p + "bzf"));
    set("fpno", col(p + "fpno"));
    set("xxyh", col(p + "yhje"));
    set("xxyf", yf);
    set("xxsf", sf);
    set("aName", col("a_name"));
    set("yf", amountInCapitals(yf));
    set("sf", amountInCapitals(sf));
  } else {
    // Returns store their amounts negated; the capitals name the sum returned.
    auto negated = [](const QString& t) { return t.isEmpty() ? t : generalNumber(-t.toDouble()); };
    set("yf", amountInCapitals(negated(yf)));
    set("sf", amountInCapitals(negated(sf)));
  }

  // Table, column prefix and variable prefix have to change together: a customer is read from
  // qmx_khxx through kh_ columns and fills the kh variables.
  const QString partnerTable = k.customer ? QStringLiteral("qmx_khxx") : QStringLiteral("qmx_ghsxx");
  const QString pc = k.customer ? QStringLiteral("kh_") : QStringLiteral("ghs_");
  const QString partnerSn = col(pc + "sn");
  // Stays empty when there is no header, and pcol then returns empty text for each column.
  db::ResultSet partner;
  if (found)
    partner = db.query(QStringLiteral("select * from %1 where %2 = ?").arg(partnerTable, pc + "sn"), {partnerSn});
  auto pcol = [&](const QString& c) { return partner.size() > 0 ? partner.text(0, pc + c) : QString(); };
  const QString vp = k.customer ? QStringLiteral("kh") : QStringLiteral("ghs");
  v.insert(vp + "Name", quoted(pcol("name")));
  v.insert(vp + "Lxr", quoted(pcol("lxr")));
  v.insert(vp + "Tele", quoted(pcol("tele")));
  v.insert(vp + "Address", quoted(pcol("address")));
  // Suppliers have no note or balance variables, so their part ends here.
  if (!k.customer) return;
  if (!k.isReturn) v.insert("khNote", quoted(pcol("note")));

  // khqk: the balance before this document, ljqkje: after it, audited or not.
  const QString b = partnerBalance(db, partnerSn, QStringLiteral("kh"), totalDecimals);
  // Only documents with jsfs 1 move the balance. Take a balance of 100, 80 payable and 50 paid.
  // With status 0 the balance lacks this document, so khqk is 100 and ljqkje 130. With status 1 it
  // is already included, so khqk is 70 and ljqkje 100. In other cases both show the balance as
  // read. Returns use the same sums, their negated amounts turning the direction.
  const QString status = col(p + "status"), mode = col(p + "jsfs");
  const double balance = b.toDouble(), payable = yf.toDouble(), paid = sf.toDouble();
  QString khqk = b, ljqkje = b;
  if (status == QLatin1String("0") && mode == QLatin1String("1")) ljqkje = generalNumber(balance + payable - paid);
  if (status == QLatin1String("1") && mode == QLatin1String("1")) khqk = generalNumber(balance - payable + paid);
  v.insert("khqk", quoted(khqk));
  v.insert("ljqkje", quoted(ljqkje));
}

// The warehouse table is joined twice, once for each side, and both joins have to match for the
// header to be found.
void transferVariables(db::Database& db, const QString& docNo, QHash<QString, QString>& v) {
  const db::ResultSet h = db.query(
      QStringLiteral("select a.*, b.ck_name as out_name, c.ck_name as in_name, d.u_name from qmx_kcdbd a "
                     "inner join qmx_ckxx b on b.ck_sn = a.ck_out inner join qmx_ckxx c on c.ck_sn = a.ck_in "
                     "inner join qmx_user d on d.u_sn = a.u_sn where a.gl_djh = ?"),
      {docNo});
  // Returns bare text, so each insert below adds the quotes; the lambdas in the split, loss and
  // stocktake functions quote by themselves.
  auto col = [&](const char* c) { return h.size() > 0 ? h.text(0, QString::fromUtf8(c)) : QString(); };
  v.insert("jhDate", quoted(col("db_dbrq")));
  v.insert("uName", quoted(col("u_name")));
  v.insert("ckOut", quoted(col("out_name")));
  v.insert("ckIn", quoted(col("in_name")));
  v.insert("Note", quoted(col("db_note")));
  // The total comes from the lines at the goods' g_sj and not from the header: 2 pieces at 30 and
  // 1 at 50 give 110, which is then written in capitals.
  const QVariant total = db.scalar(QStringLiteral("select sum(a.db_sl * b.g_sj) from qmx_dbsp a "
                                                  "inner join qmx_goods b on b.g_sn = a.g_sn where a.gl_djh = ?"),
                                   {docNo});
  v.insert("yf", quoted(amountInCapitals(db::valueText(total))));
}

// Split and bundle: the header carries the one goods, its cost and quantity.
void splitVariables(db::Database& db, const QString& docNo, const QString& p, QHash<QString, QString>& v) {
  // The prefix builds table and column names, so "cf" reads qmx_cfd. The total is computed in the
  // query: a cost of 12.5 and a quantity of 4 give 50.
  const db::ResultSet h = db.query(
      QStringLiteral("select a.*, a.%1_cbj * a.%1_sl as total, b.ck_name, c.u_name, g.g_name, g.dw_name, g.gg_name, "
                     "g.color_name from qmx_%1d a inner join qmx_goods g on g.g_sn = a.g_sn "
                     "inner join qmx_ckxx b on b.ck_sn = a.ck_sn inner join qmx_user c on c.u_sn = a.u_sn "
                     "where a.gl_djh = ?")
          .arg(p),
      {docNo});
  // Already quoted, also when the row is missing, so the results go into the map as they are.
  auto col = [&](const QString& c) { return quoted(h.size() > 0 ? h.text(0, c) : QString()); };
  // The date column repeats the prefix: cf_cfrq for a split, kb_kbrq for a bundle.
  v.insert("jhDate", col(p + "_" + p + "rq"));
  v.insert("uName", col("u_name"));
  v.insert("ckName", col("ck_name"));
  v.insert("aName", col("a_name"));
  v.insert("gName", col("g_name"));
  v.insert("gSn", col("g_sn"));
  v.insert("dwName", col("dw_name"));
  v.insert("ggName", col("gg_name"));
  v.insert("colorName", col("color_name"));
  // The variable names start with cf for bundles too, so both kinds fill the same set.
  v.insert("cfCbj", col(p + "_cbj"));
  v.insert("cfSl", col(p + "_sl"));
  v.insert("cfZje", col("total"));
  v.insert("cfNote", col(p + "_note"));
}

void lossVariables(db::Database& db, const QString& docNo, const QString& p, QHash<QString, QString>& v) {
  // The aliases rq and dnote remove the prefix from the result, so the inserts below are the same
  // for both loss kinds.
  const db::ResultSet h = db.query(
      QStringLiteral("select a.%1_%1rq as rq, a.%1_note as dnote, a.a_name, b.ck_name, c.u_name from qmx_%1d a "
                     "inner join qmx_ckxx b on b.ck_sn = a.ck_sn inner join qmx_user c on c.u_sn = a.u_sn "
                     "where a.gl_djh = ?")
          .arg(p),
      {docNo});
  auto col = [&](const char* c) { return quoted(h.size() > 0 ? h.text(0, QString::fromUtf8(c)) : QString()); };
  v.insert("jhDate", col("rq"));
  v.insert("uName", col("u_name"));
  v.insert("ckName", col("ck_name"));
  v.insert("dNote", col("dnote"));
  v.insert("aName", col("a_name"));
  // Both kinds share the other variable names; this text tells them apart.
  v.insert("title", quoted(p == QLatin1String("bs") ? QStringLiteral("商品报损单") : QStringLiteral("商品报溢单")));
}

void stocktakeVariables(db::Database& db, const QString& docNo, QHash<QString, QString>& v) {
  // Reads the header alone, without joining warehouse or handler, so it is found whether or not
  // those exist.
  const db::ResultSet h = db.query(QStringLiteral("select pd_rq, pd_note from qmx_kcpd where gl_djh = ?"), {docNo});
  auto col = [&](const char* c) { return quoted(h.size() > 0 ? h.text(0, QString::fromUtf8(c)) : QString()); };
  v.insert("jhDate", col("pd_rq"));
  v.insert("Note", col("pd_note"));
}

void loanVariables(db::Database& db, const QString& docNo, QHash<QString, QString>& v) {
  // The customer is inner joined along with warehouse and handler, so all three have to exist for
  // the header to be found.
  const db::ResultSet h = db.query(
      QStringLiteral("select a.*, b.ck_name, c.u_name, d.kh_name, d.kh_lxr, d.kh_tele, d.kh_address from qmx_khjh a "
                     "inner join qmx_ckxx b on b.ck_sn = a.ck_sn inner join qmx_user c on c.u_sn = a.u_sn "
                     "inner join qmx_khxx d on d.kh_sn = a.kh_sn where a.gl_djh = ?"),
      {docNo});
  auto col = [&](const char* c) { return h.size() > 0 ? h.text(0, QString::fromUtf8(c)) : QString(); };
  v.insert("jhDate", quoted(col("jh_rq")));
  v.insert("uName", quoted(col("u_name")));
  v.insert("ckName", quoted(col("ck_name")));
  v.insert("Note", quoted(col("jh_note")));
  // Loans and their returns share one table and one kind; the HH at the start of the number marks
  // a return.
  v.insert("djName", quoted(docNo.startsWith(QLatin1String("HH")) ? QStringLiteral("还货") : QStringLiteral("借货")));
  v.insert("khName", quoted(col("kh_name")));
  v.insert("khLxr", quoted(col("kh_lxr")));
  v.insert("khTele", quoted(col("kh_tele")));
  v.insert("khAddress", quoted(col("kh_address")));
}

}  // namespace

// Works out the family of the kind, then sets the values common to all documents and lets one
// function add its own. An unrecognised kind returns before anything is inserted or read from the
// database.
DocumentVariables documentVariables(db::Database& db, const QString& docNo, const QString& kind,
                                    const CompanyValues& company, const QString& totalDecimals) {
  DocumentVariables out;
  const TradeKind* trade = nullptr;
  // The kinds in the table differ, so at most one entry matches; trade stays null for the stock
  // documents and loans.
  for (const TradeKind& k : kTrade)
    if (kind == QLatin1String(k.kind)) trade = &k;
  const bool transfer = kind == QLatin1String("kcdb"), loan = kind == QLatin1String("khjh");
  const bool split = kind == QLatin1String("spcf") || kind == QLatin1String("spkb");
  const bool loss = kind == QLatin1String("spbs") || kind == QLatin1String("spby");
  const bool stocktake = kind == QLatin1String("kcpd");
  if (!trade && !transfer && !loan && !split && !loss && !stocktake) return out;
  out.known = true;
  // The stock documents keep the template's own variables.
  out.clearTemplate = trade || loan;
  out.values.insert("comName", quoted(company.cName));
  out.values.insert("comTele", quoted(company.cTele));
  out.values.insert("comLxr", quoted(company.cLxr));
  out.values.insert("comAddress", quoted(company.cAddress));
  // The number itself, so that a document shows it even when its first
  // printed row is an empty filler row or it has no lines at all.
  out.values.insert("djh", quoted(docNo));
  // The kinds exclude one another, so exactly one of these calls runs.
  if (trade) tradeVariables(db, *trade, docNo, totalDecimals, out.values);
  if (transfer) transferVariables(db, docNo, out.values);
  if (loan) loanVariables(db, docNo, out.values);
  // Dropping the first two letters gives the column prefix: "spcf" becomes "cf" and, for a loss,
  // "spbs" becomes "bs".
  if (split) splitVariables(db, docNo, kind.mid(2), out.values);
  if (loss) lossVariables(db, docNo, kind.mid(2), out.values);
  if (stocktake) stocktakeVariables(db, docNo, out.values);
  return out;
}

}  // namespace printing
