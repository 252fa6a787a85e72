#pragma once
#include <QString>

#include "core/db/database.h"
#include "core/db/statement.h"

// Operating expenses (FY) and other income (SR) of qmx_yyfy: saved
// pending, audited into the cash and bank journal unless "不记入账户".
// Each routine is one write transaction; a state change applies only to
// rows still in the state it expects. Entries that other postings wrote
// (freight, loss and overflow, gift exchanges) carry their document's
// number: they are listed here but never modified, deleted or cancelled.
namespace finance {

inline const QString kNotBooked = QStringLiteral("不记入账户");
inline const QString kAllTypes = QStringLiteral("全部项目");

struct ExpenseSide {
  QString prefix;       // FY, SR
  QString flag;         // fy_flag: '1' expense, '2' income
  QString section;      // fy_sc: "费用", "收入"
  int direction;        // qmx_fylx.fy_fx of its types
  int sign;             // fy_je = sign x amount
  QString journalKind;  // xj_dlx of its journal row
  QString noType;       // the missing-type notice
};
const ExpenseSide& expenseSide();
const ExpenseSide& incomeSide();
// The side of an entry's flag; null for any other.
const ExpenseSide* sideOfFlag(const QString& flag);
// FY or SR: an entry of this screen's own.
bool isOwnEntry(const QString& docNo);

struct ExpenseInput {
  QString type{};       // fy_lx; empty: none chosen
  double amount = 0;    // as typed, positive for both sides
  QString handlerSn{};  // empty: none chosen
  QString deptSn{};     // empty or "-1" (the add-department item): none
  QString account{};    // an account name or kNotBooked
  QString note{};
  QString date{};       // "yyyy-MM-dd"
};

// The save checks in their order.
void checkExpense(const ExpenseSide& side, const ExpenseInput& in);
// Saves a pending entry under a number taken in the write; returns it.
QString addExpense(db::Database& db, const ExpenseSide& side, const ExpenseInput& in, const QString& operatorName);
// Rewrites the pending entry of that id (number, side and operator stay).
void modifyExpense(db::Database& db, qint64 id, const ExpenseInput& in);
// Deletes the pending rows of the number.
void deleteExpense(db::Database& db, const QString& docNo);

// Marks the number's pending rows audited and, unless "不记入账户", books
// the journal row and recalculates the account; false when nothing of
// the number was pending. An entry of another document (whose own journal
// row still stands) is only marked.
bool auditExpense(db::Database& db, const QString& docNo, const QString& auditorName);
// Back to pending with the journal row gone; false when it was no longer
// audited. Refused for entries of other documents.
bool cancelExpense(db::Database& db, const QString& docNo);
// 审核 after a save when "save also audits" is set: only with the audit right.
bool auditAfterExpenseSave(db::Database& db, const QString& docNo, const QString& auditorName, bool saveAlsoAudits,
                           bool holdsAuditRight);

// Types of qmx_fylx.
void addExpenseType(db::Database& db, const QString& name, const QString& note, int direction);
void modifyExpenseType(db::Database& db, qint64 id, const QString& name, const QString& note);
// The built-in and the used types refused; throws UserError.
void checkExpenseTypeDeletable(db::Database& db, const QString& name);
void deleteExpenseType(db::Database& db, const QString& name);

struct ExpenseFilter {
  QString from{}, to{};  // "yyyy-MM-dd"
  QString type{};        // empty or kAllTypes: every type
  QString deptSn{};      // empty or "-1": every department
  QString key{};         // as typed (statistics only)
};
db::Statement pendingExpenses(const ExpenseFilter& f);
db::Statement auditedExpenses(const ExpenseFilter& f);
db::Statement expenseSummary(const ExpenseFilter& f);
// One entry with its handler's and department's names, by id.
db::Statement expenseById(qint64 id);

}  // namespace finance
