#pragma once
#include "core/db/database.h"
#include "core/schema/table.h"

// The goods ledger and the partner ledger with their stored running
// balances, and the registrations, receipts and payments posted into the
// partner ledger.
namespace schema {

// 1 on a goods-ledger row whose average cost was corrected by hand: the
// ledger replays onward from its values. The one column added after the
// dated schema versions; the login's upgrade adds it where it is missing.
inline const QString kCostCorrected = QStringLiteral("gl_jjxg");
bool costCorrectionMissing(db::Database& db);
void ensureCostCorrection(db::Database& db);

Columns layoutGoodslist();
Columns layoutGoodslistmx();
Columns layoutYsyfk();
Columns layoutYsyfkDj();

void recreateGoodslist(db::Database& db);
void recreateGoodslistmx(db::Database& db);
void recreateYsyfk(db::Database& db);
void recreateYsyfkDj(db::Database& db);

}  // namespace schema
