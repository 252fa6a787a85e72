#pragma once
#include <QString>
#include <functional>

#include "core/db/database.h"
#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "posting/ledgers/ledgersettings.h"

// A pending document moved to another date: its number carries the date,
// so the header, its lines and their colour x size cells go to a number of
// the new date together, with the head data the date dialog edits.
namespace posting {

// A pending header (by id) moved to a date, whatever its kind.
struct Redate {
  qint64 headerId = 0;
  QString newDate;     // "yyyy-MM-dd"
  QString proposedNo;  // the number the dialog shows for the new date
  // The number the operator's entry tab shows: never taken, its working
  // lines are not the document's.
  QString avoidNo;
  QString partnerSn;  // the contract follows it
  // Further header columns by the caller's own constant names.
  db::Row header{};
  // Runs first inside the transaction with the header's own lines; a text
  // refuses the move (nothing written), a UserError likewise.
  std::function<QString(db::Database&, const db::Statement& ownLinesWhere, const QString& oldNo)> check{};
};

struct RedateResult {
  QString docNo;    // the number the document now carries
  QString refusal;  // the check's text: nothing was changed
};

// One write transaction: an audited or vanished header is refused with
// UserError; the number stays on the old date, else the proposed one when
// still free, else the next free one of the date; only the header's own
// lines and cells follow (its operator's alone when another header shares
// the number); an audited document of the same number is never touched.
// A contract of the header goes with it.
RedateResult moveToDate(db::Database& db, const documents::TDocKind& kind, const Redate& r);

struct DateChange {
  qint64 headerId = 0;
  QString newDate;     // "yyyy-MM-dd"
  QString proposedNo;  // the number the dialog shows for the new date
  QString avoidNo;     // the entry tab's number (see Redate)
  QString supplierSn;  // or the customer
  QString warehouseSn;
  QString handlerSn;  // empty: the stored handler stays
  QString invoiceNo;
  double invoiceAmount = 0;  // as typed; a return stores it negated
  // A receipt's or sale's freight and packing, and whether we pay them.
  double freight = 0;
  double packing = 0;
  bool wePay = false;
};

struct DateChangeResult {
  QString docNo;     // the number the document now carries
  QString shortage;  // the shortage report of a purchase return or a sale: nothing was changed
};

// The dialog's number for a date: the old number on the old date, else the
// next of the new date's series over the kind's lines.
QString dateDialogNumber(db::Database& db, const documents::TDocKind& kind, const QString& oldNo,
                         const QString& oldDate, const QString& newDate);
// The same for a number of any kind, the kind read from its first two
// letters; a number of a kind without lines keeps its number.
QString dateDialogNumber(db::Database& db, const QString& shownNo, const QString& oldNo, const QString& oldDate,
                         const QString& newDate);

// The date dialog's move of a pending CJ, CT, XS or XT (moveToDate) with
// its head data. CT, XS and XT are refused with UserError
// "当前仓库中不存在商品：“…”，不能更换仓库！" when the warehouse holds no stock
// row of one of their goods; the shortage report of CT and XS comes back
// instead of a change.
DateChangeResult changeDocumentDate(db::Database& db, const documents::TDocKind& kind, const DateChange& change,
                                    const LedgerSettings& settings = LedgerSettings::current());

}  // namespace posting
