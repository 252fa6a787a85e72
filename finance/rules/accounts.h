#pragma once
#include <QString>
#include <QStringList>

#include "core/db/database.h"

// Cash and bank accounts (qmx_yhzh) and their opening rows in the cash and
// bank journal. Every other table refers to an account by its name, so a
// name is unique as stored and a rename moves every reference with it.
// Each routine is one write transaction; its refusals are UserError with
// the notice's text and change nothing.
namespace finance {

inline const QString kCashAccount = QStringLiteral("现金");
inline const QString kOpeningKind = QStringLiteral("期初金额");

struct AccountInput {
  QString type{};
  QString name{};
  QString note{};
  double amount = 0;  // the opening amount
  QString date{};     // the opening date "yyyy-MM-dd" (add only)
};

// Appends the account under the next code with its audited opening row;
// returns the code.
QString addAccount(db::Database& db, const AccountInput& in, const QString& operatorName);
// Rewrites the account of that id; withAmount: the opening amount too (the
// dialog shows it only while the account has no business). A rename takes
// the journal, the documents, the registrations and the expense entries
// along and recalculates the account from its opening date.
void modifyAccount(db::Database& db, qint64 id, const AccountInput& in, bool withAmount,
                   const QString& operatorName);
// The opening amount of the account, into its journal row, recalculated.
void setOpeningAmount(db::Database& db, qint64 id, double amount, const QString& operatorName);
// Deletes the account with its opening row; refused for "现金" and for an
// account with business.
void deleteAccount(db::Database& db, qint64 id);

// A journal row of the name other than its opening row, pending or audited.
bool accountHasBusiness(db::Database& db, const QString& name);
// The refusals before a dialog opens.
void checkAccountModifiable(const QString& name);
void checkAccountDeletable(db::Database& db, const QString& name);
// The account names in id order.
QStringList accountNames(db::Database& db);

}  // namespace finance
