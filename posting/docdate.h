#pragma once
#include <QString>

#include "core/db/database.h"
#include "core/documents/documents.h"
#include "posting/ledgersettings.h"

// A pending purchase receipt or return moved to another date: its number
// carries the date, so the header, its lines and their colour x size cells
// go to a number of the new date together, with the head data the date
// dialog edits.
namespace posting {

struct DateChange {
  qint64 headerId = 0;
  QString newDate;     // "yyyy-MM-dd"
  QString proposedNo;  // the number the dialog shows for the new date
  QString supplierSn;
  QString warehouseSn;
  QString handlerSn;
  QString invoiceNo;
  double invoiceAmount = 0;  // as typed; a return stores it negated
  // A receipt's freight and packing, and whether we pay them.
  double freight = 0;
  double packing = 0;
  bool wePay = false;
};

struct DateChangeResult {
  QString docNo;     // the number the document now carries
  QString shortage;  // a return's shortage report: nothing was changed
};

// The dialog's number for a date: the old number on the old date, else the
// next of the new date's series over the kind's lines.
QString dateDialogNumber(db::Database& db, const documents::TDocKind& kind, const QString& oldNo,
                         const QString& oldDate, const QString& newDate);

// Moves the pending header `headerId` (CJ or CT) in one write transaction:
// the number stays on the old date, else the proposed one when still free
// (no saved header, no other operator's lines), else the next free one of
// the date; only the document's own lines and cells follow (its operator's
// alone when another header shares the number). A receipt's contract goes
// with it. A return is refused with UserError "当前仓库中不存在商品：“…”，不能更换仓库！"
// when the warehouse holds no stock row of one of its goods; its shortage
// report comes back instead of a change. An audited or vanished header is
// refused with UserError.
DateChangeResult changeDocumentDate(db::Database& db, const documents::TDocKind& kind, const DateChange& change,
                                    const LedgerSettings& settings = LedgerSettings::current());

}  // namespace posting
