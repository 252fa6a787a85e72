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

  // The member points rules of qmx_jfsz, and cs_tjcyjf.
  struct MemberPoints {
    double yuanPerPoint = 0;      // jf_mfje; 0: no points by amount
    bool pointsAtTopUp = false;   // jf_jfgz 0: stored-value payments earn none at the sale
    bool carryRemainder = false;  // jf_yelj
    int rangeMultiple = 0;        // jf_dbjf, for sales dated jf_dbrq1 .. jf_dbrq2
    QString rangeFrom{}, rangeTo{};
    int birthdayRule = 0;      // jf_srjflx: 0 on the day, 1 within birthdayDays
    int birthdayDays = 0;      // jf_srjfts
    int birthdayMultiple = 0;  // jf_srjfbs; 0 none
    bool specialPriceEarns = true;  // cs_tjcyjf: only "0"/"False" keeps special-price goods out
  };
  MemberPoints points{};

  // The values loaded at login (loadSystemParams).
  static LedgerSettings current();
  // The same rules applied to the database's own qmx_xtcs row.
  static LedgerSettings fromDatabase(db::Database& db);
};

}  // namespace posting
