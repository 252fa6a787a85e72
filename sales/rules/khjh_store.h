#pragma once
#include <QString>
#include <vector>

#include "core/db/database.h"
#include "core/db/statement.h"
#include "posting/audit/dispatch.h"
#include "posting/store/documentstore.h"

// The rows of loans as the loan window writes them: working lines under a
// provisional number and the operator's name, the save of the header, the
// pending loans and their lines, and the lists of the query. A loan line
// carries a quantity and its cost price alone, so the document store's
// priced lines do not apply; every write here is one IMMEDIATE transaction.
namespace khjh {

// The day's next loan number free of headers and of other operators' lines.
QString freeLoanNo(db::Database& db, const QString& date);

// --- working lines of the loan being entered (and lines of a pending one)
struct LoanLine {
  QString goodsSn;
  double price = 0;
  double qty = 0;
  std::vector<posting::CellQty> cells;
};
qint64 addLine(db::Database& db, const QString& docNo, const LoanLine& line, const QString& operatorName);
// Rewrites the line's quantity, price and amount and replaces its cells.
void updateLine(db::Database& db, qint64 lineId, const LoanLine& line);
std::vector<posting::CellQty> cellsOfLine(db::Database& db, qint64 lineId);
void deleteLine(db::Database& db, qint64 lineId);
db::ResultSet workingLines(db::Database& db, const QString& docNo, const QString& operatorName);
// The operator's working rows moved from one number to another.
void renumber(db::Database& db, const QString& from, const QString& to, const QString& operatorName);
// The number for a new date (free of others' rows), the working rows moved.
QString changeEntryDate(db::Database& db, const QString& docNo, const QString& date, const QString& operatorName);
void discardWorking(db::Database& db, const QString& docNo, const QString& operatorName);
// The picker's scratch lines become lines of the loan: of the one being
// entered (a number another operator's lines hold is replaced by a fresh
// one of `date`; returned) or of a pending one (its number kept).
QString moveScratchToLoan(db::Database& db, const QString& docNo, const QString& date, bool pending,
                          const QString& operatorName);

// --- save
struct LoanHeader {
  QString docNo;  // the provisional number
  QString date;
  QString customerSn;
  QString warehouseSn;
  QString handlerSn;
  QString note;
};
// The save's checks in their order, as UserError with the message.
void checkSave(db::Database& db, const LoanHeader& h, const QString& operatorName);
// Checks again, takes the number (the provisional one when still free),
// moves the working rows to it, appends the pending header and writes the
// log line. Returns the number saved under.
QString saveLoan(db::Database& db, const LoanHeader& h, const QString& operatorName);

// --- pending loans
// Both the customer group and the document group must contain `key`.
db::ResultSet pendingLoans(db::Database& db, const QString& key, const QString& boundOperatorSn);
db::ResultSet loanLines(db::Database& db, const QString& docNo);
// Deletes a pending header with its own lines and cells and logs it;
// false when it is gone or audited.
bool deletePendingLoan(db::Database& db, qint64 headerId, const QString& operatorName);
// Deletes a pending line with its cells; the last one takes its header
// with it (true then).
bool deletePendingLine(db::Database& db, qint64 headerId, qint64 lineId);

// --- the query of audited documents
struct QueryFilter {
  QString from, to;  // "yyyy-MM-dd", both included
  QString key;
  QString customerSn;  // empty: every customer
  QString boundOperatorSn;
};
db::Statement auditedDocumentsQuery(const QueryFilter& f);
db::Statement auditedLinesQuery(const QueryFilter& f);
inline db::ResultSet auditedDocuments(db::Database& db, const QueryFilter& f) { return db.query(auditedDocumentsQuery(f)); }
inline db::ResultSet auditedLines(db::Database& db, const QueryFilter& f) { return db.query(auditedLinesQuery(f)); }
// A document's lines and the HH lines settling them.
db::Statement documentLinesQuery(const QString& docNo);
inline db::ResultSet documentLines(db::Database& db, const QString& docNo) { return db.query(documentLinesQuery(docNo)); }

}  // namespace khjh
