#pragma once
#include <QString>

#include "core/db/database.h"
#include "core/db/statement.h"

// The lists of the invoice ledger screens, one set of statements for both
// sides: the supplier side ("ghs", rows of purchases and returns and "CP"
// entries) and the customer side ("kh", sales, returns and "XP" entries).
namespace invoicelists {

struct Side {
  QString side;          // fp_type: "ghs" / "kh"
  QString partnerTable;  // qmx_ghsxx / qmx_khxx
  QString prefix;        // partner columns prefix + "_sn", "_name", "_forbid"
  // The opening row keeps the note of the row it comes from (supplier side).
  bool openingKeepsNote = false;

  QString snColumn() const { return prefix + "_sn"; }
  QString nameColumn() const { return prefix + "_name"; }
};
Side suppliers();
Side customers();

// A search: the period as "yyyy-MM-dd" (the end day taken whole), the
// partner when one is chosen (empty: all) and the key text as typed.
struct Filter {
  QString from, to;
  QString partnerSn;
  QString key;
};

inline const QString kOpeningText = QStringLiteral("期初应开");

// Pending rows (fp_check 0), newest first, with partner and handler names.
db::Statement pendingDetail(const Side& s, const Filter& f);
// Per partner: the sum of fp_yfje of the pending rows as "yfje".
db::Statement pendingSummary(const Side& s, const Filter& f);
// One opening row per partner that has audited rows before the period
// (key filter not applied), then the audited rows of the period, in
// partner, date, opening-first, id order.
db::Statement ledgerDetail(const Side& s, const Filter& f);
// Per partner with audited rows in the period: qcje, yfje, kpje and
// wfje = qcje + yfje - kpje.
db::Statement ledgerSummary(const Side& s, const Filter& f);

// fp_ljje of the partner's latest audited row of the side, any date;
// empty when it has none.
QString currentBalance(db::Database& db, const Side& s, const QString& partnerSn);

}  // namespace invoicelists
