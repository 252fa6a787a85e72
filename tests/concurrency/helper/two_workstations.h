#pragma once
#include <QString>
#include <QStringList>

#include "core/db/database.h"

// What the two-process tests share, on either engine: the helper's work
// and the checks of its outcome.
namespace twoworkstations {

inline const QString kDate = QStringLiteral("2021-05-13");
inline const QString kCustomer = QStringLiteral("100001");  // the built-in customer
constexpr int kEach = 1000;

// The helper's work: a thousand receipts of one day, or a thousand
// additions of 1.0 to the customer's balance.
QStringList receiptsWork();
QStringList balanceWork();

// Starts two helper processes with the same arguments at once and expects
// both to finish without an error.
void runTwoHelpers(const QStringList& args);

// Every saved receipt number of the day is a distinct, well-formed one,
// handed out without gaps from 10001 on.
void expectDistinctNumbers(db::Database& db, int expected);

double customerBalance(db::Database& db);

}  // namespace twoworkstations
