#pragma once
#include <QList>
#include <QString>

#include "core/db/database.h"

// The invoice ledger qmx_fpdjb: per partner and side ("ghs" supplier, "kh"
// customer) the audited rows in (fp_rq, id) order carry the amount still
// to be invoiced after them: opening + previous + to invoice - invoiced.
namespace posting {

// fp_ljje of the partner's latest audited row of the side dated on or
// before the date and, unless rowId is empty or "0", with a smaller id;
// "0" when there is none.
QString invoiceBalanceBefore(db::Database& db, const QString& partnerSn, const QString& side, const QString& rowId,
                             const QString& date);

// Rewrites fp_ljje of the partner's audited rows of the side from the date
// on. Runs in the caller's transaction or its own.
void recalcInvoiceBalances(db::Database& db, const QString& partnerSn, const QString& side, const QString& fromDate);

// What a posting (purchase, purchase return, sale, customer return) puts
// into its new row, when the invoice ledger is in use.
struct InvoiceRow {
  QString docNo;      // gl_djh
  QString date;       // fp_rq: the document date, with its time where it has one
  QString kind;       // fp_djlx: "CJ", "CT", "XS", "XT"
  QString partnerSn;  // fp_ghskh
  double toInvoice = 0;  // fp_yfje, negative for returns
  double paid = 0;       // fp_sfje
  double invoiced = 0;   // fp_kpje
  QString invoiceNo{};    // fp_no
  QString note{};
  QString handlerSn{}; // u_sn
  QString operatorName{};
  QString docText{};  // fp_djtxt; empty: the kind's own text
};

// The side and kind text of a posting kind; empty side for any other.
QString invoiceSideOf(const QString& kind);
QString invoiceKindText(const QString& kind);

// Inserts the audited row with its provisional balance and recalculates
// the partner's side from the row's date; returns the row's id.
qint64 writeInvoiceRow(db::Database& db, const InvoiceRow& row);
// The cancel-audit's part: deletes the document's rows and recalculates
// each partner side they belonged to from the document date.
void deleteInvoiceRows(db::Database& db, const QString& docNo, const QString& date);

}  // namespace posting

namespace posting {

// An invoice entered on its own ("CP" received from a supplier, "XP" issued
// to a customer), or the values an invoice registration puts on a
// document's row.
struct InvoiceEntry {
  QString side;         // "ghs" / "kh"
  QString partnerSn;    // fp_ghskh
  QString partnerName;  // for the log line
  QString date;         // "yyyy-MM-dd": fp_rq of an entry, fp_kprq of a registration
  double amount = 0;    // fp_kpje
  QString invoiceNo;    // fp_no
  QString note;
  QString handlerSn;  // u_sn
  QString operatorName;
};

// "CP" / "XP".
QString invoiceEntryPrefix(const QString& side);
// "供货商" / "客户", as the log lines name the partner.
QString invoicePartnerWord(const QString& side);

// Each of the writes below is one write transaction with the log line and
// the balance recalculation it calls for.

// A new entry under the next number of its date, taken inside the
// transaction; audited at once or left pending. Returns the number.
QString addInvoiceEntry(db::Database& db, const InvoiceEntry& e, bool audited);
// A pending entry takes new values; false when the row is no longer a
// pending entry of that side (audited or deleted meanwhile).
bool modifyInvoiceEntry(db::Database& db, qint64 id, const InvoiceEntry& e);
// Deletes an entry; false when the row is not an entry of that side.
bool deleteInvoiceEntry(db::Database& db, qint64 id, const QString& side);
// Audits the rows in the order given.
void auditInvoiceRows(db::Database& db, const QList<qint64>& ids, const QString& operatorName, const QString& today);
// Takes an audited row out of the balances: it waits pending again.
void excludeInvoiceRow(db::Database& db, qint64 id);
// The invoice of a document's row: amount, number, note, handler and
// invoice date replace what the row held.
void registerInvoice(db::Database& db, qint64 id, const InvoiceEntry& e);
// Recalculates one partner's side, or with an empty partner every partner
// of the side's table in id order.
void recalcInvoiceSide(db::Database& db, const QString& side, const QString& partnerSn, const QString& fromDate);

}  // namespace posting
