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

// The helper's work: a thousand receipts of one day saved by `operatorName`,
// or a thousand additions of 1.0 to the customer's balance.
QStringList receiptsWork(const QString& operatorName);
QStringList balanceWork();

// Starts two helper processes at once and expects both to finish without
// an error.
void runTwoHelpers(const QStringList& first, const QStringList& second);

// Every saved receipt number of the day is a distinct, well-formed one,
// handed out without gaps from 10001 on.
void expectDistinctNumbers(db::Database& db, int expected);
// The two operators' receipts alternate in number order more than once:
// the two processes saved at the same time, not one after the other.
void expectInterleaved(db::Database& db);

double customerBalance(db::Database& db);

}  // namespace twoworkstations
