/*
 * Moves a pending document to another date and, because its number carries the date, to another
 * number. changeDocumentDate turns the dialog's values into a Redate with a check callback and
 * hands it to moveToDate, which works in one transaction: it reads the header afresh, runs the
 * check, settles the number, writes the header, then moves the cells, the lines and the contract.
 * The two dateDialogNumber functions only supply the number the dialog shows beforehand.
 */
#include "posting/store/docdate.h"

#include <stdexcept>

#include "core/db/statement.h"
#include "core/services/codes.h"
#include "platform/base/usererror.h"
#include "posting/store/contractlinks.h"
#include "posting/ledgers/tempstock.h"

namespace posting {

namespace {

// The date dialog edits the invoice and, where the kind has them, the
// freight columns of the registry's money header.
const documents::Header& dialogColumns(const documents::TDocKind& k) {
  // A kind without an invoice column is a caller's mistake and no input error, hence no UserError.
  // changeDocumentDate asks this first, before any transaction is open.
  if (k.header.invoiceNumber.isEmpty())
    throw std::invalid_argument("no date dialog for the kind " + k.prefix.toStdString());
  return k.header;
}

// The payer text is stored only when there is a fee to pay: with freight 0 and packing 0 the
// column is emptied, whatever wePay says.
QString freightPayer(const DateChange& c) {
  if (!(c.freight > 0 || c.packing > 0)) return {};
  return c.wePay ? QStringLiteral("我方付运费") : QStringLiteral("对方付运费");
}

// Which lines are the header's own: its operator's alone when another
// header carries the number too.
db::Statement ownLinesWhere(const documents::TDocKind& k, const QString& docNo, bool shared,
                            const QString& operatorName) {
  db::Statement s{QStringLiteral(" WHERE %1=?").arg(db::checkedName(k.lines.number)), {docNo}};
  if (shared) s.add(QStringLiteral(" AND a_name=?"), {operatorName});
  return s;
}

// The head needs a %1 for the line table. Its own values come before those of the condition,
// matching the order of the placeholders in the joined text.
db::Statement onLines(const documents::TDocKind& k, const QString& head, const db::Params& headParams,
                      const db::Statement& where) {
  db::Statement s{head.arg(db::checkedName(k.lines.table)) + where.sql, headParams};
  s.params.append(where.params);
  return s;
}

}  // namespace

// The result is a proposal. Another workstation may use the number before the dialog is confirmed,
// so moveToDate tests it again inside its transaction.
QString dateDialogNumber(db::Database& db, const documents::TDocKind& kind, const QString& oldNo,
                         const QString& oldDate, const QString& newDate) {
  if (newDate == oldDate) return oldNo;
  return newDocNoForDate(db, kind.lines.table, kind.lines.number, kind.prefix, newDate);
}

RedateResult moveToDate(db::Database& db, const documents::TDocKind& kind, const Redate& r) {
  const documents::Header& h = kind.header;
  db::ScopedTransaction tx(db);
  // Read inside the transaction, so the status test below judges the header as it is stored now
  // and not as the window loaded it.
  const auto header = db.query(QStringLiteral("SELECT * FROM %1 WHERE id=?").arg(db::checkedName(h.table)),
                               {r.headerId});
  if (header.empty()) throw UserError(QStringLiteral("该单据已不存在，请刷新后重试！"));
  if (header.value(0, h.status).toInt() != 0) throw UserError(QStringLiteral("该单据已审核，不能修改或删除！"));
  // Cut to ten characters, so a stored time of day does not make the same day look like a new
  // date.
  const QString oldNo = header.text(0, h.number), oldDate = header.text(0, h.date).left(10);
  const QString owner = header.text(0, h.operatorName);
  const bool shared = db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2=? AND id<>?").arg(h.table, h.number),
                                {oldNo, r.headerId})
                          .toInt() > 0;
  // Describes the lines by the old number. It finds them only until the lines themselves are
  // renumbered at the end.
  const db::Statement own = ownLinesWhere(kind, oldNo, shared, owner);
  if (r.check) {
    const QString refusal = r.check(db, own, oldNo);
    if (!refusal.isEmpty()) return {oldNo, refusal};
  }

  // A new date takes the proposed number only while nothing else holds it:
  // no header, no line of anyone (the operator's own working lines
  // included) and not the number the operator's entry tab shows, whose
  // lines would follow that tab and leave the document.
  const auto held = [&](const QString& n) {
    // The old number counts as held too, so a changed date cannot end with the number unchanged.
    return n == oldNo || n == r.avoidNo ||
           db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2=?")
                         .arg(db::checkedName(kind.lines.table), db::checkedName(kind.lines.number)),
                     {n})
                   .toInt() > 0;
  };
  QString docNo = oldNo;
  if (r.newDate != oldDate) {
    docNo = takeDocNo(db, kind.numberPlace(), kind.prefix, r.newDate, r.proposedNo);
    while (held(docNo))
      docNo = takeDocNo(db, kind.numberPlace(), kind.prefix, r.newDate,
                        docNo.left(8) + QString::number(docNo.mid(8).toInt() + 1));
  }

  // The caller's columns join the same update, so number, date and head data change together, also
  // when only the head data was edited.
  db::Row row{{h.number, docNo}, {h.date, r.newDate}};
  for (const auto& v : r.header) row.push_back(v);
  db::updateRow(db, h.table, row, QStringLiteral("id"), r.headerId);

  // The cells go first: the subselect finds their lines by the old number, and once the lines had
  // moved it would find none and leave the cells behind. The values follow the text: new number,
  // old number, then those of the subselect.
  if (docNo != oldNo) {
    const db::Statement ids = onLines(kind, QStringLiteral("SELECT id FROM %1"), {}, own);
    db::Statement cells{QStringLiteral("UPDATE %1 SET %2=? WHERE %2=? AND %3 IN (")
                                .arg(db::checkedName(kind.sizes.table), db::checkedName(kind.sizes.number),
                                     db::checkedName(kind.sizes.line)) +
                            ids.sql + ")",
                        {docNo, oldNo}};
    cells.params.append(ids.params);
    db.exec(cells);
    db.exec(onLines(kind, QStringLiteral("UPDATE %1 SET ") + kind.lines.number + QStringLiteral("=?"), {docNo}, own));
  }

  // Runs even when the number stayed the same, because the dialog may have changed the partner.
  if (!h.contract.isEmpty()) {
    const QString contract = header.text(0, h.contract);
    if (!contract.isEmpty()) linkContract(db, contract, r.partnerSn, docNo);
  }
  tx.commit();
  return {docNo, {}};
}

QString dateDialogNumber(db::Database& db, const QString& shownNo, const QString& oldNo, const QString& oldDate,
                         const QString& newDate) {
  if (newDate == oldDate) return oldNo;
  const documents::TDocKind* k = documents::kindByPrefix(shownNo.left(2));
  if (!k || k->prefix.isEmpty() || k->lines.table.isEmpty()) return shownNo;
  return newDocNoForDate(db, k->lines.table, k->lines.number, k->prefix, newDate);
}

DateChangeResult changeDocumentDate(db::Database& db, const documents::TDocKind& kind, const DateChange& change,
                                    const LedgerSettings& settings) {
  const documents::Header& h = dialogColumns(kind);
  Redate r;
  r.headerId = change.headerId;
  r.newDate = change.newDate;
  r.proposedNo = change.proposedNo;
  r.avoidNo = change.avoidNo;
  r.partnerSn = change.supplierSn;
  // With an amountSign of -1 a typed 250 is stored as -250.
  r.header = {{h.partner, change.supplierSn},
              {h.warehouse, change.warehouseSn},
              {h.invoiceNumber, change.invoiceNo.trimmed()},
              {h.invoiceAmount, h.amountSign * change.invoiceAmount}};
  // A handler no longer listed keeps the stored one.
  if (!change.handlerSn.isEmpty()) r.header.push_back({h.handler, change.handlerSn});
  if (!h.freight.isEmpty()) {
    r.header.push_back({h.freight, change.freight});
    r.header.push_back({h.packing, change.packing});
    r.header.push_back({h.feePayer, freightPayer(change)});
  }
  // Captures by reference, which holds because moveToDate calls it before this function returns.
  // The warehouse test comes first and throws; the shortage report comes back as a text.
  r.check = [&](db::Database& d, const db::Statement& own, const QString& oldNo) -> QString {
    if (kind.needsStockRows) {
      // Lists the document's goods without a qmx_kcsp row in the chosen warehouse, the placeholder
      // goods excepted. The message names the first of them by code.
      db::Statement goods = onLines(kind, QStringLiteral("SELECT DISTINCT g_sn FROM %1"), {}, own);
      goods.add(QStringLiteral(" AND g_sn<>? AND g_sn NOT IN (SELECT g_sn FROM qmx_kcsp WHERE ck_sn=?) ORDER BY g_sn"),
                {documents::kPlaceholderGoods, change.warehouseSn});
      const auto missing = d.query(goods);
      if (!missing.empty())
        throw UserError(QStringLiteral("当前仓库中不存在商品：“") + db::valueText(missing.rows[0][0]) +
                        QStringLiteral("”，不能更换仓库！"));
    }
    // Takes the old number, since the check runs before the cells are moved to the new one.
    if (!kind.texts.shortageVerb.isEmpty())
      return negativeStockReport(d, kind.sizes.table, change.warehouseSn, oldNo, kind.texts.shortageVerb, settings);
    return {};
  };
  const RedateResult res = moveToDate(db, kind, r);
  return {res.docNo, res.refusal};
}

}  // namespace posting
