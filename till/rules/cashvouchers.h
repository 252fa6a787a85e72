#pragma once
#include <QDateTime>
#include <QString>

namespace db {
class Database;
}

// The till's cash vouchers: money put into the drawer (入款) or taken out
// of it (出款), one qmx_crk row each.
namespace till {

enum class CashKind { In, Out };

struct CashVoucherKind {
  CashKind kind;
  const char* prefix;   // "RK" / "CK"
  const char* flag;     // crk_flag 'r' / 'c'
  const char* title;    // the dialog's caption
  const char* caption;  // the approval's caption
  const char* numberLabel, *amountLabel;
  int maxLength;        // of the amount as typed
};
const CashVoucherKind& cashVoucherKind(CashKind kind);

// The number shown when the voucher opens; the save takes it again.
QString proposeCashVoucherNo(db::Database& db, CashKind kind, const QDate& today);

struct CashVoucherInput {
  CashKind kind = CashKind::In;
  double amount = 0;
  QString cashier;     // a_name
  QString supervisor;  // a_name2: who approved
};

// Saves the voucher in one write transaction that takes the number; returns
// it. An amount of 0 or less is refused with a UserError.
QString saveCashVoucher(db::Database& db, const CashVoucherInput& in, const QDateTime& now);

}  // namespace till
