#pragma once
#include <QString>

#include "core/db/database.h"

// The opening receivable of a customer or payable of a supplier: one
// audited registration in qmx_ysyfk_dj and its copy in the partner ledger
// qmx_ysyfk, whose running balance k_ljje starts at the amount.
namespace posting {

enum class PartnerSide { Customer, Supplier };

struct OpeningBalance {
  PartnerSide side = PartnerSide::Customer;
  QString partnerCode;  // kh_sn / ghs_sn
  double amount = 0;
  QString note;      // k_note, e.g. "客户的期初应收款"
  QString date;      // "yyyy-MM-dd"; today when empty
  QString operatorName;  // a_name, k_checker
  QString userSn;        // u_sn
};

// "kh" / "ghs", the ledger's partner kind.
QString partnerKind(PartnerSide side);

// Removes the partner's registrations and ledger rows of its kind, then
// writes the opening pair under a new "YS…" / "YF…" number taken for the
// date, and returns that number. Runs in the caller's transaction (the
// number stays taken until it commits) or in one of its own.
QString writeOpeningBalance(db::Database& db, const OpeningBalance& opening);

// True while the partner's opening row is its only ledger row of its kind:
// once anything else is posted, even dated before it, the running balance
// belongs to posting and the opening amount may no longer change.
bool openingBalanceChangeable(db::Database& db, PartnerSide side, const QString& partnerCode);

// Sets the amount of the opening pair (registration and ledger row) only;
// other registrations of the partner keep theirs. Call it in the caller's
// transaction after openingBalanceChangeable said yes.
void changeOpeningBalance(db::Database& db, PartnerSide side, const QString& partnerCode, double amount);

}  // namespace posting
