#pragma once
#include <QString>

#include "core/db/database.h"
#include "posting/audit/dispatch.h"

// The split (CF) and the bundle (KB). A split takes one colour and size of
// the header's goods out of the header's warehouse and makes the lines'
// goods, each in its line's warehouse; a bundle takes the lines' goods out
// of their warehouses and makes the header's goods. The header's own cell
// row (tid 0) carries minus the header quantity, so that one per-row cell
// move books the whole document.
namespace posting {

// The postings run by the audit frame after it marked the header: the
// header's ledger row first ("被拆分出库" / "捆绑入库"), then one per line
// ("拆分入库" / "被捆绑出库"), each moving its warehouse's stock and
// replayed; the goods totals and average costs, the month rows, the log
// line, the cost difference ("费用" row of qmx_yyfy) when what goes out and
// what comes in differ, and the colour-and-size stock. A document whose
// goods or warehouse is missing, without lines, or whose cells do not hold
// its quantities is refused with a UserError before anything is written.
void auditSplit(db::Database& db, const QString& docNo, const PostingContext& ctx);
void auditBundle(db::Database& db, const QString& docNo, const PostingContext& ctx);

void registerSplitPostings(PostingRegistry& registry);

// The audit of a pending split / bundle as its window runs it, whole or not
// at all: false when the number has no pending document with lines or is
// audited already (its stray pending copies then go); refused with the
// shortage report while a cell that leaves would go below zero (unless
// negative stock is allowed).
bool checkSplit(db::Database& db, const QString& docNo, const PostingContext& ctx);
bool checkBundle(db::Database& db, const QString& docNo, const PostingContext& ctx);

// The cells the document would take below zero, each in its own warehouse,
// one line each and the closing sentence; empty when none would.
QString splitShortageReport(db::Database& db, const QString& docNo, const LedgerSettings& settings);

}  // namespace posting
