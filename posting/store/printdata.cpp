/*
 * Builds what a document print needs: the row query as SQL with bound values, and the header
 * values as quoted text for the report's variables. printPrefixOfKind turns a print kind into the
 * prefix that buildPrintSql takes, while documentVariables works from the print kind itself.
 * buildPrintSql picks one of four statement shapes; two of them first fill qmx_tempspxf with rows
 * kept under the operator's name. The statement is returned and not run here, so the caller must
 * run it while those rows still stand, before the same operator builds another.
 */
#include "posting/store/printdata.h"

#include <QHash>
#include <QStringList>
#include <stdexcept>

#include "core/documents/documents.h"
#include "core/services/oplog.h"
#include "core/services/text.h"
#include "core/state/builtin.h"
#include "core/state/settings.h"
#include "platform/base/rounding.h"

namespace posting {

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

QString quoted(const QString& text) {
  // A quote that came in some other way than typing must still print as text.
  QString t = text;
  // Inner quotes are doubled before the outer pair is added, or the outer pair would be doubled
  // too. The text it's becomes 'it''s', and an empty text becomes a pair of quotes.
  t.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + t + QLatin1Char('\'');
}

namespace {

// Serves prefixes that the code names itself or cuts from a print kind it has already matched. A
// missing kind is therefore a program error and throws, where printedKind returns null for a
// prefix it does not know.
const documents::TDocKind& kindOf(const char* prefix) {
  const documents::TDocKind* k = documents::kindByPrefix(QString::fromLatin1(prefix));
  if (!k) throw std::logic_error("no document kind " + std::string(prefix));
  return *k;
}

// The kind a print prefix reads; loans and their returns print as "khjh"
// from the loan's tables. Null for a kind that does not print.
const documents::TDocKind* printedKind(const QString& prefix) {
  // khjh is tested first because its rows come from the JH kind. An empty prefix is not looked up
  // and counts as a kind that does not print.
  const documents::TDocKind* k =
      prefix == QLatin1String("khjh") ? &kindOf("JH") : prefix.isEmpty() ? nullptr : documents::kindByPrefix(prefix);
  return k && k->print.rows != documents::PrintRows::None ? k : nullptr;
}

// The kinds printed one row per line, without colours and sizes: the
// statement, one bound value (the number). Lines in warehouses of their own
// (a split or bundle) name the warehouse; a stocktake's its difference;
// others their amounts and note under the templates' names.
QString perLineSelect(const documents::TDocKind& k) {
  const documents::Lines& l = k.lines;
  const QString goods = QStringLiteral("g.g_name, g.dw_name, g.gg_name, g.color_name");
  QString sql;
  // The first field that is set decides the columns, so a kind with both a line warehouse and a
  // book quantity gets the warehouse form. The inner join drops a line whose goods row is missing;
  // the left join keeps a line without a warehouse and leaves ck_name null. In the second form a
  // quantity of 8 against a book quantity of 10 gives a cysl of -2.
  if (!l.warehouse.isEmpty())
    sql = QStringLiteral("select a.*, %1, c.ck_name from %2 a "
                         "inner join qmx_goods g on g.g_sn = a.g_sn left join qmx_ckxx c on c.ck_sn = a.%3 ")
              .arg(goods, l.table, l.warehouse);
  else if (!l.bookQuantity.isEmpty())
    sql = QStringLiteral("select a.*, %1, a.%2 - a.%3 as cysl from %4 a inner join qmx_goods g on g.g_sn = a.g_sn ")
              .arg(goods, l.quantity, l.bookQuantity, l.table);
  else
    sql = QStringLiteral("select a.t_scrq, a.%1 as sl, a.%2 as dj, a.%3 as zje, a.%4 as dnote, a.%5, "
                         "%6, g.g_sn, g.g_sccs from %7 a inner join qmx_goods g on g.g_sn = a.g_sn ")
              .arg(l.quantity, l.price, l.total, l.note, k.print.lineKey, goods, l.table);
  return sql + QStringLiteral("where a.%1 = ? order by a.id%2")
                   .arg(k.print.lineKey, k.print.newestFirst ? QStringLiteral(" desc") : QString());
}

// The goods' name as a cell row prints it: gift lines carry their mark.
QString printedName(const documents::TDocKind& k) {
  // Joining null to a text with || gives null in SQL, so without coalesce a line that has no gift
  // mark would lose its goods name.
  return k.lines.giftMark.isEmpty() ? QStringLiteral("g.g_name")
                                    : QStringLiteral("g.g_name || coalesce(a.%1, '')").arg(k.lines.giftMark);
}

// The cell's amounts over the quantity expression.
QString computed(const documents::TDocKind& k, const QString& qty) {
  // The result starts with a comma so that it can follow the last selected column, and is empty
  // for a kind without amounts. At price 10, taxed price 11.3, discount 0.9 and quantity 5, the
  // discounted form gives je 45 and zje 50.85; sj is 9 before tax or 10.17 with it. Nothing is
  // rounded here.
  const documents::Lines& l = k.lines;
  const documents::PrintShape& p = k.print;
  if (p.amounts == documents::PrintAmounts::None) return {};
  if (p.amounts == documents::PrintAmounts::Discounted)
    return QStringLiteral(", a.%1 * a.%2 as sj, a.%3 * a.%2 * %4 as je, a.%5 * a.%2 * %4 as zje")
        .arg(p.unitBeforeTax ? l.price : l.taxedPrice, l.discount, l.price, qty, l.taxedPrice);
  // Without a taxed price column the only amount is zje, taken from the price. With one, je is the
  // amount before tax and zje the taxed amount.
  if (l.taxedPrice.isEmpty()) return QStringLiteral(", a.%1 * %2 as zje").arg(l.price, qty);
  return QStringLiteral(", a.%1 * %2 as je, a.%3 * %2 as zje").arg(l.price, qty, l.taxedPrice);
}

// One row per cell: the line's columns, the goods, size and colour names,
// the cell quantity and the computed amounts; the cell's id, colour and
// size under names of their own for the slot and merged queries.
QString spreadSelect(const documents::TDocKind& d) {
  // Cells are matched on both line id and document number, and a line without cells gives no row.
  // A missing size or colour only leaves its name null, but a missing goods row drops the cell.
  // The statement ends in its where clause with one bound value, the document number, so callers
  // can append an order or use it as a subquery.
  const documents::PrintShape& p = d.print;
  QString extra;
  for (const QString& c : p.goodsColumns) extra += QStringLiteral(", g.") + c;
  if (p.cellId) extra += QStringLiteral(", b.id as eid");
  QString sql = QStringLiteral(
                    "select a.*, %1 as g_name, g.dw_name, g.gg_name, c.cm_name, d.color_name, b.t_sl%2%3%4, "
                    "b.id as cell_id, b.color_sn as cell_color, b.cm_sn as cell_size, g.g_name as goods_name "
                    "from %5 a inner join %6 b on b.%8 = a.id and b.%9 = a.%7 "
                    "inner join qmx_goods g on g.g_sn = a.g_sn "
                    "left join qmx_cm c on c.cm_sn = b.cm_sn "
                    "left join qmx_color d on d.color_sn = b.color_sn ")
                    .arg(printedName(d), extra, p.className ? QStringLiteral(", e.gc_name") : QString(),
                         computed(d, QStringLiteral("b.t_sl")), d.lines.table, d.sizes.table, p.lineKey, d.sizes.line,
                         d.sizes.number);
  // This join and the gc_name column above hang on the same flag and must change together, since
  // the column's alias e is defined here.
  if (p.className) sql += QStringLiteral("left join qmx_goodsclass e on e.gc_sn = g.gc_sn ");
  return sql + QStringLiteral("where a.%1 = ?").arg(p.lineKey);
}

// Order by csDysx over the given line id, goods code, goods name, colour
// and size expressions; no order for any other setting.
QString dysxOrder(const QString& dysx, const QString& lineId, const QString& goods, const QString& name,
                  const QStringList& tail) {
  QString first;
  if (dysx == QLatin1String("0")) first = lineId;
  else if (dysx == QLatin1String("1")) first = goods;
  else if (dysx == QLatin1String("2")) first = name;
  else return {};
  // With setting 1, a.g_sn as goods and a tail of b.color_sn and b.cm_sn, the result is "order by
  // a.g_sn nulls first, b.color_sn nulls first, b.cm_sn nulls first". The expressions go in as
  // given, so their aliases must exist in the caller's query.
  QStringList cols{first};
  cols += tail;
  for (QString& c : cols) c += QStringLiteral(" nulls first");
  return QStringLiteral(" order by ") + cols.join(QStringLiteral(", "));
}

// Empty and "0" both mean no fixed count. Other text that is not a whole number throws, which ends
// the print before its log entry is written. A negative number is returned as it is, and the
// caller treats it like 0.
int fixedLineCount(const QString& setting) {
  const QString t = setting.trimmed();
  if (t.isEmpty() || t == QLatin1String("0")) return 0;
  bool ok = false;
  const int n = t.toInt(&ok);
  if (!ok) throw std::invalid_argument(("'" + t + "' is not a whole number").toStdString());
  return n;
}

// Prints a multiple of n slots by writing one temporary row per slot and joining the real rows
// onto them. Slots without a real row come out as empty rows. The caller must pass n above 0,
// because n is the divisor below.
PrintStatement fixedCountStatement(db::Database& db, const documents::TDocKind& d, const QString& docNo, int n,
                                   const QString& dysx, const QString& op) {
  const bool sales = d.prefix == QLatin1String("XS");
  // The count below takes in every row under this operator's name, so rows left from an earlier
  // print would upset the filling and be printed as well.
  clearTempLines(db, op);
  // One slot per cell of a sale, per line of a purchase receipt.
  const QString slotTable = sales ? d.sizes.table : d.lines.table;
  const QString number = sales ? d.sizes.number : d.lines.number;
  // Slots are inserted in id order, so ordering by the slot's own id later gives the document's
  // order, with the fillers after it.
  db.exec(QStringLiteral("insert into qmx_tempspxf (rid, a_name) select id, ? from %1 where %2 = ? order by id")
              .arg(slotTable, number),
          {op, docNo});
  const int count = db.scalar(QStringLiteral("select count(*) from qmx_tempspxf where a_name = ?"), {op}).toInt();
  // With n = 5 and 7 slots, 7 % 5 is 2 and 3 fillers bring the total to 10. With 10 slots, or
  // none, the remainder is 0 and fill equals n, which means that nothing is added. Fillers carry
  // rid 0, which is meant to match no cell or line.
  const int fill = n - (count % n);
  if (fill != n)
    for (int i = 0; i < fill; ++i)
      db.exec(QStringLiteral("insert into qmx_tempspxf (rid, a_name) values (?, ?)"), {0, op});

  const QString match = sales ? QStringLiteral("s.cell_id") : QStringLiteral("s.id");
  // A receipt's slot holds all cells of its line: they follow colour and
  // size too, or the engine would print them in any order.
  QString order;
  // Filler slots have null in all columns of s, so orders 1 and 2 with nulls first put the empty
  // rows ahead of the goods, while order 0 leaves them at the end.
  if (dysx == QLatin1String("0")) order = QStringLiteral(" order by t.id");
  else if (dysx == QLatin1String("1")) order = QStringLiteral(" order by s.g_sn nulls first");
  else if (dysx == QLatin1String("2")) order = QStringLiteral(" order by s.goods_name nulls first");
  if (!order.isEmpty()) order += QStringLiteral(", s.cell_color nulls first, s.cell_size nulls first");
  QString select = QStringLiteral("select s.*");
  // A sale also gets the cell's colour and size under the plain names color_sn and cm_sn; a
  // receipt has them only as cell_color and cell_size.
  if (sales) select += QStringLiteral(", s.cell_color as color_sn, s.cell_size as cm_sn");
  // The subquery's placeholder stands before the outer one in the text, so the document number
  // must be bound first and the operator second.
  return {select + QStringLiteral(" from qmx_tempspxf t left join (") + spreadSelect(d) +
              QStringLiteral(") s on ") + match + QStringLiteral(" = t.rid where t.a_name = ?") + order,
          {docNo, op}};
}

// Folds the cells of one line and colour into a single printed row. The group sums go into
// qmx_tempspxf, each row is then completed with its size names and a quantity per size, and the
// returned query joins these rows back to the document lines.
PrintStatement mergedStatement(db::Database& db, const documents::TDocKind& d, const QString& docNo,
                               const QString& dysx, const QString& op) {
  const bool sales = d.prefix == QLatin1String("XS");
  const QString cells = d.sizes.table;
  // Holds up to eight size codes in ascending order, without the built-in one. A size's position
  // in this list is its position in the quantity columns, so the order must not change between
  // here and the update.
  QStringList sizes;
  const db::ResultSet sizeRows =
      db.query(QStringLiteral("select cm_sn from qmx_cm where cm_sn <> ? order by cm_sn limit 8"), {kBuiltInCode});
  for (int i = 0; i < sizeRows.size(); ++i) sizes << sizeRows.text(i, QStringLiteral("cm_sn"));

  // The old rows must go before the insert, because the read that follows selects by operator name
  // alone.
  clearTempLines(db, op);
  // One merged row per line and colour (rid = the line), so that a goods
  // on two lines does not repeat the other line's quantities.
  db.exec(QStringLiteral("insert into qmx_tempspxf (rid, g_sn, ts_sl, hy_sn, a_name) "
                         "select tid, g_sn, sum(t_sl), color_sn, ? from %1 where gl_djh = ? "
                         "group by tid, g_sn, color_sn order by g_sn, color_sn, tid")
              .arg(cells),
          {op, docNo});
  // The rows are read back for their ids, which the insert does not return and the update at the
  // end of the loop needs.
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
  QHash<QString, QList<int>> cellsOf;
  for (int i = 0; i < cellRows.size(); ++i)
    cellsOf[lineAndColour(cellRows.value(i, QStringLiteral("tid")), cellRows.value(i, QStringLiteral("color_sn")))]
        << i;
  // These columns serve as eight size slots, whatever their names say: ts_dj takes the quantity of
  // the first size in the list and ts_taxje that of the eighth. The number of names has to agree
  // with the query's limit, the array q and the loop over it.
  static const char* const kColumns[] = {"ts_dj", "ts_cbj", "ts_zcb", "ts_cbj2", "ts_je", "ts_tax", "ts_taxdj", "ts_taxje"};
  for (int r = 0; r < merged.size(); ++r) {
    // A row skipped for its empty colour keeps its summed quantity and is still joined to its
    // line, but its size names and size columns are not filled.
    const QVariant line = merged.value(r, QStringLiteral("rid")), colour = merged.value(r, QStringLiteral("hy_sn"));
    // A line or colour left empty matches no cell.
    if (line.isNull() || colour.isNull()) continue;
    QString text;
    double q[8] = {};
    // Each cell adds its size name to the text, even when its size is not among the eight; only
    // the quantity needs a position in the list.
    for (int i : cellsOf.value(lineAndColour(line, colour))) {
      text += cellRows.text(i, QStringLiteral("cm_name")) + QLatin1Char(',');
      const int pos = sizes.indexOf(cellRows.text(i, QStringLiteral("cm_sn")));
      if (pos >= 0) q[pos] = cellRows.value(i, QStringLiteral("t_sl")).toDouble();
    }
    // Each cell found adds at least a comma, so an empty text means that the row has no cells and
    // there is nothing to write.
    if (text.isEmpty()) continue;
    // Starts as the row's whole quantity and loses what the eight columns show. With a total of
    // 10, listed sizes of 4 and 3 and an unlisted size of 3, ts_lsj receives the remaining 3.
    double rest = merged.value(r, QStringLiteral("ts_sl")).toDouble();
    // The values must follow the placeholders: the size names without the last comma, the eight
    // quantities, the rest, and the row id for the where clause. A column added to one list needs
    // its value at the same place in the other.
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

  // The amounts are computed over the merged quantity, so they cover all sizes of the row and not
  // a single cell.
  const QString qty = QStringLiteral("t.ts_sl");
  QString sql =
      QStringLiteral("select a.*, %1 as g_name, g.dw_name, g.gg_name, t.t_ph as cm_name, d.color_name, t.ts_sl as t_sl%2"
                     ", g.g_bz, g.g_sccs, e.gc_name, t.ts_dj, t.ts_cbj, t.ts_zcb, t.ts_cbj2, t.ts_je, t.ts_tax, t.ts_taxdj, "
                     "t.ts_taxje, t.ts_lsj, t.hy_sn as %3 "
                     "from %4 a inner join qmx_tempspxf t on t.rid = a.id and t.g_sn = a.g_sn and t.a_name = ? "
                     "inner join qmx_goods g on g.g_sn = a.g_sn "
                     "left join qmx_color d on d.color_sn = t.hy_sn "
                     "left join qmx_goodsclass e on e.gc_sn = g.gc_sn where a.%5 = ?")
          .arg(printedName(d), computed(d, qty), sales ? QStringLiteral("color_sn") : QStringLiteral("hy_sn"),
               d.lines.table, d.print.lineKey);
  // Sizes are folded into the row, so colour is the last thing left to sort by.
  sql += dysxOrder(dysx, QStringLiteral("a.id"), QStringLiteral("a.g_sn"), QStringLiteral("g.g_name"),
                   {QStringLiteral("t.hy_sn")});
  // The operator is bound first here, unlike in fixedCountStatement, because its placeholder sits
  // in the join ahead of the where clause.
  return {sql, {op, docNo}};
}

}  // namespace

// Chooses the statement for a print prefix and logs the print. A prefix that does not print gives
// an empty statement and no log entry, so the caller has to check for empty SQL before running it.
PrintStatement buildPrintSql(db::Database& db, const QString& docNo, const QString& prefix,
                             const QString& operatorName, const PrintOptions& options) {
  const documents::TDocKind* k = printedKind(prefix);
  if (!k) return {};
  // This form uses no temporary rows. The log entry is its only write, so it returns before the
  // transaction is opened.
  if (k->print.rows == documents::PrintRows::PerLine) {
    writeLogAs(db, operatorName, k->printLogSentence());
    return {perLineSelect(*k), {docNo}};
  }
  const bool sales = prefix == QLatin1String("XS");
  const bool receipt = prefix == QLatin1String("CJ");
  PrintStatement s;
  // The temporary rows and the log entry are committed together. An exception from a builder or
  // from a bad line count leaves this function before the commit.
  db::ScopedTransaction tx(db);
  // Merged sizes win over a fixed line count. The count settings are not even read in that case,
  // so a malformed one does not stop a merged print.
  if ((sales || receipt) && options.mergedSizes) {
    s = mergedStatement(db, *k, docNo, options.csDysx, operatorName);
  } else {
    // Sales and receipts each have their own count setting; any other kind gets 0 and falls
    // through to the plain spread query.
    const int n = sales ? fixedLineCount(options.csCs005) : receipt ? fixedLineCount(options.csCs006) : 0;
    if (n > 0) {
      s = fixedCountStatement(db, *k, docNo, n, options.csDysx, operatorName);
    } else {
      s.sql = spreadSelect(*k);
      s.params = {docNo};
      // Kinds marked as ordered follow the operator's setting and get no order by for a value
      // other than 0, 1 or 2. The rest always sort by line, colour and size.
      if (k->print.ordered)
        s.sql += dysxOrder(options.csDysx, QStringLiteral("a.id"), QStringLiteral("a.g_sn"), QStringLiteral("g.g_name"),
                           {QStringLiteral("b.color_sn"), QStringLiteral("b.cm_sn")});
      else
        s.sql += QStringLiteral(" order by a.id, b.color_sn nulls first, b.cm_sn nulls first");
    }
  }
  writeLogAs(db, operatorName, k->printLogSentence());
  tx.commit();
  return s;
}

// An unknown kind gives an empty string, which buildPrintSql answers with an empty statement. khjh
// maps to itself because printedKind handles that name.
QString printPrefixOfKind(const QString& kind) {
  static const QHash<QString, QString> prefixes = {
      {"cgjh", "CJ"}, {"cgth", "CT"}, {"spxs", "XS"}, {"xsth", "XT"}, {"kcdb", "DB"}, {"spcf", "CF"},
      {"spkb", "KB"}, {"spbs", "BS"}, {"spby", "BY"}, {"kcpd", "PD"}, {"khjh", "khjh"}, {"cgrk", "RK"},
      {"spck", "CK"}};
  return prefixes.value(kind);
}

namespace {

// Fifteen significant digits hide binary noise, so 0.1 + 0.2 prints as 0.3. From 1e15 upwards the
// format changes to exponent form.
QString generalNumber(double v) { return QString::number(v, 'g', 15); }

// The header row of a trade document with its warehouse and handler; an
// empty table when there is none.
db::ResultSet headerRow(db::Database& db, const documents::Header& header, const QString& docNo) {
  // The inner joins make a header whose warehouse or handler row is missing look like no header at
  // all, and the variables built from it are then empty.
  return db.query(QStringLiteral("select a.*, b.ck_name, c.u_name from %1 a inner join qmx_ckxx b on b.ck_sn = a.%3 "
                                 "inner join qmx_user c on c.u_sn = a.u_sn where a.%2 = ?")
                      .arg(header.table, header.number, header.warehouse),
                  {docNo});
}

// A purchase or sales document or its return, by print kind.
struct TradeKind {
  const char* kind;
  const char* docPrefix;  // the document kind whose header it reads
  const char* prefix;     // column prefix: j_, th_, ls_
  bool isReturn;
};

const TradeKind kTrade[] = {
    {"cgjh", "CJ", "j_", false},
    {"cgth", "CT", "th_", true},
    {"spxs", "XS", "ls_", false},
    {"xsth", "XT", "th_", true},
};

void tradeVariables(db::Database& db, const TradeKind& k, const QString& docNo, const QString& totalDecimals,
                    QHash<QString, QString>& v) {
  const documents::TDocKind& d = kindOf(k.docPrefix);
  const bool customer = d.side == documents::Side::Customer;
  const db::ResultSet h = headerRow(db, d.header, docNo);
  // With no header row, col gives empty text for every column, so the variables are still set, as
  // quoted empty strings, and keep their names in the report.
  const bool found = h.size() > 0;
  const QString p = QString::fromUtf8(k.prefix);
  auto col = [&](const QString& c) { return found ? h.text(0, c) : QString(); };
  auto set = [&](const char* name, const QString& text) { v.insert(QString::fromUtf8(name), quoted(text)); };

  set("ckName", col("ck_name"));
  set("jhDate", col(d.header.date));
  set("uName", col("u_name"));
  set("Kmmc", col(p + "kmmc"));
  set("Note", col(p + "note"));
  set("checker", col(p + "checker"));
  set("chkrq", col(p + "chkrq"));
  // The plain texts are kept because the capitals and the balance sums below need them without
  // quotes. For a return, -120.5 goes to amountInCapitals as 120.5, and an empty amount stays
  // empty instead of becoming 0.
  const QString yf = col(p + "yfje"), sf = col(p + "sfje");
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

  // Customers and suppliers have parallel tables whose columns differ only in prefix, so one query
  // and one set of lookups serve both. The same split decides whether the variables are named kh
  // or ghs.
  const QString partnerTable = customer ? QStringLiteral("qmx_khxx") : QStringLiteral("qmx_ghsxx");
  const QString pc = customer ? QStringLiteral("kh_") : QStringLiteral("ghs_");
  const QString partnerSn = col(d.header.partner);
  db::ResultSet partner;
  if (found)
    partner = db.query(QStringLiteral("select * from %1 where %2 = ?").arg(partnerTable, pc + "sn"), {partnerSn});
  auto pcol = [&](const QString& c) { return partner.size() > 0 ? partner.text(0, pc + c) : QString(); };
  const QString vp = customer ? QStringLiteral("kh") : QStringLiteral("ghs");
  v.insert(vp + "Name", quoted(pcol("name")));
  v.insert(vp + "Lxr", quoted(pcol("lxr")));
  v.insert(vp + "Tele", quoted(pcol("tele")));
  v.insert(vp + "Address", quoted(pcol("address")));
  // The balance variables below exist for customers only, so a supplier's document ends here.
  if (!customer) return;
  if (!k.isReturn) v.insert("khNote", quoted(pcol("note")));

  // khqk: the balance before this document, ljqkje: after it, audited or not.
  const QString b = partnerBalance(db, partnerSn, QStringLiteral("kh"), totalDecimals);
  // The stored balance is taken to include the document once its status is 1. With a balance of
  // 500, 200 payable, 50 paid and mode 1, status 0 gives khqk 500 and ljqkje 650, while status 1
  // gives khqk 350 and ljqkje 500. In any other mode or status both show the stored balance.
  const QString status = col(d.header.status), mode = col(p + "jsfs");
  const double balance = b.toDouble(), payable = yf.toDouble(), paid = sf.toDouble();
  QString khqk = b, ljqkje = b;
  if (status == QLatin1String("0") && mode == QLatin1String("1")) ljqkje = generalNumber(balance + payable - paid);
  if (status == QLatin1String("1") && mode == QLatin1String("1")) khqk = generalNumber(balance - payable + paid);
  v.insert("khqk", quoted(khqk));
  v.insert("ljqkje", quoted(ljqkje));
}

// The stock-in's or stock-out's header with its warehouse, handler,
// auditor and supplier or customer (ghs... or kh... variables).
void followerVariables(db::Database& db, const char* prefix, const QString& docNo, QHash<QString, QString>& v) {
  const documents::TDocKind& k = kindOf(prefix);
  const QString p = k.side == documents::Side::Customer ? QStringLiteral("kh") : QStringLiteral("ghs");
  // Left joins keep the header when its warehouse, handler or partner is missing, and only those
  // names stay empty. If several headers share the number, the one with the highest status is
  // used, then the lowest id. The first arg call fills %1 to %9 and leaves %10 for the second.
  const db::ResultSet h = db.query(
      QStringLiteral("select a.%1 as rq, a.%2 as note, a.%3 as checker, b.ck_name, c.u_name, d.%5_name as name, "
                     "d.%5_lxr as lxr, d.%5_tele as tele, d.%5_address as address from %4 a "
                     "left join qmx_ckxx b on b.ck_sn = a.%6 left join qmx_user c on c.u_sn = a.u_sn "
                     "left join %7 d on d.%5_sn = a.%8 where a.%9 = ? order by a.%10 desc, a.id")
          .arg(k.header.date, k.header.note, k.header.checker, k.header.table, p, k.header.warehouse,
               p == QLatin1String("kh") ? QStringLiteral("qmx_khxx") : QStringLiteral("qmx_ghsxx"), k.header.partner,
               k.header.number)
          .arg(k.header.status),
      {docNo});
  auto col = [&](const char* c) { return quoted(h.size() > 0 ? h.text(0, QString::fromLatin1(c)) : QString()); };
  v.insert("ckName", col("ck_name"));
  v.insert("jhDate", col("rq"));
  v.insert("Note", col("note"));
  v.insert("uName", col("u_name"));
  v.insert("chkName", col("checker"));
  v.insert(p + "Name", col("name"));
  v.insert(p + "Lxr", col("lxr"));
  v.insert(p + "Tele", col("tele"));
  v.insert(p + "Address", col("address"));
}

void transferVariables(db::Database& db, const QString& docNo, QHash<QString, QString>& v) {
  const documents::TDocKind& d = kindOf("DB");
  // The warehouse table is joined twice, once for each end of the transfer, and both names get an
  // alias because they would otherwise share one column name. If either warehouse is missing, no
  // header is found.
  const db::ResultSet h = db.query(
      QStringLiteral("select a.*, b.ck_name as out_name, c.ck_name as in_name, d.u_name from %1 a "
                     "inner join qmx_ckxx b on b.ck_sn = a.%2 inner join qmx_ckxx c on c.ck_sn = a.%3 "
                     "inner join qmx_user d on d.u_sn = a.u_sn where a.%4 = ?")
          .arg(d.header.table, d.header.warehouse, d.header.warehouseIn, d.header.number),
      {docNo});
  auto col = [&](const QString& c) { return h.size() > 0 ? h.text(0, c) : QString(); };
  v.insert("jhDate", quoted(col(d.header.date)));
  v.insert("uName", quoted(col("u_name")));
  v.insert("ckOut", quoted(col("out_name")));
  v.insert("ckIn", quoted(col("in_name")));
  v.insert("Note", quoted(col("db_note")));
  // The total is valued at g_sj from the goods table and not at a price on the line: 3 pieces at
  // 10 and 2 at 5 give 40. For a transfer without lines, sum gives null and not 0.
  const QVariant total = db.scalar(QStringLiteral("select sum(a.%1 * b.g_sj) from %2 a "
                                                  "inner join qmx_goods b on b.g_sn = a.g_sn where a.%3 = ?")
                                       .arg(d.lines.quantity, d.lines.table, d.lines.number),
                                   {docNo});
  v.insert("yf", quoted(amountInCapitals(db::valueText(total))));
}

// Split and bundle: the header carries the one goods, its cost and quantity.
void splitVariables(db::Database& db, const QString& docNo, const QString& p, QHash<QString, QString>& v) {
  // The two letters in p do double duty: in upper case they are the document kind's prefix, in
  // lower case the prefix of the header's own columns. For cf that is the kind CF with cf_cbj,
  // cf_sl and cf_note.
  const documents::Header& d = kindOf(p.toUpper().toLatin1().constData()).header;
  // The total is computed in the query, unrounded: a cost of 12.5 and a quantity of 4 give 50.
  const db::ResultSet h = db.query(
      QStringLiteral("select a.*, a.%1_cbj * a.%1_sl as total, b.ck_name, c.u_name, g.g_name, g.dw_name, g.gg_name, "
                     "g.color_name from %2 a inner join qmx_goods g on g.g_sn = a.g_sn "
                     "inner join qmx_ckxx b on b.ck_sn = a.%3 inner join qmx_user c on c.u_sn = a.u_sn "
                     "where a.%4 = ?")
          .arg(p, d.table, d.warehouse, d.number),
      {docNo});
  auto col = [&](const QString& c) { return quoted(h.size() > 0 ? h.text(0, c) : QString()); };
  v.insert("jhDate", col(d.date));
  v.insert("uName", col("u_name"));
  v.insert("ckName", col("ck_name"));
  v.insert("aName", col("a_name"));
  v.insert("gName", col("g_name"));
  v.insert("gSn", col("g_sn"));
  v.insert("dwName", col("dw_name"));
  v.insert("ggName", col("gg_name"));
  v.insert("colorName", col("color_name"));
  v.insert("cfCbj", col(p + "_cbj"));
  v.insert("cfSl", col(p + "_sl"));
  v.insert("cfZje", col("total"));
  v.insert("cfNote", col(p + "_note"));
}

void lossVariables(db::Database& db, const QString& docNo, const QString& p, QHash<QString, QString>& v) {
  // As for splits, p names both the document kind and the note column, here bs or by. The title
  // depends on it too, and a value other than bs gets the second title.
  const documents::Header& d = kindOf(p.toUpper().toLatin1().constData()).header;
  const db::ResultSet h = db.query(
      QStringLiteral("select a.%2 as rq, a.%1_note as dnote, a.a_name, b.ck_name, c.u_name from %3 a "
                     "inner join qmx_ckxx b on b.ck_sn = a.%4 inner join qmx_user c on c.u_sn = a.u_sn "
                     "where a.%5 = ?")
          .arg(p, d.date, d.table, d.warehouse, d.number),
      {docNo});
  auto col = [&](const char* c) { return quoted(h.size() > 0 ? h.text(0, QString::fromUtf8(c)) : QString()); };
  v.insert("jhDate", col("rq"));
  v.insert("uName", col("u_name"));
  v.insert("ckName", col("ck_name"));
  v.insert("dNote", col("dnote"));
  v.insert("aName", col("a_name"));
  v.insert("title", quoted(p == QLatin1String("bs") ? QStringLiteral("商品报损单") : QStringLiteral("商品报溢单")));
}

void stocktakeVariables(db::Database& db, const QString& docNo, QHash<QString, QString>& v) {
  // Reads the header without any join, so a stocktake prints its date and note whatever the state
  // of its warehouse or handler.
  const documents::Header& d = kindOf("PD").header;
  const db::ResultSet h = db.query(
      QStringLiteral("select %1 as rq, pd_note from %2 where %3 = ?").arg(d.date, d.table, d.number), {docNo});
  auto col = [&](const char* c) { return quoted(h.size() > 0 ? h.text(0, QString::fromUtf8(c)) : QString()); };
  v.insert("jhDate", col("rq"));
  v.insert("Note", col("pd_note"));
}

void loanVariables(db::Database& db, const QString& docNo, QHash<QString, QString>& v) {
  const documents::Header& k = kindOf("JH").header;
  const db::ResultSet h = db.query(
      QStringLiteral("select a.*, b.ck_name, c.u_name, d.kh_name, d.kh_lxr, d.kh_tele, d.kh_address from %1 a "
                     "inner join qmx_ckxx b on b.ck_sn = a.%2 inner join qmx_user c on c.u_sn = a.u_sn "
                     "inner join qmx_khxx d on d.kh_sn = a.%3 where a.%4 = ?")
          .arg(k.table, k.warehouse, k.partner, k.number),
      {docNo});
  auto col = [&](const QString& c) { return h.size() > 0 ? h.text(0, c) : QString(); };
  v.insert("jhDate", quoted(col(k.date)));
  v.insert("uName", quoted(col("u_name")));
  v.insert("ckName", quoted(col("ck_name")));
  v.insert("Note", quoted(col("jh_note")));
  // Loans and returns share one table and one print kind, so the number's first letters are what
  // tells them apart: HH gives the return title, any other start the loan title.
  v.insert("djName", quoted(docNo.startsWith(QLatin1String("HH")) ? QStringLiteral("还货") : QStringLiteral("借货")));
  v.insert("khName", quoted(col("kh_name")));
  v.insert("khLxr", quoted(col("kh_lxr")));
  v.insert("khTele", quoted(col("kh_tele")));
  v.insert("khAddress", quoted(col("kh_address")));
}

}  // namespace

// Collects the header variables for one print kind. The values are already quoted when they are
// put in, so the caller must not quote them again.
DocumentVariables documentVariables(db::Database& db, const QString& docNo, const QString& kind,
                                    const CompanyValues& company, const QString& totalDecimals) {
  DocumentVariables out;
  // Points into the static table kTrade, so it stays valid after the loop; null means that the
  // kind is not a trade document.
  const TradeKind* trade = nullptr;
  for (const TradeKind& k : kTrade)
    if (kind == QLatin1String(k.kind)) trade = &k;
  const bool transfer = kind == QLatin1String("kcdb"), loan = kind == QLatin1String("khjh");
  const bool split = kind == QLatin1String("spcf") || kind == QLatin1String("spkb");
  const bool loss = kind == QLatin1String("spbs") || kind == QLatin1String("spby");
  const bool stocktake = kind == QLatin1String("kcpd");
  const bool stockIn = kind == QLatin1String("cgrk"), stockOut = kind == QLatin1String("spck");
  if (!trade && !transfer && !loan && !split && !loss && !stocktake && !stockIn && !stockOut) return out;
  // Set only after the kind has matched, so known stays false for an unknown one. A known kind
  // whose header is not found still returns true here, with empty texts for its header fields.
  out.known = true;
  // The stock documents keep the template's own variables.
  out.clearTemplate = trade || loan || stockIn || stockOut;
  out.values.insert("comName", quoted(company.cName));
  out.values.insert("comTele", quoted(company.cTele));
  out.values.insert("comLxr", quoted(company.cLxr));
  out.values.insert("comAddress", quoted(company.cAddress));
  // The number itself, so that a document shows it even when its first
  // printed row is an empty filler row or it has no lines at all.
  out.values.insert("djh", quoted(docNo));
  // Each test above compares the kind with different names, so one of these calls runs at most. A
  // new kind needs its flag, its place in the check for unknown kinds and a call here.
  if (trade) tradeVariables(db, *trade, docNo, totalDecimals, out.values);
  if (transfer) transferVariables(db, docNo, out.values);
  if (loan) loanVariables(db, docNo, out.values);
  // Dropping the first two letters leaves the prefix that the function expects: spcf becomes cf
  // and spkb becomes kb.
  if (split) splitVariables(db, docNo, kind.mid(2), out.values);
  if (loss) lossVariables(db, docNo, kind.mid(2), out.values);
  if (stocktake) stocktakeVariables(db, docNo, out.values);
  if (stockIn) followerVariables(db, "RK", docNo, out.values);
  if (stockOut) followerVariables(db, "CK", docNo, out.values);
  return out;
}

}  // namespace posting
