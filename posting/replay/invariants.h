#pragma once
#include <QString>
#include <QStringList>

#include "core/db/database.h"
#include "posting/ledgers/ledgersettings.h"

// Proves that a database's stocks, costs and balances agree with its
// ledgers. Each disagreement is one line naming the row and the values.
namespace posting {

struct LedgerCheck {
  QStringList faults;
  int goodsLedgerRows = 0;
  int journalRows = 0;
  int invoiceRows = 0;
  bool clean() const { return faults.isEmpty(); }
};

// Goods ledger: every row of a goods in a warehouse follows from the stored
// values of the row before it by the replay's step (the first row from an
// empty stock at its own cost, since the goods' average cost may have moved
// since). Opening rows and rows whose cost was corrected by hand (marked;
// in an older file the newest row at the warehouse's cost) re-base the
// cost: their value is their stock at that cost, and the rows after them
// replay from them. kc_cbj is the cost of the last row, unless the cost
// price is fixed.
// Stock: g_kc = the sum of kc_sl (0 without stock rows), and for goods with
// colour-and-size stock g_kc and every kc_sl equal their cells' sums.
// Journal and invoice ledger: every audited balance is the running sum.
LedgerCheck checkLedgers(db::Database& db, const LedgerSettings& settings);
inline LedgerCheck checkLedgers(db::Database& db) { return checkLedgers(db, LedgerSettings::fromDatabase(db)); }

}  // namespace posting
