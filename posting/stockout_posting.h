#pragma once
#include <QString>
#include <QStringList>

#include "core/db/database.h"
#include "posting/dispatch.h"
#include "posting/stockin_followup.h"

// The stock-out (CK) of goods that leave against audited sales: the
// stock-in's twin (posting/stockin_followup.h). Its audit lowers the
// current stock, the goods total and the colour x size stock of its
// warehouse and raises the issued quantity of each sales line, closing the
// sales with nothing open left; its cancel takes exactly that back.
namespace posting::stockout {

void auditStockOut(db::Database& db, const QString& docNo, const PostingContext& ctx);
// Refused while a customer return holds one of its sales lines, or while
// its sale was returned whole (that return put the goods back already).
void cancelStockOutPosting(db::Database& db, const QString& docNo, const PostingContext& ctx);
void registerStockOutPostings(PostingRegistry& registry);

const followup::Kind& stockOutKind();

// A scanned piece of an open sales line into the entry; refused also when
// the warehouse has none of the goods in stock, whatever cs_kc says.
followup::Scanned scanStockOut(db::Database& db, const QString& operatorName, const QString& barcode,
                               const QString& warehouseSn, const QString& docNo, const QString& date,
                               const QString& today);
followup::Saved saveStockOut(db::Database& db, const followup::Save& in, const PostingContext& ctx);

// As the window runs them (see posting::followup).
bool checkDj(db::Database& db, const QString& docNo, const PostingContext& ctx);
bool unCheck(db::Database& db, const QString& docNo, const PostingContext& ctx);
QString returnOf(db::Database& db, const QString& docNo);
QString cancelRefusal(db::Database& db, const QString& docNo, const QString& operatorName, bool isAdmin);
int unCheckAll(db::Database& db, const QStringList& docNos, const PostingContext& ctx, bool isAdmin);

}  // namespace posting::stockout
