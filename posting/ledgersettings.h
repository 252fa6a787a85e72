#pragma once
#include <QString>

namespace db {
class Database;
}

namespace posting {

// The settings the ledger routines depend on, passed in rather than read
// from the process-wide values, so that a tool without a login (the
// checker, the benchmark) runs the same code.
struct LedgerSettings {
  int amountDecimals = 2;  // prices and amounts
  int qtyDecimals = 0;     // stock quantities of the replay
  int valueDecimals = 2;   // stock values: the total decimals when cs_zjews is set
  bool negativeStockAllowed = false;  // cs_kc
  bool fixedCostPrice = false;        // cs_cs009
  bool invoiceLedger = false;         // cs_kp: postings write invoice-ledger rows
  // cs_xsjgts: a settlement gap goes into one placeholder-goods line ("1")
  // or is spread over the real lines ("0").
  QString gapMode = QStringLiteral("1");

  // The values loaded at login (loadSystemParams).
  static LedgerSettings current();
  // The same rules applied to the database's own qmx_xtcs row.
  static LedgerSettings fromDatabase(db::Database& db);
};

}  // namespace posting
