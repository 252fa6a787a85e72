#pragma once
#include <QString>
#include <functional>

#include "core/db/database.h"
#include "posting/ledgers/ledgersettings.h"

// Re-costing the outgoing ledger rows after purchases entered late: each row
// takes the moving-average cost that held just before it.
namespace posting {

struct CostSyncRun {
  QString startDate;                 // "yyyy-MM-dd"
  QString warehouseSn = "-1";        // "-1": every warehouse
  bool documentLines = false;        // also the loss, overflow, loan and sale lines
  LedgerSettings settings{};
};

// Every goods and warehouse pair with re-priced rows from the date, each in
// one transaction. Loss and overflow documents' cost-difference journal rows
// follow their new ledger totals. Returns the pairs handled.
int synchroniseOutgoingCosts(db::Database& db, const CostSyncRun& run,
                             const std::function<void(int done, int total)>& progress = {});

}  // namespace posting
