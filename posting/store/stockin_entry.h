#pragma once
#include <QString>

#include "core/db/database.h"
#include "posting/audit/dispatch.h"

// The stock-in window's entry and pending documents without the window:
// the scan of a barcode into a line, the save, and the deletes of a pending
// document or one of its lines. Each is one IMMEDIATE transaction and
// refuses with UserError carrying the message the window shows.
namespace posting {

// Where a scanned piece went.
struct ScannedLine {
  QString docNo;  // a fresh one of the date when another operator's rows held the proposed
  qint64 lineId = 0;
};

// A barcode scanned into the entry: one piece of its colour and size on the
// first open purchase line (lowest id) of an audited receipt of the
// warehouse that still awaits that cell.
ScannedLine scanStockIn(db::Database& db, const QString& operatorName, const QString& barcode,
                        const QString& warehouseSn, const QString& docNo, const QString& date,
                        const QString& today);

struct StockInSave {
  QString docNo;
  QString date;  // "yyyy-MM-dd"
  QString warehouseSn;
  QString supplierSn;
  QString handlerSn;
  QString note;
  bool auditOnSave = false;
};
struct SavedStockIn {
  QString docNo;
  // With audit on save: why the audit refused it (the document then stays
  // pending); empty when it was audited or not to be.
  QString auditRefusal;
};
// Appends the pending header over the operator's working lines (under the
// next number of the date when a saved header holds the proposed one) and
// audits it or logs it as pending.
SavedStockIn saveStockIn(db::Database& db, const StockInSave& in, const PostingContext& ctx);

// Deletes the pending header with the lines and cells of its number;
// refused when the header is gone or audited.
void deletePendingStockIn(db::Database& db, qint64 headerId);
// Deletes one line of the pending header with its cells; the header's
// total follows, and the last line takes the header with it (true then).
bool deletePendingStockInLine(db::Database& db, qint64 headerId, qint64 lineId);

}  // namespace posting
