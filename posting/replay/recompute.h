#pragma once
#include <QString>
#include <QStringList>
#include <functional>

#include "core/db/database.h"
#include "posting/ledgers/ledgersettings.h"

// The repair of the goods ledger's running balances and of the stock
// figures that follow from it.
namespace posting {

// Called with the pairs replayed so far and their number, so that a long
// run can show how far it is.
using RecomputeProgress = std::function<void(int done, int total)>;

struct RecomputeOutcome {
  int pairs = 0;          // goods x warehouse histories replayed
  int openingsDeleted = 0;  // carry-forward and old synchronisation rows
  // One line per goods and warehouse whose duplicate stock rows were merged.
  QStringList merged;
};

// Rebuilds the ledger from `startDate` ("yyyy-MM-dd") for the warehouse
// (`warehouseSn` "-1": every warehouse): deletes the carry-forward and old
// synchronisation opening rows, merges duplicate stock rows of a goods and
// warehouse into one (their quantities summed), replays every stock row's
// history and sets its kc_cbj and the goods' g_pjjj from it (unless the cost
// price is fixed), then g_kc from the stock rows and kc_xssl from the sales
// rows of every warehouse. Each step and each history is a transaction of
// its own, so other workstations wait only that long and a run broken off
// is repaired by running it again.
RecomputeOutcome recomputeLedger(db::Database& db, const QString& startDate, const QString& warehouseSn,
                                 const LedgerSettings& settings, const RecomputeProgress& progress = {});

}  // namespace posting
