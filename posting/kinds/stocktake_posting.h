#pragma once
#include <QString>
#include <QStringList>
#include <functional>

#include "core/db/database.h"
#include "posting/audit/cancelaudit.h"
#include "posting/audit/dispatch.h"

// The stocktake (PD): the counted quantity of each line becomes the stock
// of the warehouse; the difference goes to the goods ledger and its value to
// the expense and income journal as the count's cost difference.
namespace posting {

// The posting of an audited stocktake, run by the audit frame after it
// marked the header: id2 of each line, one "pd" row per line whose count
// differs from its book quantity, the stock rows set to the count and
// replayed, the month row, the log line, the journal row of the cost
// difference, and the colour-and-size stock set to the counted cells. A
// cell of a counted goods left uncounted is emptied and kept as a row of
// the document (t_sl 0, t_oldsl its stock, tid = -the line's id) so that
// the cancel can put it back. Refused with a UserError, nothing written,
// when the warehouse or a line's goods is missing or a line's counted
// cells do not add up to its count.
void auditStocktake(db::Database& db, const QString& docNo, const PostingContext& ctx);

void registerStocktakePostings(PostingRegistry& registry);

// The save's guards for a count of the warehouse on `date` ("yyyy-MM-dd"):
// UserError when the number has no line, another stocktake of the
// warehouse is dated later, or a counted goods has a ledger row of the
// warehouse after the day.
void refuseStocktakeSave(db::Database& db, const QString& docNo, const QString& date, const QString& warehouseSn);

// The refusal of a pending stocktake whose goods moved in its warehouse
// after its day; empty when it may be audited.
QString getPdMsg(db::Database& db, const QString& docNo, const QString& date, const QString& warehouseSn);

// The audit from the pending list, whole or not at all: false when the
// number has no pending document or no line; UserError with getPdMsg's
// text (the document stays pending) or the posting's refusal.
bool checkStocktake(db::Database& db, const QString& docNo, const PostingContext& ctx);

// The cancel of every document after the last stocktake of a warehouse.
struct LastStocktake {
  QString docNo{};  // empty: the warehouse has no audited stocktake
  QString date{};
};
LastStocktake lastStocktake(db::Database& db, const QString& warehouseSn);
QString cascadeQuestion(const LastStocktake& last);
// The numbers with a ledger row in the warehouse after the stocktake's date
// (same-day rows that carry a time included), stocktakes and opening stock
// aside, in number order.
QStringList numbersAfterStocktake(db::Database& db, const LastStocktake& last, const QString& warehouseSn);
struct CascadeResult {
  int found = 0;
  int cancelled = 0;
};
// Cancels each of those numbers whose kind is one the cascade takes, each
// in its own transaction and without a question; a refusal goes to
// `refused` with its text and the run goes on.
CascadeResult cancelAfterStocktake(db::Database& db, const LastStocktake& last, const QString& warehouseSn,
                                   const PostingContext& ctx, const CancelOptions& options,
                                   const std::function<void(const QString&)>& refused);
QString cascadeSummary(const CascadeResult& result);

}  // namespace posting
