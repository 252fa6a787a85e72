#pragma once
#include <QString>

#include "core/db/database.h"

// Window-free routines of the average-cost correction: the stock rows it
// lists and what correcting one of them writes.
namespace avgcostedit {


// Stock rows of enabled products other than the placeholder whose code,
// short code or name holds the text (trimmed, normalised), of one
// warehouse unless the code is "-1", only those at cost 0 when zeroOnly;
// by product code.
db::Statement stockStatement(const db::Database& db, const QString& warehouseSn, const QString& text, bool zeroOnly);

// The product's average over its stock rows: |Σ kc_cbj × kc_zsl| / Σ kc_zsl,
// rounded to the amount decimals; 0 when the book stocks add up to 0.
double productAverage(db::Database& db, const QString& goodsSn, int amountDecimals);

// Writes the new cost into stock row `kcspId` (qmx_kcsp.id) and into the
// newest ledger row of that product and warehouse (gl_pjjj, and gl_kczje
// from its gl_kc; the row is marked as corrected by hand), then the product average into g_pjjj and g_cbj when it
// is not 0; one transaction. Returns that average.
double correctCost(db::Database& db, qint64 kcspId, double newCost, int amountDecimals);

// The same in every warehouse at once: every stock row of the goods, the
// goods' g_pjjj and g_cbj, and the newest ledger row of each warehouse
// take the new cost; one transaction.
void correctCostEverywhere(db::Database& db, const QString& goodsSn, double newCost);

}  // namespace avgcostedit
