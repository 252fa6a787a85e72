#pragma once
#include <QString>

#include "core/db/database.h"
#include "core/db/statement.h"

// The cash and bank journal's own movements: deposits (XJ), withdrawals
// (XC) and transfers (XZ, two rows under one number), written pending and
// audited into the running balance of their accounts. Every routine is one
// write transaction; a state change applies only to rows still in the
// state it expects, and a refusal is a UserError that changes nothing.
namespace finance {

enum class Movement { Deposit, Withdrawal };

struct MovementInput {
  QString account{};
  double amount = 0;  // as typed: a withdrawal is stored negated
  QString handlerName{};
  QString note{};
  QString date{};  // "yyyy-MM-dd"
};

struct TransferInput {
  QString from{};
  QString to{};
  double amount = 0;
  QString handlerName{};
  QString note{};
  QString date{};
};

// Saves a pending deposit or withdrawal; returns its number.
QString addMovement(db::Database& db, Movement kind, const MovementInput& in, const QString& operatorName);
// Rewrites the pending deposit or withdrawal row of that id.
void modifyMovement(db::Database& db, qint64 id, const MovementInput& in);
// The transfer's checks in their order (the source's audited balance last).
void checkTransfer(db::Database& db, const TransferInput& in);
QString addTransfer(db::Database& db, const TransferInput& in, const QString& operatorName);

// Audits every pending row of the number and recalculates each row's
// account from its date. A transfer is checked against its source's
// balance again: refused, both rows stay pending. False when no row of the
// number was pending.
bool auditMovement(db::Database& db, const QString& docNo);
// Only deposits, withdrawals and transfers go back to pending.
bool cancelMovement(db::Database& db, const QString& docNo);
// Deletes the pending rows of the number; refused once audited.
void deleteMovement(db::Database& db, const QString& docNo);
// 重新计算: every account (or the one named; empty: all) from the date.
void recalcAccounts(db::Database& db, const QString& account, const QString& fromDate);

// The journal's lists: the pending movements, the audited rows in detail
// and one summary row per account. An empty account is "全部账户".
struct JournalFilter {
  QString from{}, to{};  // "yyyy-MM-dd"
  QString account{};
  QString key{};  // number, kind, partner or note, as typed
};
db::Statement pendingList(const JournalFilter& f);
db::Statement detailList(const JournalFilter& f);
db::Statement summaryList(const JournalFilter& f);

// The voucher's digit boxes of an amount: fen, jiao, then yuan upwards,
// the box above the last digit taking the currency symbol.
struct DigitBoxes {
  QString fen{}, jiao{};
  QString integer[10];  // yuan, shi, bai, qian, wan, shiwan, baiwan, qianwan, yi, shiyi
};
DigitBoxes digitBoxes(double amount, const QString& symbol);
// The box variables' names in the order of DigitBoxes::integer.
extern const char* const kDigitBoxNames[10];

}  // namespace finance
