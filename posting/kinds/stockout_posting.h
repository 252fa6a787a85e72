#pragma once
#include <QString>
#include <QStringList>

#include "core/db/database.h"
#include "posting/audit/dispatch.h"
#include "posting/kinds/stockin_followup.h"

// The stock-out (CK) of goods that leave against audited sales: the
// stock-in's twin (posting/kinds/stockin_followup.h). Its audit lowers the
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

// The goods of the first line of the sale whose open quantity is above its
// current stock in the warehouse (goods without a stock row there are not
// tested); empty when none is.
QString shortOfStock(db::Database& db, const QString& saleNo, const QString& warehouseSn);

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

// "取消出库": what an audited sale still has open will never leave. In one
// transaction each open line writes off its open quantity (ls_qxsl) and the
// sale closes, and an audited remainder return (XT) of exactly those
// quantities is written and posted: its cells are what the sales line sold
// less what stock-outs of that very line (id2) took out, a line's quantity
// the sum of its cells (lines left with none go); the customer is owed its
// amount back (partner and invoice rows, a cash row of 0); its goods-ledger
// rows name the sales lines and raise the book stock only, since the goods
// never left. Refused while a stock-out of the sale is pending or when the
// sale was returned whole. `totalDecimals` >= 0 rounds the line totals
// (cs_zjews). Returns the return's number, empty when nothing was open.
QString cancelUndelivered(db::Database& db, const QString& saleNo, const PostingContext& ctx, int totalDecimals);

}  // namespace posting::stockout
