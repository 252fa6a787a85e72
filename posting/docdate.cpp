/*
 * Moves a pending purchase receipt or return to another date and, with it, to another document
 * number. changeDocumentDate settles everything that can refuse the change before it writes: the
 * header's state, which lines belong to it and, for a return, the stock of the chosen warehouse.
 * It then picks a number, updates the header, renumbers cells before lines and relinks the
 * contract, all ahead of a single commit. dialogColumns supplies what differs between the two
 * kinds.
 */
#include "posting/docdate.h"

#include <stdexcept>

#include "core/db/statement.h"
#include "core/services/codes.h"
#include "platform/base/usererror.h"
#include "posting/contractlinks.h"
#include "posting/tempstock.h"

namespace posting {

namespace {

// What the date dialog edits beyond the registry's columns.
struct DialogColumns {
  const char* prefix;
  const char* invoiceNo;
  const char* invoiceAmount;
  double invoiceSign;  // a return stores its amounts negated
  bool fees;           // freight, packing and who pays them
  bool stockChecked;   // goods leave the chosen warehouse
};
constexpr DialogColumns kDialogKinds[] = {{"CJ", "j_fpno", "j_fpje", 1, true, false},
                                          {"CT", "th_fpno", "th_fpje", -1, false, true}};

// Any kind but CJ and CT throws. changeDocumentDate calls this before opening its transaction, so
// a wrong kind touches no data.
const DialogColumns& dialogColumns(const documents::TDocKind& k) {
  for (const DialogColumns& c : kDialogKinds)
    if (k.prefix == QLatin1String(c.prefix)) return c;
  throw std::invalid_argument("no date dialog for the kind " + k.prefix.toStdString());
}

// Without a positive freight or packing amount nobody pays anything, so the text is empty whatever
// wePay says.
QString freightPayer(const DateChange& c) {
  if (!(c.freight > 0 || c.packing > 0)) return {};
  return c.wePay ? QStringLiteral("我方付运费") : QStringLiteral("对方付运费");
}

// Which lines are the header's own: its operator's alone when another
// header carries the number too.
db::Statement ownLinesWhere(const documents::TDocKind& k, const QString& docNo, bool shared,
                            const QString& operatorName) {
  // The operator condition is added only for a shared number. Without it, renumbering one document
  // would carry off the other header's lines.
  db::Statement s{QStringLiteral(" WHERE %1=?").arg(db::checkedName(k.lines.number)), {docNo}};
  if (shared) s.add(QStringLiteral(" AND a_name=?"), {operatorName});
  return s;
}

// Parameters are positional, so those of the head must precede those of the where part. Only the
// head goes through arg, to fill in the line table.
db::Statement onLines(const documents::TDocKind& k, const QString& head, const db::Params& headParams,
                      const db::Statement& where) {
  db::Statement s{head.arg(db::checkedName(k.lines.table)) + where.sql, headParams};
  s.params.append(where.params);
  return s;
}

}  // namespace

QString dateDialogNumber(db::Database& db, const documents::TDocKind& kind, const QString& oldNo,
                         const QString& oldDate, const QString& newDate) {
  // An unchanged date must return the old number, since asking for a new one would move the
  // document along the series for no reason.
  if (newDate == oldDate) return oldNo;
  return newDocNoForDate(db, kind.lines.table, kind.lines.number, kind.prefix, newDate);
}

DateChangeResult changeDocumentDate(db::Database& db, const documents::TDocKind& kind, const DateChange& change,
                                    const LedgerSettings& settings) {
  const DialogColumns& cols = dialogColumns(kind);
  const documents::Header& h = kind.header;
  db::ScopedTransaction tx(db);
  const auto header = db.query(QStringLiteral("SELECT * FROM %1 WHERE id=?").arg(db::checkedName(h.table)),
                               {change.headerId});
  if (header.empty()) throw UserError(QStringLiteral("该单据已不存在，请刷新后重试！"));
  // Checked inside the transaction, on the row just read, rather than on what the dialog showed
  // earlier.
  if (header.value(0, h.status).toInt() != 0) throw UserError(QStringLiteral("该单据已审核，不能修改或删除！"));
  // Cut to ten characters so that a stored time part does not make the same day look like a new
  // date.
  const QString oldNo = header.text(0, h.number), oldDate = header.text(0, h.date).left(10);
  const QString owner = header.text(0, h.operatorName);
  const bool shared = db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2=? AND id<>?").arg(h.table, h.number),
                                {oldNo, change.headerId})
                          .toInt() > 0;

  // Tied to the old number, so it finds the document's lines only until they are renumbered; each
  // use below comes before that or performs it.
  const db::Statement own = ownLinesWhere(kind, oldNo, shared, owner);
  if (cols.stockChecked) {
    db::Statement goods = onLines(kind, QStringLiteral("SELECT DISTINCT g_sn FROM %1"), {}, own);
    // Looks for a stock row, not for a quantity: goods with a row at 0 pass here and are left to
    // the shortage report.
    goods.add(QStringLiteral(" AND g_sn NOT IN (SELECT g_sn FROM qmx_kcsp WHERE ck_sn=?) ORDER BY g_sn"),
              {change.warehouseSn});
    const auto missing = db.query(goods);
    if (!missing.empty())
      throw UserError(QStringLiteral("当前仓库中不存在商品：“") + db::valueText(missing.rows[0][0]) +
                      QStringLiteral("”，不能更换仓库！"));
    const QString report =
        negativeStockReport(db, kind.sizes.table, change.warehouseSn, oldNo, QStringLiteral("退货"), settings);
    // Leaves before the first write, with the old number, so the caller can show the report while
    // the document stays as it was.
    if (!report.isEmpty()) return {oldNo, report};
  }

  // The old date keeps the old number; a new date takes the proposed
  // number only while nothing else holds it.
  // Lines under a number other than the old one are never the document's
  // own: the operator's working lines of the entry tab hold it too.
  const auto heldByLines = [&](const QString& n) {
    // The old number counts as held although its lines are the document's own. A changed date
    // therefore always ends in a different number.
    return n == oldNo || db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2=?")
                                       .arg(db::checkedName(kind.lines.table), db::checkedName(kind.lines.number)),
                                   {n})
                                 .toInt() > 0;
  };
  QString docNo = oldNo;
  if (change.newDate != oldDate) {
    docNo = takeDocNo(db, kind.numberPlace(), kind.prefix, change.newDate, change.proposedNo);
    // takeDocNo is asked again until no line holds its answer. The first eight characters stay and
    // the rest is raised by one as a number: a tail reading 7 makes the next proposal end in 8.
    while (heldByLines(docNo))
      docNo = takeDocNo(db, kind.numberPlace(), kind.prefix, change.newDate,
                        docNo.left(8) + QString::number(docNo.mid(8).toInt() + 1));
  }

  // Written even when the date is unchanged, because the dialog may have altered the other fields.
  // An invoice amount typed as 100 is stored as -100 on a CT.
  db::Row row{{h.number, docNo},
              {h.partner, change.supplierSn},
              {h.warehouse, change.warehouseSn},
              {h.handler, change.handlerSn},
              {h.date, change.newDate},
              {QString::fromLatin1(cols.invoiceNo), change.invoiceNo.trimmed()},
              {QString::fromLatin1(cols.invoiceAmount), cols.invoiceSign * change.invoiceAmount}};
  if (cols.fees) {
    row.push_back({QStringLiteral("j_yf"), change.freight});
    row.push_back({QStringLiteral("j_bzf"), change.packing});
    row.push_back({QStringLiteral("j_yffs"), freightPayer(change)});
  }
  db::updateRow(db, h.table, row, QStringLiteral("id"), change.headerId);

  // Cells go first: they are found through the ids of lines still under the old number. With the
  // lines renumbered first, the subquery would come back empty and the cells would stay behind.
  if (docNo != oldNo) {
    const db::Statement ids = onLines(kind, QStringLiteral("SELECT id FROM %1"), {}, own);
    db::Statement cells{QStringLiteral("UPDATE %1 SET %2=? WHERE %2=? AND %3 IN (")
                                .arg(db::checkedName(kind.sizes.table), db::checkedName(kind.sizes.number),
                                     db::checkedName(kind.sizes.line)) +
                            ids.sql + ")",
                        {docNo, oldNo}};
    // The subquery's placeholders stand after the two of the update, so its parameters are
    // appended last.
    cells.params.append(ids.params);
    db.exec(cells);
    db.exec(onLines(kind, QStringLiteral("UPDATE %1 SET ") + kind.lines.number + QStringLiteral("=?"), {docNo}, own));
  }

  if (!h.contract.isEmpty()) {
    // Taken from the header as read at the start; the update above does not write the contract
    // column. The link is renewed with the supplier and number now in force.
    const QString contract = header.text(0, h.contract);
    if (!contract.isEmpty()) linkContract(db, contract, change.supplierSn, docNo);
  }
  tx.commit();
  return {docNo, {}};
}

}  // namespace posting
