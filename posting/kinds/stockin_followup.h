#pragma once
#include <QString>
#include <QStringList>
#include <functional>

#include "core/db/database.h"
#include "posting/audit/dispatch.h"

// The stock-in and its twin, the stock-out: a document whose lines carry
// out the lines of an audited source (a purchase receipt, a sale) into or
// out of the current stock. Its audit moves the current stock, the goods
// total and the colour x size stock of its warehouse and the done quantity
// of each source line, and closes the sources with nothing open left; its
// cancel takes exactly that back. Book stock, cost and the money ledgers
// were posted by the source. What differs between the two is this
// description.
namespace posting::followup {

struct Kind {
  QString prefix;        // "RK", "CK"
  QString sourcePrefix;  // "CJ", "XS"
  // The source line's done and written-off quantities, its header's closed flag.
  QString done, writtenOff, closed;
  QString remainderLines;  // the remainder return's lines, naming the source line by id2
  int direction = 1;       // +1 into the current stock, -1 out of it
  // A goods taken into a warehouse without a stock row gets one.
  bool createsStockRow = false;
  // Texts: "采购进货单", "采购", "入库", "入库单", "退货单", "商品入库单".
  QString sourceName, orderWord, verb, docWord, returnName, logName;
  QString scanDone;  // "收货已完成": a scan that finds no open line
  // A scanned piece must be in stock (its refusal text; empty: no check).
  QString scanStockRefusal{};
  QString rightModule;  // the auditor's right that lets others cancel
  int cancelRight = 0;
  // A further refusal of the cancel; empty text when it may go ahead.
  std::function<QString(db::Database&, const QString& docNo)> cancelGuard{};
};

// Where a scanned piece went.
struct Scanned {
  QString docNo;  // a fresh one of the date when another operator's rows held the proposed
  qint64 lineId = 0;
};
// A barcode scanned into the entry: one piece of its colour and size on the
// first open source line (lowest id) of an audited source of the warehouse
// that still awaits that cell.
Scanned scan(db::Database& db, const Kind& k, const QString& operatorName, const QString& barcode,
             const QString& warehouseSn, const QString& docNo, const QString& date, const QString& today);

struct Save {
  QString docNo;
  QString date;  // "yyyy-MM-dd"
  QString warehouseSn;
  QString partnerSn;
  QString handlerSn;
  QString note;
  bool auditOnSave = false;
};
struct Saved {
  QString docNo;
  // With audit on save: why the audit refused it (the document then stays
  // pending); empty when it was audited or not to be.
  QString auditRefusal;
};
// Appends the pending header over the operator's working lines (under the
// next number of the date when a saved header holds the proposed one) and
// audits it or logs it as pending, in one transaction.
Saved save(db::Database& db, const Kind& k, const Save& in, const PostingContext& ctx);

// The audit frame's body, in the caller's transaction or one of its own.
// Refused with the over-delivery text, before anything stays written, when
// a line's source line is gone or would end above its quantity, or a
// colour x size cell above the source line's cell.
void audit(db::Database& db, const Kind& k, const QString& docNo, const PostingContext& ctx);
// Takes back what audit wrote; the header is left to the caller. Refused
// while a remainder return holds a source line, or by the kind's guard.
void cancel(db::Database& db, const Kind& k, const QString& docNo, const PostingContext& ctx);

// As the window runs them, each in one IMMEDIATE transaction (the audit the
// store's bracket): an audited number only loses its pending copies, a
// number without lines is left alone (false); a cancel reads warehouse
// and date from the audited header and does nothing unless it is audited.
bool checkDj(db::Database& db, const Kind& k, const QString& docNo, const PostingContext& ctx);
bool unCheck(db::Database& db, const Kind& k, const QString& docNo, const PostingContext& ctx);

// The remainder return holding a source line of the document; empty when none.
QString returnOf(db::Database& db, const Kind& k, const QString& docNo);
// Why the operator may not cancel the audited document; empty when it may.
QString cancelRefusal(db::Database& db, const Kind& k, const QString& docNo, const QString& operatorName,
                      bool isAdmin);
// "全部取消": those that may be cancelled are, the others passed over.
int unCheckAll(db::Database& db, const Kind& k, const QStringList& docNos, const PostingContext& ctx, bool isAdmin);

}  // namespace posting::followup
